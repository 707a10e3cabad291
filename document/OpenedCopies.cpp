// Write-back: the copies of archive items opened with their programs, and
// what their programs saved going back into the archive.
#include "document/OpenedCopies.h"

#include "document/ArchiveEditor.h"
#include "document/ArchiveListing.h"
#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "document/DocumentCore.h"
#include "document/FolderNavigation.h"
#include "document/ImportReport.h"
#include "document/Importer.h"
#include "document/SinkScope.h"
#include "platform/FileLauncher.h"
#include "platform/UiThread.h"
#include "progress/ProgressSinks.h"
#include "script/ArchiveScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace boxmoor {
namespace {

QString NameOf(const QString& archivePath) {
    return archivePath.mid(archivePath.lastIndexOf(paths::kSeparator) + 1);
}

void ShowUpdateFailed(const DocumentServices& services, res::StringId text,
                      std::initializer_list<MessageInsert> inserts) {
    services.MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                               res::StringId::IDS_DOC_UPDATE_FAILED_CAPTION, text, inserts);
}

// extracted runs on the user-interface thread between the extraction and the
// launch.
HRESULT ExtractAndLaunch(CProgressContext& context, IArchiveFile* archive,
                         const std::u16string& archivePath, const QString& tempPath,
                         const std::function<void()>& extracted,
                         const std::function<HRESULT()>& launch) {
    if (!archive)
        return E_FAIL;
    context.SetRange(0, 1);
    context.SetPos(1);
    SinkScope<CProgressExDlgSink> sink(*archive, &context);
    HRESULT result = sink.Result();
    if (SUCCEEDED(result)) {
        archive->ClearCancel();
        result = archive->ExtractToFile(archivePath, disk::ToEngine(tempPath));
        if (SUCCEEDED(result)) {
            SendToUiThread(extracted);
            result = launch();
        }
    }
    return result;
}

} // namespace

HRESULT COpenedCopies::OpenItem(const QString& name) {
    if (name.isEmpty() || !m_core.GetArchive())
        return E_POINTER;
    // Every item, also one added from disk and not saved yet, is handed over
    // as a copy: a program that saves must not change the user's own file
    // behind the archive's back, and the copy's changes are offered back.
    const QString archivePath = m_navigation.GetCurrentFolder() + name;
    const QString key = paths::PathKey(archivePath);
    const QString earlier = m_openedCopies.value(key);
    if (!earlier.isEmpty() && QFileInfo::exists(earlier)) {
        WatchCopy(earlier, archivePath);
        return LaunchFile(earlier);
    }
    // A folder of its own keeps the copy apart from every other item's,
    // however deep the item lies or however its name had to be cut.
    if (paths::HasDotComponent(name))
        return E_FAIL;
    const QString folder = NewTempFolder(QStringLiteral("open"));
    if (folder.isEmpty())
        return E_FAIL;
    const QString tempPath = folder + u'/' + disk::FittedFileName(name);
    m_tempFiles.append(tempPath);
    m_openedCopies.insert(key, tempPath);
    const std::u16string wideArchivePath = paths::ToWide(archivePath);
    // As for an extraction: the user has seen any failure, the open is done.
    static_cast<void>(m_core.Services().RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractAndLaunch(
                context, m_core.GetArchive(), wideArchivePath, tempPath,
                [&] { WatchCopy(tempPath, archivePath); }, [&] { return LaunchFile(tempPath); });
        },
        [this] { m_core.CancelArchive(); }, WindowRef()));
    return S_OK;
}

HRESULT COpenedCopies::LaunchFile(const QString& diskPath) {
    // The desktop's programs are started from the user-interface thread,
    // also when an open's worker asks.
    const LaunchResult launched = SendToUiThread(
        [&] { return m_core.Services().fileLauncher().OpenWithAssociatedProgram(diskPath); });
    if (launched == LaunchResult::Launched)
        return S_OK;
    // Nothing that can show the file is said so, never left to silence.
    const auto cannotShow = [this, &diskPath] {
        m_core.Services().MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                                            res::StringId::IDS_DOC_EXECUTE_FAILED_CAPTION,
                                            res::StringId::IDS_DOC_CANNOT_SHOW_TEXT, {diskPath});
        return E_FAIL;
    };
    if (launched == LaunchResult::Failed)
        return cannotShow();
    QString editor =
        SendToUiThread([this] { return m_core.Services().fileLauncher().TextEditorName(); });
    if (editor.isEmpty())
        editor = LoadQString(res::StringId::IDS_DOC_ANY_TEXT_EDITOR);
    const int answer = m_core.Services().MessageBoxFromIds(
        WindowRef(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION,
        res::StringId::IDS_DOC_EXECUTE_FAILED_CAPTION, res::StringId::IDS_DOC_EXECUTE_FAILED_TEXT,
        {editor});
    if (answer != IDYES)
        return E_FAIL;
    const bool started = SendToUiThread(
        [&] { return m_core.Services().fileLauncher().OpenWithTextEditor(diskPath); });
    return started ? S_OK : cannotShow();
}

