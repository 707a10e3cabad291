#include "app/BatchMode.h"

#include "app/BatchMessages.h"
#include "app/CommandLineInfo.h"
#include "app/Depfile.h"
#include "app/ScriptMessageBoxes.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "platform/BatchState.h"
#include "platform/EscapedText.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "script/ArchiveScript.h"
#include "script/ScriptMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace boxmoor {
namespace {

using res::StringId;

const QString kArchiveRoot = QStringLiteral("\\");

const WindowRef& CallerOwner() {
    return AppBatchState().CallerWindow();
}

void Fail(HRESULT result) {
    AppBatchState().SetResultCode(result);
}

void ReportImport(const ImportReport& report) {
    if (!AppBatchState().Silent()) {
        for (const QString& note : report.notes)
            PrintLine(FormatMessageText(LoadQString(StringId::IDS_BUILD_NOTE_LINE), {note}));
        for (const NotImported& file : report.notAdded)
            PrintLine(FormatMessageText(LoadQString(StringId::IDS_NOT_IMPORTED_LINE),
                                        {NotImportedLine(file)}));
    }
    if (!report.notAdded.empty())
        Fail(E_FAIL);
}

// The same file by device and inode, or the same path while the output
// does not exist yet.
bool IsSameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The archive as the build system that runs us names it: relative to the
// current folder when it lies below it (Make and ninja match targets as
// written), else in full.
QString DepfileTarget(const QString& archive) {
    const QString relative = QDir::current().relativeFilePath(archive);
    return relative.startsWith(QStringLiteral("../")) ? archive : relative;
}

// The disk files the archive takes its files from, in its order.
QStringList DiskSources(const CBoxmoorDoc& document) {
    QStringList files; // below the root, without the leading separator
    QStringList sources;
    if (!document.CollectAllFiles(files))
        return sources;
    for (const QString& file : files) {
        std::u16string source;
        const std::u16string path = u'\\' + file.toStdU16String();
        if (SUCCEEDED(document.GetArchive()->GetSourcePath(path, &source)))
            sources.append(disk::FromEngine(source));
    }
    return sources;
}

// What a build system must watch: the script, every folder listed and
// every file taken in.
void WriteBuildDepfile(const QString& depfile, const QString& script, const QString& archive,
                       const QStringList& foldersWalked, const QStringList& filesTaken) {
    QStringList prerequisites{script};
    for (const QString& folder : foldersWalked)
        prerequisites.append(folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1)
                                                                        : folder);
    prerequisites.append(filesTaken);
    QStringList unnamed;
    if (!WriteDepfile(depfile, DepfileTarget(archive), prerequisites, unnamed)) {
        ShowBatchMessage(StringId::IDS_DEPFILE_FAILED_CAPTION, StringId::IDS_DEPFILE_FAILED_TEXT,
                         {depfile});
        Fail(E_FAIL);
        return;
    }
    if (AppBatchState().Silent())
        return;
    for (const QString& path : unnamed)
        PrintLine(FormatMessageText(LoadQString(StringId::IDS_DEPFILE_UNNAMED_LINE),
                                    {EscapedForOutput(path)}));
}

// With --update, the existing output archive lends the build what it holds
// of unchanged files; when it cannot, the build is whole, as without it.
HRESULT SaveUpdating(CBoxmoorDoc& document, const QString& outputPath) {
    ReuseOutcome outcome = ReuseOutcome::Reused;
    const HRESULT result = document.UpdateAtPath(outputPath, CallerOwner(), outcome);
    if (outcome == ReuseOutcome::Reused || AppBatchState().Silent())
        return result;
    const StringId line = outcome == ReuseOutcome::Missing   ? StringId::IDS_UPDATE_MISSING_LINE
                          : outcome == ReuseOutcome::Damaged ? StringId::IDS_UPDATE_DAMAGED_LINE
                                                             : StringId::IDS_UPDATE_FOREIGN_LINE;
    PrintLine(FormatMessageText(LoadQString(line), {outputPath}));
    return result;
}

// A missing destination is made, one level only: a typing error in a parent
// folder should not silently create a tree somewhere unexpected.
bool PrepareDestination(const QString& folder) {
    QFileInfo info(folder);
    if (!info.exists() && !QDir().mkdir(folder)) {
        ShowBatchMessage(StringId::IDS_FOLDER_NOT_FOUND_CAPTION,
                         StringId::IDS_FOLDER_NOT_FOUND_TEXT, {folder});
        return false;
    }
    // QFileInfo remembers what it found earlier, so without a refresh a folder just made would
    // still look missing.
    info.refresh();
    // Catches a path that exists but is a plain file, for which no folder was made above.
    if (!info.isDir()) {
        ShowBatchMessage(StringId::IDS_INVALID_DESTINATION_CAPTION,
                         StringId::IDS_INVALID_DESTINATION_TEXT, {folder});
        return false;
    }
    return true;
}

void RunExtractMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document,
                    bool fromCommandLine) {
    // Extraction needs an archive from the command line; a new, empty document has nothing to
    // extract.
    if (!fromCommandLine) {
        ShowBatchMessage(StringId::IDS_DECOMPRESSION_FAILED_CAPTION,
                         StringId::IDS_DECOMPRESSION_FAILED_TEXT);
        Fail(E_FAIL);
        return;
    }
    if (AppBatchState().ResultCode() != S_OK)
        return; // the archive failed to load and has said so
    // Only reached once the archive has loaded cleanly, so a failed load does not leave a new
    // empty folder behind.
    if (!PrepareDestination(info.m_strDecompress)) {
        Fail(E_INVALIDARG);
        return;
    }
    QString destination = info.m_strDecompress;
    if (destination.endsWith(u'/') || destination.endsWith(u'\\'))
        destination.chop(1);

    QStringList files;
    if (!document.CollectAllFiles(files)) {
        ShowBatchMessage(StringId::IDS_DECOMPRESSION_FAILED_CAPTION,
                         StringId::IDS_COLLECT_FAILED_TEXT, {info.m_strFileName});
        Fail(E_FAIL);
        return;
    }
    const HRESULT result =
        document.ExtractFiles(files, destination, kArchiveRoot, CallerOwner(), true);
    // FAILED is true only for negative codes, so a success code other than S_OK is not recorded as
    // a failure.
    if (FAILED(result))
        Fail(result);
}

// False when the build ran but saves nothing, so the window is to show it.
bool RunBuildMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document) {
    if (!info.m_strFileName.isEmpty()) {
        Fail(E_INVALIDARG);
        return true;
    }
    if (!QFileInfo::exists(info.m_strConfig)) {
        ShowBatchMessage(StringId::IDS_SCRIPT_NOT_FOUND_CAPTION,
                         StringId::IDS_SCRIPT_NOT_FOUND_TEXT, {info.m_strConfig});
        Fail(E_INVALIDARG);
        return true;
    }
    CArchiveScript script;
    const auto messages = MakeScriptMessageBoxes();
    if (!script.Parse(info.m_strConfig.toStdU16String(), *messages)) {
        ShowErrorMessage(StringId::IDS_PARSE_ERROR_CAPTION, StringId::IDS_PARSE_ERROR_TEXT,
                         {info.m_strConfig});
        Fail(E_INVALIDARG);
        return true;
    }
    script.SetApplyArchiveSettings(true);
    const QString output = ToQString(script.OutputPath());
    if (!output.isEmpty() && IsSameFile(info.m_strConfig, output)) {
        ShowBatchMessage(StringId::IDS_OUTPUT_IS_SCRIPT_CAPTION,
                         StringId::IDS_OUTPUT_IS_SCRIPT_TEXT, {output});
        Fail(E_INVALIDARG);
        return true;
    }

    document.ApplyScriptSettings(script);
    HRESULT result = document.BuildFromScript(kArchiveRoot, script, CallerOwner());
    // The archive is built and saved with what it could take, but the run
    // fails: a pipeline must not take an incomplete archive for a whole one.
    ReportImport(document.LastImportReport());
    if (FAILED(result)) {
        Fail(result);
        return true;
    }
    if (output.isEmpty())
        return false;
    // Before the save, which leaves the files read from the new archive.
    const QStringList filesTaken =
        info.m_strDepfile.isEmpty() ? QStringList() : DiskSources(document);
    result = info.m_bUpdate ? SaveUpdating(document, output)
                            : document.SaveToPath(output, CallerOwner());
    if (FAILED(result))
        Fail(result);
    if (!info.m_strDepfile.isEmpty() && AppBatchState().ResultCode() == S_OK)
        WriteBuildDepfile(info.m_strDepfile, info.m_strConfig, output,
                          document.LastImportReport().foldersWalked, filesTaken);
    return true;
}

} // namespace

bool RunBatchMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document,
                  bool fromCommandLine) {
    // With both switches given, Decompress wins and the script is not looked at.
    if (!info.m_strDecompress.isEmpty()) {
        RunExtractMode(info, document, fromCommandLine);
        return true;
    }
    if (!info.m_strConfig.isEmpty())
        return RunBuildMode(info, document);
    return false;
}

} // namespace boxmoor
