/*
 * Takes the process from its arguments to its exit status. InitInstance parses the command line,
 * creates the document, opens the named archive if there is one and lets the batch modes run;
 * returning false makes Run skip the event loop. Failures are collected as a result code in the
 * shared batch state, which ExitInstance reads at the end. The order of the start-up steps
 * matters, since later ones rely on the silent flag, the document and the caller window set before
 * them.
 */
#include "app/BoxmoorApp.h"

#include "app/AppDocumentServices.h"
#include "app/BatchMessages.h"
#include "app/BatchMode.h"
#include "app/CallerWindow.h"
#include "app/ExitCode.h"
#include "document/BoxmoorDoc.h"
#include "document/TempFolderSetup.h"
#include "platform/BatchState.h"
#include "platform/MessageBox.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>

namespace boxmoor {

CBoxmoorApp::CBoxmoorApp(QStringList arguments, std::unique_ptr<IFileAssociations> associations)
    : m_arguments(std::move(arguments)), m_associations(std::move(associations)) {}

// A run that ends in start-up returns before InitInstance detaches the caller window, so it is let
// go here.
CBoxmoorApp::~CBoxmoorApp() {
    AppBatchState().DetachCallerWindow();
}

int CBoxmoorApp::Run() {
    if (InitInstance())
        m_nFrameworkExitCode = QCoreApplication::exec();
    return ExitInstance();
}

bool CBoxmoorApp::InitInstance() {
    // One private folder for the whole run, the engine's saves included. A
    // failure is not fatal here: an extraction needs none, a save reports it.
    SetUpTempFolder(AppTempFolderPath());
    // Parsed first, so that the registration knows a silent run.
    ParseCommandLine(m_arguments, m_cmdInfo);
    BatchState& batch = AppBatchState();
    batch.SetSilent(m_cmdInfo.m_bSilent);
    // Quietly: whatever the desktop already knows stays as it is.
    if (m_associations)
        static_cast<void>(m_associations->RegisterFileAssociations(false)); // quiet at start
    if (!CreateDocumentTemplate())
        return false;

    // Checked before any archive is opened or built, so a mistyped option leaves no output behind.
    if (!m_cmdInfo.m_strRefusedOption.isEmpty()) {
        if (!batch.Silent())
            PrintLine(FormatMessageText(LoadQString(m_cmdInfo.m_bOptionLacksValue
                                                        ? res::StringId::IDS_OPTION_VALUE_LINE
                                                        : res::StringId::IDS_UNKNOWN_OPTION_LINE),
                                        {m_cmdInfo.m_strRefusedOption}));
        batch.SetResultCode(E_INVALIDARG);
        EndAtStartup();
        return false;
    }
    // Attached before the command runs, because the batch modes use this window as the owner for
    // their document calls.
    if (const WindowRef caller = FindCallerWindow(m_cmdInfo); !caller.IsNull())
        batch.AttachCallerWindow(caller);

    m_pCmdLineDoc = nullptr;
    if (!ProcessShellCommand(m_cmdInfo)) {
        // A pipeline must not read success from a run that did nothing.
        batch.SetResultCode(E_INVALIDARG);
        EndAtStartup();
        return false;
    }
    // The last argument tells extract mode whether an archive was really opened from the command
    // line; without one it fails.
    if (RunBatchMode(m_cmdInfo, *m_document, m_pCmdLineDoc != nullptr)) {
        EndAtStartup();
        return false;
    }
    // Not marked as ended at start-up, so that ExitInstance returns the exit code StartInteractive
    // has set.
    if (!StartInteractive())
        return false;
    // From here on the user is at the program: messages must show again, and the caller's window
    // no longer owns them.
    batch.DetachCallerWindow();
    batch.SetSilent(false);
    return true;
}

bool CBoxmoorApp::CreateDocumentTemplate() {
    m_document = std::make_unique<CBoxmoorDoc>(AppDocumentServices());
    return true;
}

bool CBoxmoorApp::ProcessShellCommand(const CArchiveCommandLineInfo& info) {
    if (info.m_nShellCommand == CArchiveCommandLineInfo::ShellCommand::FileNew)
        return m_document->NewDocumentFile();
    if (!m_document->OpenDocumentFile(info.m_strFileName))
        return false;
    m_pCmdLineDoc = m_document.get();
    return true;
}

// The base class has no window to offer, so it says so and sets status 1; a derived class
// overrides this to go on.
bool CBoxmoorApp::StartInteractive() {
    PrintLine(LoadQString(res::StringId::IDS_NO_WINDOW_LINE));
    m_nFrameworkExitCode = 1;
    return false;
}

void CBoxmoorApp::EndAtStartup() {
    AppBatchState().SetEndedAtStartup(true);
}

int CBoxmoorApp::ExitInstance() {
    const BatchState& batch = AppBatchState();
    const HRESULT result = batch.ResultCode();
    // A recorded result outranks both the event loop's exit code and a normal end at start-up.
    if (result != S_OK) {
        if (!batch.Silent()) {
            // The unsigned 32-bit cast keeps a negative HRESULT to eight hex digits: E_FAIL prints
            // as 80004005.
            const QString code =
                QString::number(static_cast<std::uint32_t>(result), 16).rightJustified(8, u'0');
            PrintLine(FormatMessageText(LoadQString(res::StringId::IDS_RESULT_CODE_LINE), {code}));
        }
        return ExitStatusFromResult(result);
    }
    return batch.EndedAtStartup() ? 0 : m_nFrameworkExitCode;
}

} // namespace boxmoor
