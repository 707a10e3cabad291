#pragma once

#include <QString>

namespace boxmoor {

class CBoxmoorDoc;

// What became of a name the user typed into an item's label.
enum class RenameOutcome {
    Renamed,   // the document renamed the item; its notification shows it
    Refused,   // the old name stays
    NameTaken, // the user was told; the label is to be edited again
};

// The end of an in-place rename of the item oldName in parentFolder (an
// archive folder path ending with '\'). A name that is already there (in
// any letter case, the item's own name included) is refused with the
// message that says so; a name with a separator would move the item
// elsewhere and is refused as well.
RenameOutcome RenameItem(CBoxmoorDoc& document, bool isFolder, const QString& parentFolder,
                         const QString& oldName, const QString& newName);

} // namespace boxmoor
