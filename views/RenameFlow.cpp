/*
 * Carries out a rename typed in a view: it turns away names that need no action or hold a
 * separator, asks the document whether the new path is taken, and only then has it rename the
 * item. Nothing in the document changes unless both checks pass.
 */
#include "views/RenameFlow.h"

#include "document/BoxmoorDoc.h"
#include "platform/MessageBox.h"

namespace boxmoor {

RenameOutcome RenameItem(CBoxmoorDoc& document, bool isFolder, const QString& parentFolder,
                         const QString& oldName, const QString& newName) {
    // A label left as it was (Enter, or another command ending the edit) is
    // no rename, and its name is no other item's.
    if (newName == oldName || newName.contains(u'\\') || newName.contains(u'/'))
        return RenameOutcome::Refused;
    // parentFolder must end with its separator, as none is added: "\docs\" and "a.txt" make
    // "\docs\a.txt".
    const QString oldPath = parentFolder + oldName;
    const QString newPath = parentFolder + newName;
    const bool taken = isFolder ? document.FolderExists(newPath) : document.FileExists(newPath);
    if (taken) {
        using res::StringId;
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                          isFolder ? StringId::IDS_RENAME_FOLDER_ERROR_CAPTION
                                   : StringId::IDS_RENAME_FILE_ERROR_CAPTION,
                          isFolder ? StringId::IDS_RENAME_FOLDER_ERROR_TEXT
                                   : StringId::IDS_RENAME_FILE_ERROR_TEXT,
                          {newPath});
        return RenameOutcome::NameTaken;
    }
    const bool renamed =
        isFolder ? document.RenameFolder(oldPath, newPath) : document.RenameFile(oldPath, newPath);
    // A failure in the document is reported to the caller alone, without a message from here.
    return renamed ? RenameOutcome::Renamed : RenameOutcome::Refused;
}

} // namespace boxmoor
