#pragma once

#include "document/transfer/ArchiveDataSource.h"

#include <QModelIndexList>
#include <QStyleOptionViewItem>

class QAbstractItemView;

namespace boxmoor {

// The picture of dragged items: each item drawn by the view's delegate at
// its place as selected, on a transparent ground, and the cursor's place
// in it. Only what is in sight is drawn, so a selection of many thousand
// rows makes a picture no larger than the view. Nothing when no item is in
// sight.
std::optional<DragImage> RenderDragImage(const QAbstractItemView& view,
                                         const QStyleOptionViewItem& base,
                                         const QModelIndexList& items, const QPoint& cursor);

} // namespace boxmoor
