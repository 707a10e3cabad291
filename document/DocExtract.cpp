// Extraction to disk folders and opening archive files with their programs.
#include "document/ArchivePaths.h"
#include "document/ArchiveSizes.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "document/SinkScope.h"
#include "engine/DiskDestination.h"
#include "engine/IArchiveFile.h"
#include "platform/FileLauncher.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "platform/PlatformServices.h"
#include "platform/ReplaceQuestion.h"
#include "platform/UiThread.h"
#include "progress/ProgressOperation.h"
#include "progress/ProgressSinks.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>
#include <vector>

namespace boxmoor {

namespace {

// The files relative to baseFolder, to be written below the destination. A
// path with a "." or ".." component is left out, so that nothing lands
// outside it.
std::vector<FolderExtraction> BuildPairs(QStringList& relativePaths, const QString& baseFolder) {
    std::vector<FolderExtraction> pairs;
    for (QString& relative : relativePaths) {
        relative = paths::WithBackslashes(relative);
        if (paths::HasDotComponent(relative))
            continue;
        pairs.push_back(
            {paths::ToWide(baseFolder + relative), disk::ToEngine(disk::WithSlashes(relative))});
    }
    return pairs;
}

// The files of pairs that may be written into destFolder: a file already
// there is replaced only after the replace question (the file on disk is
// the existing one, the archive's the new one). Nothing after Cancel.
std::optional<std::vector<FolderExtraction>>
AskBeforeReplacing(IArchiveFile& archive, const QString& destFolder,
                   std::vector<FolderExtraction> pairs) {
    int answer = 0;
    std::erase_if(pairs, [&](const FolderExtraction& pair) {
        if (answer == IDYESTOALL || answer == IDCANCEL)
            return answer == IDCANCEL;
        const QFileInfo target(disk::Join(destFolder, disk::FromEngine(pair.relativePath)));
        if ((!target.exists() && !target.isSymLink()) || target.isDir())
            return false;
        answer = AskReplaceQuestion(target.fileName(), static_cast<std::uint64_t>(target.size()),
                                    ArchiveFileSize(archive, pair.filePath).value_or(0));
        return answer == IDNO || answer == IDCANCEL;
    });
    if (answer == IDCANCEL)
        return std::nullopt;
    return pairs;
}

// The main bar counts the files; Cancel stops before the next one.
HRESULT ExtractEach(CProgressContext& context, IArchiveFile& archive, const QString& destFolder,
                    const std::vector<FolderExtraction>& pairs) {
    context.SetRange(0, static_cast<std::int32_t>(pairs.size()));
    context.SetPos(0);
    // The destination keeps the last file's folder open, so the folders of
    // the list are each made once.
    CDiskDestination destination(QFile::encodeName(destFolder).toStdString());
    return archive.ExtractFilesToFolder(pairs, destination, [&context](std::size_t i) {
        context.SetPos(static_cast<std::int32_t>(i + 1));
        return !context.IsCancelled();
    });
}

HRESULT ExtractPairs(CProgressContext& context, CBoxmoorDoc& document, const QString& destFolder,
                     const std::vector<FolderExtraction>& pairs, bool useDocumentTitle) {
    IArchiveFile* archive = document.GetArchive();
    if (!archive)
        return E_FAIL;
    archive->ClearCancel();
    context.SetTitle(useDocumentTitle ? document.GetTitle()
                                      : LoadQString(res::StringId::IDS_DOC_EXTRACT_TITLE));
    SinkScope<CProgressExDlgSink> sink(*archive, &context);
    if (FAILED(sink.Result()))
        return sink.Result();
    return ExtractEach(context, *archive, destFolder, pairs);
}

// extracted runs on the user-interface thread between the extraction and the
// launch.
HRESULT ExtractAndLaunch(CProgressContext& context, CBoxmoorDoc& document,
                         const std::u16string& archivePath, const QString& tempPath,
                         const std::function<void()>& extracted) {
    IArchiveFile* archive = document.GetArchive();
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
            result = document.LaunchFile(tempPath);
        }
    }
    return result;
}

} // namespace

