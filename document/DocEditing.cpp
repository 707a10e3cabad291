// The document's editing operations: new folder, rename, delete, and the
// free names they and the copies inside the archive use.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/FreeNames.h"
#include "engine/IArchiveFile.h"

namespace boxmoor {

void CBoxmoorDoc::ReportChange(const DocNotification& change) {
    NotifyViews(change);
    SetModifiedFlag(true);
}

bool CBoxmoorDoc::MakeUniqueFolderName(QString& name, const QString& parent) const {
    name = FreeFolderName(name, TakenFolderNames(*m_pArchive, paths::NormalizedFolder(parent)));
    return true;
}

bool CBoxmoorDoc::MakeUniqueFileName(QString& path) const {
    const QString normal = paths::WithBackslashes(path);
    const QString folder = paths::ParentFolder(normal);
    path = folder + FreeFileName(normal.mid(folder.size()), TakenFileNames(*m_pArchive, folder));
    return true;
}

bool CBoxmoorDoc::CreateNewFolder(QString& name, const QString& parent) {
    const QString parentFolder = paths::NormalizedFolder(parent);
    MakeUniqueFolderName(name, parentFolder);
    const QString path = parentFolder + name;
    // A folder the archive could not make is not shown as made.
    if (FAILED(m_pArchive->CreateFolder(paths::ToWide(path))))
        return false;
    ReportChange(DocNotification::ForPath(WM_DOC_FOLDERADDED, path));
    return true;
}

bool CBoxmoorDoc::RenameFolder(const QString& oldPath, const QString& newPath) {
    if (FAILED(m_pArchive->MoveFolder(paths::ToWide(oldPath), paths::ToWide(newPath))))
        return false;
    DocNotification renamed = DocNotification::ForPath(WM_DOC_FOLDERRENAMED, oldPath);
    renamed.secondPath = newPath;
    ReportChange(renamed);
    return true;
}

bool CBoxmoorDoc::RenameFile(const QString& oldPath, const QString& newPath) {
    QString target = newPath;
    MakeUniqueFileName(target);
    if (FAILED(m_pArchive->MoveFile(paths::ToWide(oldPath), paths::ToWide(target))))
        return false;
    DocNotification renamed = DocNotification::ForPath(WM_DOC_FILERENAMED, oldPath);
    renamed.secondPath = target;
    ReportChange(renamed);
    return true;
}

bool CBoxmoorDoc::DeleteItems(const QStringList& files, const QStringList& folders) {
    if (!m_pArchive)
        return false;
    for (const QString& file : files) {
        if (SUCCEEDED(m_pArchive->RemoveFile(paths::ToWide(file))))
            ReportChange(DocNotification::ForPath(WM_DOC_FILEREMOVED, file));
    }
    for (const QString& folder : folders) {
        // The archive answers a removal of the root with success and keeps it.
        if (paths::NormalizedFolder(folder) == paths::kSeparator)
            continue;
        if (SUCCEEDED(m_pArchive->RemoveFolder(paths::ToWide(folder))))
            ReportChange(DocNotification::ForPath(WM_DOC_FOLDERREMOVED, folder));
    }
    return true;
}

bool CBoxmoorDoc::FileExists(const QString& path) const {
    return SUCCEEDED(m_pArchive->FileExists(paths::ToWide(path)));
}

bool CBoxmoorDoc::FolderExists(const QString& path) const {
    return SUCCEEDED(m_pArchive->FolderExists(paths::ToWide(path)));
}

bool CBoxmoorDoc::GetDownload() const {
    return m_pArchive->GetDownload() == S_OK;
}

bool CBoxmoorDoc::GetCrc() const {
    return m_pArchive->GetCrc() == S_OK;
}

void CBoxmoorDoc::SetDownload(bool download) {
    if (download == GetDownload())
        return;
    m_pArchive->SetDownload(download ? ARCHIVE_TRUE : ARCHIVE_FALSE);
    SetModifiedFlag(true);
}

void CBoxmoorDoc::SetCrc(bool crc) {
    if (crc == GetCrc())
        return;
    m_pArchive->SetCrc(crc ? ARCHIVE_TRUE : ARCHIVE_FALSE);
    SetModifiedFlag(true);
}

} // namespace boxmoor
