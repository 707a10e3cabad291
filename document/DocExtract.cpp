// Extraction to disk folders and opening archive files with their programs.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "document/SinkScope.h"
#include "engine/DiskDestination.h"
#include "engine/IArchiveFile.h"
#include "platform/FileLauncher.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "platform/PlatformServices.h"
#include "platform/TempFolder.h"
#include "platform/UiThread.h"
#include "progress/ProgressOperation.h"
#include "progress/ProgressSinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace boxmoor {

namespace {

constexpr qsizetype kMaxTempPathLength = 1023;

struct ExtractPair {
    std::u16string archivePath;
    std::u16string relativePath; // below the destination, '/' separated
};

struct ExtractJob {
    CBoxmoorDoc* document;
    QString destination;
    std::vector<ExtractPair> pairs;
    bool useDocumentTitle;
};

struct OpenJob {
    CBoxmoorDoc* document;
    std::u16string archivePath;
    QString tempPath;
};

template <typename Job> void CancelJob(int, void* data) {
    if (IArchiveFile* archive = static_cast<Job*>(data)->document->GetArchive())
        archive->SetCancel(ARCHIVE_TRUE);
}

// The pairs for the files relative to baseFolder, to be written below the
// destination. A path with a "." or ".." component is left out, so that
// nothing lands outside it.
std::vector<ExtractPair> BuildPairs(QStringList& relativePaths, const QString& baseFolder) {
    std::vector<ExtractPair> pairs;
    for (QString& relative : relativePaths) {
        relative = paths::WithBackslashes(relative);
        if (paths::HasDotComponent(relative))
            continue;
        pairs.push_back(
            {paths::ToWide(baseFolder + relative), disk::ToEngine(disk::WithSlashes(relative))});
    }
    return pairs;
}

HRESULT ExtractWorker(CProgressContext* context, void* data) {
    auto* job = static_cast<ExtractJob*>(data);
    if (!job || !job->document)
        return E_INVALIDARG;
    IArchiveFile* archive = job->document->GetArchive();
    if (!archive)
        return E_FAIL;
    archive->ClearCancel();
    context->SetTitle(job->useDocumentTitle ? job->document->GetTitle()
                                            : LoadQString(res::StringId::IDS_DOC_EXTRACT_TITLE));
    context->SetRange(0, static_cast<std::int32_t>(job->pairs.size()));
    context->SetPos(0);
    SinkScope<CProgressExDlgSink> sink(*archive, context);
    if (FAILED(sink.Result()))
        return sink.Result();
    HRESULT result = S_OK;
    // The destination keeps the last file's folder open, so the folders of
    // the list are each made once.
    CDiskDestination destination(QFile::encodeName(job->destination).toStdString());
    for (std::size_t i = 0; i < job->pairs.size(); ++i) {
        context->SetPos(static_cast<std::int32_t>(i + 1));
        if (context->IsCancelled())
            break;
        const ExtractPair& pair = job->pairs[i];
        result = archive->ExtractToFolder(pair.archivePath, destination, pair.relativePath);
        if (FAILED(result))
            break;
    }
    return result;
}

HRESULT OpenWorker(CProgressContext* context, void* data) {
    auto* job = static_cast<OpenJob*>(data);
    if (!job || !job->document)
        return E_INVALIDARG;
    IArchiveFile* archive = job->document->GetArchive();
    if (!archive)
        return E_FAIL;
    context->SetRange(0, 1);
    context->SetPos(1);
    SinkScope<CProgressExDlgSink> sink(*archive, context);
    HRESULT result = sink.Result();
    if (SUCCEEDED(result)) {
        archive->ClearCancel();
        result = archive->ExtractToFile(job->archivePath, disk::ToEngine(job->tempPath));
        if (SUCCEEDED(result))
            result = job->document->LaunchFile(job->tempPath);
    }
    return result;
}

} // namespace