HRESULT CBoxmoorDoc::ExtractItems(QStringList& relativePaths, const QString& baseFolder) {
    const std::optional<QString> folder = FolderBrowser().BrowseForFolder(
        MainWindow(), LoadQString(res::StringId::IDS_DOC_EXTRACT_BROWSE_TITLE));
    if (!folder || folder->isEmpty())
        return E_FAIL;
    // A pipeline's extraction replaces what is there; the window asks first.
    const std::optional<std::vector<FolderExtraction>> pairs =
        AskBeforeReplacing(*m_pArchive, *folder, BuildPairs(relativePaths, baseFolder));
    if (!pairs)
        return E_ABORT;
    // The progress window and the archive's own messages have told the user
    // of a failure; the command itself is done.
    static_cast<void>(RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractPairs(context, *this, *folder, *pairs, false);
        },
        [this] { CancelArchive(); }, WindowRef()));
    return S_OK;
}

HRESULT CBoxmoorDoc::ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                  const QString& baseFolder, const WindowRef& owner,
                                  bool useDocumentTitle) {
    if (destFolder.isEmpty())
        return E_FAIL;
    const std::vector<FolderExtraction> pairs = BuildPairs(relativePaths, baseFolder);
    return RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractPairs(context, *this, destFolder, pairs, useDocumentTitle);
        },
        [this] { CancelArchive(); }, owner);
}

HRESULT CBoxmoorDoc::ExtractBehind(CProgressContext& context, QStringList relativePaths,
                                   const QString& baseFolder, const QString& destFolder) {
    if (!m_pArchive)
        return E_FAIL;
    context.BeginWork();
    HRESULT result =
        ExtractEach(context, *m_pArchive, destFolder, BuildPairs(relativePaths, baseFolder));
    context.EndWork();
    if (context.IsCancelled())
        result = E_ABORT;
    return result;
}

HRESULT CBoxmoorDoc::OpenItem(const QString& name) {
    if (name.isEmpty() || !m_pArchive)
        return E_POINTER;
    // Every item, also one added from disk and not saved yet, is handed over
    // as a copy: a program that saves must not change the user's own file
    // behind the archive's back, and the copy's changes are offered back.
    const QString archivePath = m_strFolder + name;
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
    static_cast<void>(RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractAndLaunch(context, *this, wideArchivePath, tempPath,
                                    [&] { WatchCopy(tempPath, archivePath); });
        },
        [this] { CancelArchive(); }, WindowRef()));
    return S_OK;
}

HRESULT CBoxmoorDoc::LaunchFile(const QString& diskPath) {
    // The desktop's programs are started from the user-interface thread,
    // also when an open's worker asks.
    const LaunchResult launched =
        SendToUiThread([&diskPath] { return FileLauncher().OpenWithAssociatedProgram(diskPath); });
    if (launched == LaunchResult::Launched)
        return S_OK;
    // Nothing that can show the file is said so, never left to silence.
    const auto cannotShow = [&diskPath] {
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                          res::StringId::IDS_DOC_EXECUTE_FAILED_CAPTION,
                          res::StringId::IDS_DOC_CANNOT_SHOW_TEXT, {diskPath});
        return E_FAIL;
    };
    if (launched == LaunchResult::Failed)
        return cannotShow();
    QString editor = SendToUiThread([] { return FileLauncher().TextEditorName(); });
    if (editor.isEmpty())
        editor = LoadQString(res::StringId::IDS_DOC_ANY_TEXT_EDITOR);
    const int answer = MessageBoxFromIds(WindowRef(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION,
                                         res::StringId::IDS_DOC_EXECUTE_FAILED_CAPTION,
                                         res::StringId::IDS_DOC_EXECUTE_FAILED_TEXT, {editor});
    if (answer != IDYES)
        return E_FAIL;
    const bool started =
        SendToUiThread([&diskPath] { return FileLauncher().OpenWithTextEditor(diskPath); });
    return started ? S_OK : cannotShow();
}

} // namespace boxmoor