void COpenedCopies::DeleteTempFiles() {
    if (m_copies)
        m_copies->Clear();
    for (const QString& file : std::as_const(m_tempFiles)) {
        // A file someone else removed already counts as deleted.
        while (!QFile::remove(file) && QFileInfo::exists(file)) {
            const int answer = m_core.Services().MessageBoxFromIds(
                WindowRef(), MB_RETRYCANCEL | MB_ICONERROR,
                res::StringId::IDS_DOC_DELETE_FAILED_CAPTION,
                res::StringId::IDS_DOC_DELETE_FAILED_TEXT, {file});
            if (answer != IDRETRY)
                break;
        }
    }
    m_tempFiles.clear();
    m_openedCopies.clear();
    for (auto folder = m_tempFolders.crbegin(); folder != m_tempFolders.crend(); ++folder)
        QDir().rmdir(*folder);
    m_tempFolders.clear();
}

void COpenedCopies::WatchCopy(const QString& diskPath, const QString& archivePath) {
    if (!m_copies)
        m_copies = std::make_unique<CCopyWatcher>(m_copySettleTime);
    m_copies->Watch({diskPath, archivePath});
}

void COpenedCopies::OfferSavedCopies() {
    // The question's own event loop comes back here.
    if (!m_copies || m_offeringCopies)
        return;
    m_offeringCopies = true;
    for (const WatchedCopy& copy : m_copies->TakeSavedCopies()) {
        const int answer = m_core.Services().MessageBoxFromIds(
            WindowRef(), MB_YESNO | MB_ICONQUESTION, res::StringId::IDS_APP_TITLE,
            res::StringId::IDS_DOC_COPY_MODIFIED, {NameOf(copy.archivePath)});
        if (answer == IDYES)
            WriteBack(copy);
    }
    m_offeringCopies = false;
}

bool COpenedCopies::OfferChangedCopies() {
    if (!m_copies)
        return true;
    const std::vector<WatchedCopy> changed = m_copies->CopiesNotWrittenBack();
    if (changed.empty())
        return true;
    QStringList names;
    for (const WatchedCopy& copy : changed)
        names << copy.archivePath;
    const int answer = m_core.Services().MessageBoxFromIds(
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

bool COpenedCopies::WriteBack(const WatchedCopy& copy) {
    const QString folder = paths::ParentFolder(copy.archivePath);
    const QString name = NameOf(copy.archivePath);
    if (!m_editor.FolderExists(folder)) {
        ShowUpdateFailed(m_core.Services(), res::StringId::IDS_DOC_UPDATE_NO_FOLDER,
                         {name, folder, copy.diskPath});
        return false;
    }
    if (!m_editor.FileExists(copy.archivePath)) {
        ShowUpdateFailed(m_core.Services(), res::StringId::IDS_DOC_UPDATE_NO_FILE,
                         {name, folder, copy.diskPath});
        return false;
    }
    const QString snapshot = TakeSnapshot(copy.diskPath, name);
    if (snapshot.isEmpty()) {
        ShowUpdateFailed(m_core.Services(), res::StringId::IDS_DOC_UPDATE_NOT_DONE,
                         {name, copy.diskPath});
        return false;
    }
    // The folder walk of an ordinary import over the snapshot's own folder,
    // which holds this one file: it replaces the item as a drop that was
    // answered Yes would, and keeps the item's level.
    const QString snapshotFolder = QFileInfo(snapshot).path() + u'/';
    CArchiveScript request;
    request.SetScriptFolder(paths::ToWide(snapshotFolder));
    request.AddFolderEntry(paths::ToWide(snapshotFolder), kFolderFiles,
                           m_listing.ReadFileInfo(copy.archivePath).compressionLevel);
    const HRESULT result =
        m_importer.ImportFiles(folder, snapshotFolder, request, ReplaceExisting::Always);
    std::u16string source;
    const bool taken =
        SUCCEEDED(result) &&
        SUCCEEDED(m_core.GetArchive()->GetSourcePath(paths::ToWide(copy.archivePath), &source)) &&
        disk::FromEngine(source) == snapshot;
    if (!taken) {
        ShowUpdateFailed(m_core.Services(), res::StringId::IDS_DOC_UPDATE_NOT_DONE,
                         {name, copy.diskPath});
        return false;
    }
    m_copies->MarkWrittenBack(copy.diskPath, snapshot);
    return true;
}

QString COpenedCopies::TakeSnapshot(const QString& diskPath, const QString& name) {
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

QString COpenedCopies::NewTempFolder(const QString& kind) {
    const QString tempFolder = m_core.Services().tempFolder();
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
