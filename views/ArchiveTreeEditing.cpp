// The tree's folder commands: new folder, rename in place, delete, extract
// and properties. They act on the command target.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "platform/MessageBox.h"
#include "resources/Commands.h"
#include "views/ArchiveTreeView.h"
#include "views/LabelEditing.h"
#include "views/PropertiesSheet.h"
#include "views/RenameFlow.h"
#include "views/WaitCursor.h"

#include <QTimer>

namespace boxmoor {

using namespace res;

// Answers and carries out the folder commands on one target node, handing the document full paths
// rather than nodes. The query and the run switch on the same ids, and an id that is not among
// them gives nullopt or false, so the caller can tell that nothing was handled. Extract and
// properties both collect their files through Gather. A rename runs from StartRename, which opens
// the editor, to FinishRename, which applies the name and may go back to StartRename with the text
// typed so far.
std::optional<CommandState> CArchiveTreeView::QueryEditCommand(int id,
                                                               const FolderNode* target) const {
    const bool notRoot = target && target != m_model.Root();
    switch (id) {
    case ID_EDIT_NEW_FOLDER:
    case ID_FILE_EXTRACT:
    case ID_FILE_PROPERTIES:
        return CommandState{target != nullptr, std::nullopt};
    case ID_EDIT_RENAME:
    case ID_EDIT_DELETE:
        return CommandState{notRoot, std::nullopt};
    default:
        return std::nullopt;
    }
}

bool CArchiveTreeView::RunEditCommand(int id, FolderNode* target) {
    if (!target)
        return false;
    switch (id) {
    case ID_EDIT_NEW_FOLDER:
        CreateNewFolder(*target);
        return true;
    case ID_EDIT_RENAME:
        StartRename(CFolderTreeModel::PathOf(target));
        return true;
    case ID_EDIT_DELETE: {
        const WaitCursor wait;
        m_document->DeleteItems({}, {CFolderTreeModel::PathOf(target)});
        return true;
    }
    case ID_FILE_EXTRACT: {
        Gathered gathered = Gather(*target, nullptr);
        // A failure is only the user's Cancel in the folder browser.
        static_cast<void>(m_document->ExtractItems(gathered.files, gathered.base));
        return true;
    }
    case ID_FILE_PROPERTIES:
        ShowProperties(*target);
        return true;
    default:
        return false;
    }
}

CArchiveTreeView::Gathered CArchiveTreeView::Gather(const FolderNode& target,
                                                    int* folderCount) const {
    Gathered gathered;
    const QString path = CFolderTreeModel::PathOf(&target);
    // The root has no parent: its files are relative to itself.
    gathered.base = target.parent ? CFolderTreeModel::PathOf(target.parent) : path;
    gathered.folders.append(path);
    m_document->CollectFiles(gathered.files, path, gathered.base, folderCount);
    return gathered;
}

void CArchiveTreeView::CreateNewFolder(FolderNode& parent) {
    const QString parentPath = CFolderTreeModel::PathOf(&parent);
    QString name = LoadQString(StringId::IDS_DOC_NEW_FOLDER_NAME);
    // The name is read again after the call, so the editor opens on whatever the document left in
    // it. On failure no editor opens.
    if (m_document->CreateNewFolder(name, parentPath))
        StartRename(parentPath + name);
}

void CArchiveTreeView::StartRename(const QString& path, const QString& typed) {
    // The lambda holds path by reference, so it must run before this call returns. An invalid
    // index means there is nothing to edit: the folder is not found, or it is the root, which has
    // no name to change.
    const QModelIndex edited = EditLabel(*this, [this, &path] {
        FolderNode* node = m_model.Ensure(path);
        if (!node || node == m_model.Root())
            return QModelIndex();
        const QModelIndex index = m_model.IndexOf(node);
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            expand(parent);
        scrollTo(index);
        return index;
    });
    PrepareNameEditor(*this, edited, typed, false);
}

void CArchiveTreeView::FinishRename(const QString& path, const QString& newName) {
    // The node is looked up afresh from its path, since the tree may have changed while the editor
    // was open. A folder that has gone, or the root, ends the rename silently.
    const FolderNode* node = m_document ? m_model.Find(path) : nullptr;
    if (!node || !node->parent)
        return;
    const RenameOutcome outcome =
        RenameItem(*m_document, true, CFolderTreeModel::PathOf(node->parent), node->name, newName);
    // The zero timer lets the current editor finish closing before the next one opens. Path and
    // name are captured by value because they outlive this call, and a destroyed view cancels the
    // timer.
    if (outcome == RenameOutcome::EditAgain)
        QTimer::singleShot(0, this, [this, path, newName] { StartRename(path, newName); });
}

void CArchiveTreeView::ShowProperties(const FolderNode& target) {
    // The folder itself and every folder below it.
    int folderCount = 1;
    // The count starts at 1 for the target, so a folder with two subfolders gives 3.
    const Gathered gathered = Gather(target, &folderCount);
    PropertiesSubject subject;
    subject.files = gathered.files;
    subject.folderCount = folderCount;
    subject.name = target.parent ? target.name : QString();
    subject.location = target.parent ? gathered.base : QString();
    CPropertiesSheet sheet(*m_document, subject, !target.parent, window());
    sheet.exec();
}

} // namespace boxmoor