HRESULT CBoxmoorDoc::ExtractItems(QStringList& relativePaths, const QString& baseFolder) {
    const std::optional<QString> folder = FolderBrowser().BrowseForFolder(
        MainWindow(), LoadQString(res::StringId::IDS_DOC_EXTRACT_BROWSE_TITLE));
    if (!folder || folder->isEmpty())
        return E_FAIL;
    ExtractJob job{this, *folder, BuildPairs(relativePaths, baseFolder), false};
    RunProgressDialog(ProgressKind::TwoBars, ExtractWorker, CancelJob<ExtractJob>, &job,
                      WindowRef());
    return S_OK;
}

HRESULT CBoxmoorDoc::ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                  const QString& baseFolder, const WindowRef& owner,
                                  bool useDocumentTitle) {
    if (destFolder.isEmpty())
        return E_FAIL;
    ExtractJob job{this, destFolder, BuildPairs(relativePaths, baseFolder), useDocumentTitle};
    return RunProgressDialog(ProgressKind::TwoBars, ExtractWorker, CancelJob<ExtractJob>, &job,
                             owner);
}

HRESULT CBoxmoorDoc::OpenItem(const QString& name) {
    if (name.isEmpty() || !m_pArchive)
        return E_POINTER;
    const QString archivePath = m_strFolder + name;
    std::u16string sourcePath;
    if (SUCCEEDED(m_pArchive->GetSourcePath(paths::ToWide(archivePath), &sourcePath)))
        return LaunchFile(disk::FromEngine(sourcePath));

    const QString tempFolder = AppTempFolderPath();
    const QString inside = GetTitle() + archivePath;
    if (tempFolder.isEmpty() || paths::HasDotComponent(inside))
        return E_FAIL;
    const QString tempPath =
        disk::Join(tempFolder, disk::WithSlashes(inside)).left(kMaxTempPathLength);
    CreateFolderPath(tempPath, &m_tempFolders);

    if (QFileInfo::exists(tempPath)) {
        if (m_tempFiles.contains(tempPath))
            return LaunchFile(tempPath);
        const int answer = MessageBoxFromIds(WindowRef(), MB_YESNO | MB_ICONEXCLAMATION,
                                             res::StringId::IDS_DOC_FILE_EXISTS_CAPTION,
                                             res::StringId::IDS_DOC_FILE_EXISTS_TEXT, {tempPath});
        if (answer != IDYES)
            return E_FAIL;
        if (!QFile::remove(tempPath)) {
            MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                              res::StringId::IDS_DOC_DELETE_FAILED_CAPTION,
                              res::StringId::IDS_DOC_DELETE_FAILED_TEXT, {tempPath});
            return E_FAIL;
        }
    }
    m_tempFiles.append(tempPath);
    OpenJob job{this, paths::ToWide(archivePath), tempPath};
    RunProgressDialog(ProgressKind::TwoBars, OpenWorker, CancelJob<OpenJob>, &job, WindowRef());
    return S_OK;
}

HRESULT CBoxmoorDoc::LaunchFile(const QString& diskPath) {
    // The desktop's programs are started from the user-interface thread,
    // also when an open's worker asks.
    const LaunchResult launched =
        SendToUiThread([&diskPath] { return FileLauncher().OpenWithAssociatedProgram(diskPath); });
    if (launched == LaunchResult::Launched)
        return S_OK;
    if (launched == LaunchResult::Failed)
        return E_FAIL;
    const QString editor = SendToUiThread([] { return FileLauncher().TextEditorName(); });
    if (editor.isEmpty())
        return E_FAIL;
    const int answer = MessageBoxFromIds(WindowRef(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION,
                                         res::StringId::IDS_DOC_EXECUTE_FAILED_CAPTION,
                                         res::StringId::IDS_DOC_EXECUTE_FAILED_TEXT, {editor});
    if (answer != IDYES)
        return E_FAIL;
    const bool started =
        SendToUiThread([&diskPath] { return FileLauncher().OpenWithTextEditor(diskPath); });
    return started ? S_OK : E_FAIL;
}

void CBoxmoorDoc::CreateFolderPath(const QString& diskPath, QStringList* created) {
    const QStringList parts = diskPath.split(u'/');
    QString folder = parts.first();
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        folder += u'/' + parts[i];
        if (parts[i].isEmpty())
            continue;
        if (QDir().mkdir(folder) && created)
            created->append(folder);
    }
}

} // namespace boxmoor
