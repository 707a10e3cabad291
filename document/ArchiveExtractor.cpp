// Extraction of archive files to disk folders.
#include "document/ArchiveExtractor.h"

#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "document/Document.h"
#include "document/DocumentCore.h"
#include "document/SinkScope.h"
#include "engine/DiskDestination.h"
#include "engine/IArchiveFile.h"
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
AskBeforeReplacing(const DocumentServices& services, IArchiveFile& archive,
                   const QString& destFolder, std::vector<FolderExtraction> pairs) {
    int answer = 0;
    std::erase_if(pairs, [&](const FolderExtraction& pair) {
        if (answer == IDYESTOALL || answer == IDCANCEL)
            return answer == IDCANCEL;
        const QFileInfo target(disk::Join(destFolder, disk::FromEngine(pair.relativePath)));
        if ((!target.exists() && !target.isSymLink()) || target.isDir())
            return false;
        const std::optional<FileListing> file = archive.Stat(pair.filePath);
        answer = services.AskReplaceQuestion(
            target.fileName(), static_cast<std::uint64_t>(target.size()), file ? file->size : 0);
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

HRESULT ExtractPairs(CProgressContext& context, IArchiveFile* archive, const QString& title,
                     const QString& destFolder, const std::vector<FolderExtraction>& pairs,
                     bool useDocumentTitle) {
    if (!archive)
        return E_FAIL;
    archive->ClearCancel();
    context.SetTitle(useDocumentTitle ? title : LoadQString(res::StringId::IDS_DOC_EXTRACT_TITLE));
    SinkScope<CProgressExDlgSink> sink(*archive, &context);
    if (FAILED(sink.Result()))
        return sink.Result();
    return ExtractEach(context, *archive, destFolder, pairs);
}

} // namespace

HRESULT CArchiveExtractor::ExtractItems(QStringList& relativePaths, const QString& baseFolder) {
    const std::optional<QString> folder = m_core.Services().folderBrowser().BrowseForFolder(
        m_core.Services().mainWindow(), LoadQString(res::StringId::IDS_DOC_EXTRACT_BROWSE_TITLE));
    if (!folder || folder->isEmpty())
        return E_FAIL;
    // A pipeline's extraction replaces what is there; the window asks first.
    const std::optional<std::vector<FolderExtraction>> pairs = AskBeforeReplacing(
        m_core.Services(), *m_core.GetArchive(), *folder, BuildPairs(relativePaths, baseFolder));
    if (!pairs)
        return E_ABORT;
    // The progress window and the archive's own messages have told the user
    // of a failure; the command itself is done.
    static_cast<void>(m_core.Services().RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractPairs(context, m_core.GetArchive(), m_document.GetTitle(), *folder,
                                *pairs, false);
        },
        [this] { m_core.CancelArchive(); }, WindowRef()));
    return S_OK;
}

HRESULT CArchiveExtractor::ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                        const QString& baseFolder, const WindowRef& owner,
                                        bool useDocumentTitle) {
    if (destFolder.isEmpty())
        return E_FAIL;
    const std::vector<FolderExtraction> pairs = BuildPairs(relativePaths, baseFolder);
    return m_core.Services().RunProgressDialog(
        ProgressKind::TwoBars,
        [&](CProgressContext& context) {
            return ExtractPairs(context, m_core.GetArchive(), m_document.GetTitle(), destFolder,
                                pairs, useDocumentTitle);
        },
        [this] { m_core.CancelArchive(); }, owner);
}

HRESULT CArchiveExtractor::ExtractBehind(CProgressContext& context, QStringList relativePaths,
                                         const QString& baseFolder, const QString& destFolder) {
    IArchiveFile* archive = m_core.GetArchive();
    if (!archive)
        return E_FAIL;
    context.BeginWork();
    HRESULT result =
        ExtractEach(context, *archive, destFolder, BuildPairs(relativePaths, baseFolder));
    context.EndWork();
    if (context.IsCancelled())
        result = E_ABORT;
    return result;
}

} // namespace boxmoor
