#pragma once

#include <QString>

class QAbstractItemView;
class QModelIndex;

namespace boxmoor {

class CBoxmoorDoc;

// What became of a name the user typed into an item's label.
enum class RenameOutcome {
    Renamed,   // the document renamed the item; its notification shows it
    Unchanged, // the name was confirmed as it was: the edit simply ends
    Refused,   // the old name stays
    EditAgain, // the user was told why not; the label is to be edited again
};

// The end of an in-place rename of the item oldName in parentFolder (an
// archive folder path ending with '\'). The item's own name confirmed
// again ends the edit quietly, and a change of letter case alone renames
// it; another item's name (in any letter case), and a name the archive or
// Windows cannot hold, are refused with the message that says why. An
// emptied label keeps the old name.
RenameOutcome RenameItem(CBoxmoorDoc& document, bool isFolder, const QString& parentFolder,
                         const QString& oldName, const QString& newName);

// Readies the name editor that view has just opened on index: with typed
// (when not empty) in place of the name, so that a refused name can be
// corrected rather than typed again; a file's name selected up to its
// extension, as file managers do, everything else selected whole.
void PrepareNameEditor(QAbstractItemView& view, const QModelIndex& index, const QString& typed,
                       bool isFile);

} // namespace boxmoor
