#include "app/BatchMode.h"

#include "app/BatchMessages.h"
#include "app/CommandLineInfo.h"
#include "app/ScriptMessageBoxes.h"
#include "document/BoxmoorDoc.h"
#include "platform/BatchState.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "script/ArchiveScript.h"
#include "script/ScriptMessages.h"

#include <QDir>
#include <QFileInfo>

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

void ReportFilesNotImported(const QStringList& files) {
    if (files.isEmpty())
        return;
    if (!AppBatchState().Silent()) {
        for (const QString& file : files)
            PrintLine(FormatMessageText(LoadQString(StringId::IDS_NOT_IMPORTED_LINE), {file}));
    }
    Fail(E_FAIL);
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
    info.refresh();
    if (!info.isDir()) {
        ShowBatchMessage(StringId::IDS_INVALID_DESTINATION_CAPTION,
                         StringId::IDS_INVALID_DESTINATION_TEXT, {folder});
        return false;
    }
    return true;
}

void RunExtractMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document,
                    bool fromCommandLine) {
    if (!fromCommandLine) {
        ShowBatchMessage(StringId::IDS_DECOMPRESSION_FAILED_CAPTION,
                         StringId::IDS_DECOMPRESSION_FAILED_TEXT);
        Fail(E_FAIL);
        return;
    }
    if (AppBatchState().ResultCode() != S_OK)
        return; // the archive failed to load and has said so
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

    document.ApplyScriptSettings(script);
    HRESULT result = document.BuildFromScript(kArchiveRoot, script, CallerOwner());
    // The archive is built and saved with what it could take, but the run
    // fails: a pipeline must not take an incomplete archive for a whole one.
    ReportFilesNotImported(document.FilesNotImported());
    if (FAILED(result)) {
        Fail(result);
        return true;
    }
    if (script.OutputPath().empty())
        return false;
    const QString outputPath = ToQString(script.OutputPath());
    result = info.m_bUpdate ? SaveUpdating(document, outputPath)
                            : document.SaveToPath(outputPath, CallerOwner());
    if (FAILED(result))
        Fail(result);
    return true;
}

} // namespace

bool RunBatchMode(const CArchiveCommandLineInfo& info, CBoxmoorDoc& document,
                  bool fromCommandLine) {
    if (!info.m_strDecompress.isEmpty()) {
        RunExtractMode(info, document, fromCommandLine);
        return true;
    }
    if (!info.m_strConfig.isEmpty())
        return RunBuildMode(info, document);
    return false;
}

} // namespace boxmoor
