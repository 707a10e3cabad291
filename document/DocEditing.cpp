// The document's editing operations: new folder, rename, delete, and the
// free names they and the copies inside the archive use.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/FreeNames.h"
#include "engine/IArchiveFile.h"

#include <algorithm>

namespace boxmoor {

// Call this only once the archive has taken the change, as CreateNewFolder does: views are told at
// once and the document then counts as modified.
void CBoxmoorDoc::ReportChange(const DocNotification& change) {
    NotifyViews(change);
    SetModifiedFlag(true);
}

// name carries the wish in and the free name out; the result is always true.
bool CBoxmoorDoc::MakeUniqueFolderName(QString& name, const QString& parent) const {
    name = FreeFolderName(name, TakenFolderNames(*m_pArchive, paths::NormalizedFolder(parent)));
    return true;
}

bool CBoxmoorDoc::MakeUniqueFileName(QString& path) const {
    const QString normal = paths::WithBackslashes(path);
    const QString folder = paths::ParentFolder(normal);
    // The parent folder keeps its trailing separator, so "\docs\a.txt" splits into "\docs\" and
    // "a.txt", and only the second part may change.
    path = folder + FreeFileName(normal.mid(folder.size()), TakenFileNames(*m_pArchive, folder));
    return true;
}

bool CBoxmoorDoc::CreateNewFolder(QString& name, const QString& parent) {
    const QString parentFolder = paths::NormalizedFolder(parent);
    // The caller's name becomes the free one even when the creation below fails.
    MakeUniqueFolderName(name, parentFolder);
    const QString path = parentFolder + name;
    // A folder the archive could not make is not shown as made.
    if (FAILED(m_pArchive->CreateFolder(paths::ToWide(path))))
        return false;
    ReportChange(DocNotification::ForPath(WM_DOC_FOLDERADDED, path));
    RecordStep(res::StringId::IDS_DOC_STEP_NEW_FOLDER, {AdditionAction(path, true)});
    return true;
}

// Unlike RenameFile, this looks for no free name: newPath goes to MoveItem as given.
bool CBoxmoorDoc::RenameFolder(const QString& oldPath, const QString& newPath) {
    if (!MoveItem(true, oldPath, newPath))
        return false;
    RecordStep(res::StringId::IDS_DOC_STEP_RENAME, {MoveAction(true, oldPath, newPath)});
    return true;
}

bool CBoxmoorDoc::RenameFile(const QString& oldPath, const QString& newPath) {
    QString target = newPath;
    // A change of letter case alone keeps the name the user typed.
    if (!paths::SamePath(oldPath, newPath))
        MakeUniqueFileName(target);
    if (!MoveItem(false, oldPath, target))
        return false;
    RecordStep(res::StringId::IDS_DOC_STEP_RENAME, {MoveAction(false, oldPath, target)});
    return true;
}

bool CBoxmoorDoc::DeleteItems(const QStringList& files, const QStringList& folders) {
    if (!m_pArchive)
        return false;
    // Items that could not be removed are just missing from the step; the call still succeeds.
    RecordStep(res::StringId::IDS_DOC_STEP_DELETE, RemoveItems(files, folders));
    return true;
}

bool CBoxmoorDoc::RemoveMovedItems(const QStringList& files, const QStringList& folders) {
    if (!m_pArchive)
        return false;
    std::vector<EditAction> removals = RemoveItems(files, folders);
    // Second half of a move: CopyItems left its step in m_moveStep, and the removals join it so
    // that both halves are taken back together. If that step cannot be extended, they become a
    // step of their own.
    if (removals.empty() || m_history.Extend(m_moveStep, removals))
        return true;
    RecordStep(res::StringId::IDS_DOC_STEP_MOVE, std::move(removals));
    return true;
}

namespace {

// The paths in descending order. The archive keeps a folder's items in name
// order, so items taken from the end of their folder move no others, and
// their undo, which puts them back in reverse, appends: a delete of a whole
// folder's files is then linear, not quadratic, in their number.
QStringList FromTheEnd(QStringList paths) {
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    return paths;
}

} // namespace

std::vector<EditAction> CBoxmoorDoc::RemoveItems(const QStringList& files,
                                                 const QStringList& folders) {
    std::vector<EditAction> removals;
    const auto remove = [&](const QString& path, bool isFolder) {
        DetachedItem item;
        if (TakeItem(path, isFolder, &item))
            removals.push_back(RemovalAction(path, isFolder, std::move(item)));
    };
    for (const QString& file : FromTheEnd(files))
        remove(file, false);
    for (const QString& folder : folders) {
        // The root stays.
        if (paths::NormalizedFolder(folder) != paths::kSeparator)
            remove(folder, true);
    }
    return removals;
}

bool CBoxmoorDoc::FileExists(const QString& path) const {
    return SUCCEEDED(m_pArchive->FileExists(paths::ToWide(path)));
}

bool CBoxmoorDoc::FolderExists(const QString& path) const {
    return SUCCEEDED(m_pArchive->FolderExists(paths::ToWide(path)));
}

bool CBoxmoorDoc::GetDownload() const {
    // S_FALSE is a success code too, so SUCCEEDED would read a "no" as a "yes".
    return m_pArchive->GetDownload() == S_OK;
}

bool CBoxmoorDoc::GetCrc() const {
    return m_pArchive->GetCrc() == S_OK;
}

void CBoxmoorDoc::SetDownload(bool download) {
    // The flags are set as a pair, so the other one is passed on with its present value.
    SetFlags(download, GetCrc());
}

void CBoxmoorDoc::SetCrc(bool crc) {
    SetFlags(GetDownload(), crc);
}

void CBoxmoorDoc::SetFlags(bool download, bool crc) {
    // Setting what is already set leaves no step in the history.
    if (download == GetDownload() && crc == GetCrc())
        return;
    EditAction change = FlagsAction(download, crc);
    // The first change runs through the same redo as a later repeat, so the two cannot drift
    // apart.
    change.redo();
    RecordStep(res::StringId::IDS_DOC_STEP_PROPERTIES, {std::move(change)});
}

} // namespace boxmoor
