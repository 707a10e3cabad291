// The list's editing commands: delete, rename in place, new folder,
// extract and properties.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "platform/MessageBox.h"
#include "resources/Commands.h"
#include "views/ArchiveListView.h"
#include "views/LabelEditing.h"
#include "views/PropertiesSheet.h"
#include "views/RenameFlow.h"
#include "views/WaitCursor.h"

#include <QTimer>

namespace boxmoor {

using namespace res;

// An id that is not an edit command gives nullopt, which lets a caller tell it from one that is
// merely disabled. In the returned state the first value says whether the command can run, the
// second whether it is checked; only the compression levels fill in the second.
std::optional<CommandState> CArchiveListView::QueryEditCommand(int id) const {
    const bool haveDocument = m_document != nullptr;
    const bool anySelected = haveDocument && Selection().hasSelection();
    if (const int level = CompressionLevelOf(id); level >= 0) {
        // Only the rows' own levels: no walk below selected folders.
        const std::optional<std::int32_t> shared =
            anySelected ? SelectedFacts().sharedLevel : std::nullopt;
        // A selection without a shared level compares unequal to each number, so no level is shown
        // as checked.
        return CommandState{anySelected, shared == level};
    }
    switch (id) {
    case ID_FILE_EXTRACT:
    case ID_EDIT_DELETE:
        return CommandState{anySelected, std::nullopt};
    case ID_EDIT_RENAME:
        return CommandState{haveDocument && SelectedFacts().rows == 1, std::nullopt};
    case ID_EDIT_NEW_FOLDER:
    case ID_FILE_PROPERTIES:
        return CommandState{haveDocument, std::nullopt};
    default:
        return std::nullopt;
    }
}

// The result says whether the id is handled here, not whether anything changed: a rename with two
// rows selected does nothing and still returns true. The ids must stay the same as those
// QueryEditCommand answers.
bool CArchiveListView::RunEditCommand(int id) {
    if (const int level = CompressionLevelOf(id); level >= 0) {
        SetSelectionLevel(level);
        return true;
    }
    switch (id) {
    case ID_FILE_EXTRACT:
        ExtractSelection();
        return true;
    case ID_EDIT_DELETE:
        DeleteSelection();
        return true;
    case ID_EDIT_RENAME: {
        const std::vector<int> rows = SelectedRows();
        if (rows.size() == 1)
            StartRename(m_model.Row(rows.front()).kind, m_model.Row(rows.front()).name);
        return true;
    }
    case ID_EDIT_NEW_FOLDER:
        CreateNewFolder();
        return true;
    case ID_FILE_PROPERTIES:
        ShowProperties();
        return true;
    default:
        return false;
    }
}

// File names come out relative to the current folder, while the folder paths are full and end with
// the separator. Each selected folder counts once here, and the same counter goes on to
// CollectFiles for the folders below it.
CArchiveListView::Gathered CArchiveListView::GatherSelection() const {
    Gathered gathered;
    const QString& current = m_document->GetCurrentFolder();
    for (const int position : SelectedRows()) {
        const ListRow& row = m_model.Row(position);
        if (row.kind == ListRow::File) {
            gathered.files.append(row.name);
            continue;
        }
        const QString folder = current + row.name + paths::kSeparator;
        gathered.folders.append(folder);
        ++gathered.folderCount;
        m_document->CollectFiles(gathered.files, folder, current, &gathered.folderCount);
    }
    return gathered;
}

// Folders are handed over as such, without a walk through their files and without the closing
// separator that GatherSelection adds. All paths are copied out first, so nothing here reads the
// rows once the deletion has begun.
void CArchiveListView::DeleteSelection() {
    const QString& current = m_document->GetCurrentFolder();
    QStringList files;
    QStringList folders;
    for (const int position : SelectedRows()) {
        const ListRow& row = m_model.Row(position);
        (row.kind == ListRow::File ? files : folders).append(current + row.name);
    }
    const WaitCursor wait;
    m_document->DeleteItems(files, folders);
}

// The level is set on files only, so a selected folder stands for the files below it. The gathered
// names are relative and need the current folder in front to become archive paths.
void CArchiveListView::SetSelectionLevel(std::int32_t level) {
    const QString& current = m_document->GetCurrentFolder();
    QStringList files = GatherSelection().files;
    for (QString& file : files)
        file.prepend(current);
    const WaitCursor wait;
    m_document->SetCompression(files, level);
}

void CArchiveListView::ExtractSelection() {
    QStringList files = GatherSelection().files;
    // A failure is only the user's Cancel in the folder browser.
    static_cast<void>(m_document->ExtractItems(files, m_document->GetCurrentFolder()));
}

void CArchiveListView::CreateNewFolder() {
    QString name = LoadQString(StringId::IDS_DOC_NEW_FOLDER_NAME);
    if (!m_document->CreateNewFolder(name, m_document->GetCurrentFolder()))
        return;
    // The user names the new folder at once: it must be in sight.
    if (m_model.Find(ListRow::Folder, name) < 0)
        ClearFilter();
    StartRename(ListRow::Folder, name);
}

// The row is looked up by kind and name inside the callback, so its position is the one valid when
// EditLabel asks for it. A row that is missing or filtered out gives an invalid index.
void CArchiveListView::StartRename(ListRow::Kind kind, const QString& name, const QString& typed) {
    QAbstractItemView& view = ActiveItemView();
    const QModelIndex edited = EditLabel(view, [&] {
        const int position = m_model.Find(kind, name);
        if (position < 0)
            return QModelIndex();
        const QModelIndex index = m_model.index(position, kColumnName);
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        view.scrollTo(index);
        return index;
    });
    PrepareNameEditor(view, edited, typed, kind == ListRow::File);
}

void CArchiveListView::FinishRename(ListRow::Kind kind, const QString& oldName,
                                    const QString& newName) {
    if (!m_document)
        return;
    const RenameOutcome outcome = RenameItem(*m_document, kind == ListRow::Folder,
                                             m_document->GetCurrentFolder(), oldName, newName);
    // The retry waits for the event loop, so this call returns before a new editor opens, and the
    // rejected text is offered again. With this view as the timer's context, the retry is dropped
    // if the view is destroyed first.
    if (outcome == RenameOutcome::EditAgain)
        QTimer::singleShot(0, this,
                           [this, kind, oldName, newName] { StartRename(kind, oldName, newName); });
}

// With a selection the sheet describes the selected rows, and gets a name only when that is a
// single folder. Without one it describes the current folder, which then counts as the first
// folder itself.
void CArchiveListView::ShowProperties() {
    const QString& current = m_document->GetCurrentFolder();
    PropertiesSubject subject;
    bool rootPage = false;
    if (Selection().hasSelection()) {
        Gathered gathered = GatherSelection();
        subject.files = std::move(gathered.files);
        subject.folderCount = gathered.folderCount;
        subject.location = current;
        const std::vector<int> rows = SelectedRows();
        if (rows.size() == 1 && m_model.Row(rows.front()).kind == ListRow::Folder)
            subject.name = m_model.Row(rows.front()).name;
    } else {
        // The current folder itself, relative to its parent.
        const QString folder = current.chopped(1);
        const QString parent = paths::ParentFolder(folder);
        subject.folderCount = 1;
        m_document->CollectFiles(subject.files, current, parent.isEmpty() ? current : parent,
                                 &subject.folderCount);
        // Skipping as many characters as the parent has leaves the folder's own name. With an
        // empty parent the whole text remains, and the sheet gets its root page.
        subject.name = folder.mid(parent.size());
        subject.location = parent;
        rootPage = parent.isEmpty();
    }
    CPropertiesSheet sheet(*m_document, subject, rootPage, window());
    sheet.exec();
}

} // namespace boxmoor
