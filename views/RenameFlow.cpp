#include "views/RenameFlow.h"

#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "platform/MessageBox.h"
#include "views/NameRules.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace boxmoor {

RenameOutcome RenameItem(CBoxmoorDoc& document, bool isFolder, const QString& parentFolder,
                         const QString& oldName, const QString& newName) {
    if (newName.isEmpty())
        return RenameOutcome::Refused;
    if (newName == oldName)
        return RenameOutcome::Unchanged;
    using res::StringId;
    const StringId caption = isFolder ? StringId::IDS_RENAME_FOLDER_ERROR_CAPTION
                                      : StringId::IDS_RENAME_FILE_ERROR_CAPTION;
    if (const std::optional<StringId> why = WhyNameIsRefused(newName)) {
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR, caption, *why, {newName});
        return RenameOutcome::EditAgain;
    }
    const QString oldPath = parentFolder + oldName;
    const QString newPath = parentFolder + newName;
    // Only the item itself answers to its own name in another case.
    const bool taken = !paths::SamePath(oldPath, newPath) &&
                       (isFolder ? document.FolderExists(newPath) : document.FileExists(newPath));
    if (taken) {
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR, caption,
                          isFolder ? StringId::IDS_RENAME_FOLDER_ERROR_TEXT
                                   : StringId::IDS_RENAME_FILE_ERROR_TEXT,
                          {newPath});
        return RenameOutcome::EditAgain;
    }
    const bool renamed =
        isFolder ? document.RenameFolder(oldPath, newPath) : document.RenameFile(oldPath, newPath);
    return renamed ? RenameOutcome::Renamed : RenameOutcome::Refused;
}

void PrepareNameEditor(QAbstractItemView& view, const QModelIndex& index, const QString& typed,
                       bool isFile) {
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(index));
    if (!editor)
        return;
    if (!typed.isEmpty())
        editor->setText(typed);
    // A leading dot (".config") is part of the name, not an extension.
    const qsizetype dot = isFile ? editor->text().lastIndexOf(u'.') : -1;
    if (dot > 0)
        editor->setSelection(0, static_cast<int>(dot));
    else
        editor->selectAll();
}

} // namespace boxmoor
