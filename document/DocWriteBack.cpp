// Write-back: the copies of archive items opened with their programs, and
// what their programs saved going back into the archive.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "platform/MessageBox.h"
#include "platform/TempFolder.h"
#include "script/ArchiveScript.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace boxmoor {
namespace {

QString NameOf(const QString& archivePath) {
    return archivePath.mid(archivePath.lastIndexOf(paths::kSeparator) + 1);
}

void ShowUpdateFailed(res::StringId text, std::initializer_list<MessageInsert> inserts) {
    MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                      res::StringId::IDS_DOC_UPDATE_FAILED_CAPTION, text, inserts);
}

} // namespace

void CBoxmoorDoc::WatchCopy(const QString& diskPath, const QString& archivePath) {
    if (!m_copies)
        m_copies = std::make_unique<CCopyWatcher>(m_copySettleTime);
    m_copies->Watch({diskPath, archivePath});
}

void CBoxmoorDoc::OfferSavedCopies() {
    // The question's own event loop comes back here.
    if (!m_copies || m_offeringCopies)
        return;
    m_offeringCopies = true;
    for (const WatchedCopy& copy : m_copies->TakeSavedCopies()) {
        const int answer =
            MessageBoxFromIds(WindowRef(), MB_YESNO | MB_ICONQUESTION, res::StringId::IDS_APP_TITLE,
                              res::StringId::IDS_DOC_COPY_MODIFIED, {NameOf(copy.archivePath)});
        if (answer == IDYES)
            WriteBack(copy);
    }
    m_offeringCopies = false;
}

bool CBoxmoorDoc::OfferChangedCopies() {
    if (!m_copies)
        return true;
    const std::vector<WatchedCopy> changed = m_copies->CopiesNotWrittenBack();
    if (changed.empty())
        return true;
    QStringList names;
    for (const WatchedCopy& copy : changed)
        names << copy.archivePath;
    const int answer = MessageBoxFromIds(
        WindowRef(), MB_YESNOCANCEL | MB_ICONEXCLAMATION, res::StringId::IDS_APP_TITLE,
        res::StringId::IDS_DOC_COPIES_NOT_UPDATED, {ListedPaths(names)});
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    for (const WatchedCopy& copy : changed) {
        if (!WriteBack(copy))
            return false;
    }
    return true;
}

bool CBoxmoorDoc::WriteBack(const WatchedCopy& copy) {
    const QString folder = paths::ParentFolder(copy.archivePath);
    const QString name = NameOf(copy.archivePath);
    if (!FolderExists(folder)) {
        ShowUpdateFailed(res::StringId::IDS_DOC_UPDATE_NO_FOLDER, {name, folder, copy.diskPath});
        return false;
    }
    if (!FileExists(copy.archivePath)) {
        ShowUpdateFailed(res::StringId::IDS_DOC_UPDATE_NO_FILE, {name, folder, copy.diskPath});
        return false;
    }
    const QString snapshot = TakeSnapshot(copy.diskPath, name);
    if (snapshot.isEmpty()) {
        ShowUpdateFailed(res::StringId::IDS_DOC_UPDATE_NOT_DONE, {name, copy.diskPath});
        return false;
    }
    // The folder walk of an ordinary import over the snapshot's own folder,
    // which holds this one file: it replaces the item as a drop that was
    // answered Yes would, and keeps the item's level.
    const QString snapshotFolder = QFileInfo(snapshot).path() + u'/';
    CArchiveScript request;
    request.SetScriptFolder(paths::ToWide(snapshotFolder));
    request.AddFolderEntry(paths::ToWide(snapshotFolder), kFolderFiles,
                           ReadFileInfo(copy.archivePath).compressionLevel);
    const HRESULT result = ImportFiles(folder, snapshotFolder, request, ReplaceExisting::Always);
    std::u16string source;
    const bool taken =
        SUCCEEDED(result) &&
        SUCCEEDED(m_pArchive->GetSourcePath(paths::ToWide(copy.archivePath), &source)) &&
        disk::FromEngine(source) == snapshot;
    if (!taken) {
        ShowUpdateFailed(res::StringId::IDS_DOC_UPDATE_NOT_DONE, {name, copy.diskPath});
        return false;
    }
    m_copies->MarkWrittenBack(copy.diskPath, snapshot);
    return true;
}

QString CBoxmoorDoc::TakeSnapshot(const QString& diskPath, const QString& name) {
    // Kept until the document is renewed: the archive reads the file when
    // it saves, and the edit history may bring an earlier one back.
    const QString folder = NewTempFolder(QStringLiteral("write-back"));
    if (folder.isEmpty())
        return {};
    const QString snapshot = folder + u'/' + name;
    if (!QFile::copy(diskPath, snapshot))
        return {};
    m_tempFiles.append(snapshot);
    return snapshot;
}

QString CBoxmoorDoc::NewTempFolder(const QString& kind) {
    const QString tempFolder = AppTempFolderPath();
    if (tempFolder.isEmpty())
        return {};
    QTemporaryDir folder(tempFolder + u'/' + kind + QStringLiteral("-XXXXXX"));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    m_tempFolders.append(folder.path());
    return folder.path();
}

} // namespace boxmoor
