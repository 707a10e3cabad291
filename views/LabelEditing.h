#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

namespace boxmoor {

// Starts editing an item's label, as Rename and New Folder do. An edit still
// open in the view on another item is committed and closed first, as a click
// elsewhere would do it (an editor opened while the window had no focus
// never hears the focus leave); the item is looked up only then, by locate,
// since that commit may change the rows. Nothing is asked of the view for
// an item that is gone (locate returns no index) or cannot be edited.
// Answers the index being edited, invalid when none is.
QModelIndex EditLabel(QAbstractItemView& view, const std::function<QModelIndex()>& locate);

} // namespace boxmoor
