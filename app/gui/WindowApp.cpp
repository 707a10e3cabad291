#include "app/gui/WindowApp.h"

#include "app/BatchMessages.h"
#include "app/gui/AboutDlg.h"
#include "app/gui/BusyLog.h"
#include "app/gui/PlatformChoice.h"
#include "app/gui/StateLog.h"
#include "app/gui/ViewWarnings.h"
#include "controls/BarStyle.h"
#include "document/BoxmoorDoc.h"
#include "platform/BatchState.h"
#include "platform/NativeWindow.h"
#include "platform/PlatformServices.h"
#include "platform/QtText.h"
#include "platform/Settings.h"
#include "platform/gui/GuiFolderBrowser.h"
#include "platform/gui/GuiMessageBox.h"
#include "progress/gui/ProgressDlg.h"
#include "resources/Commands.h"
#include "resources/Menus.h"
#include "views/ReplaceDlg.h"
#include "views/ShellIcons.h"
#include "views/WaitCursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <memory>

namespace boxmoor {

namespace {

// The display that answers, through a plugin Qt can load; Qt's own choice
// may be a display that does not answer or a plugin that is not installed.
// A platform the user names is left to Qt.
PlatformChoice ChooseThePlatform(int& argc, char** argv) {
    const DisplayAnswers answers = ProbeDisplays();
    if (!answers.Any())
        return ChoosePlatform(answers, {});
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return {true, {}, std::nullopt};
    return ChoosePlatform(answers, FindPlatformPluginsOfTheRun(argc, argv));
}

} // namespace

std::unique_ptr<QCoreApplication> MakeQtApplication(int& argc, char** argv, bool mayUseDisplay) {
    InstallFatalViewWarnings();
    if (mayUseDisplay) {
        const PlatformChoice choice = ChooseThePlatform(argc, argv);
        if (choice.usable) {
            if (!choice.platform.isEmpty())
                qputenv("QT_QPA_PLATFORM", choice.platform);
            auto application = std::make_unique<QApplication>(argc, argv);
            InstallBusyLog(*application);
            InstallStateLog(*application);
            return application;
        }
        if (choice.reason && DisplayNamed())
            PrintLine(LoadQString(*choice.reason));
    }
    ForgetDisplays();
    return std::make_unique<QCoreApplication>(argc, argv);
}

std::unique_ptr<CBoxmoorApp> MakeBoxmoorApp(QStringList arguments) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<CBoxmoorApp>(std::move(arguments),
                                             std::make_unique<CFileAssociations>());
    return std::make_unique<CBoxmoorWindowApp>(std::move(arguments),
                                               std::make_unique<CFileAssociations>());
}

CBoxmoorWindowApp::CBoxmoorWindowApp(QStringList arguments,
                                     std::unique_ptr<IFileAssociations> associations)
    : CBoxmoorApp(std::move(arguments), std::move(associations)) {}

CBoxmoorWindowApp::~CBoxmoorWindowApp() = default;

bool CBoxmoorWindowApp::InitInstance() {
    // Windows from now on: progress, messages, folders and the replace
    // question (the desktop launcher needs no window of its own).
    PlatformServices services;
    services.messageBoxes = std::make_unique<GuiMessageBoxService>();
    services.progressRunner = std::make_unique<ProgressDialogRunner>();
    services.folderBrowser = std::make_unique<GuiFolderBrowser>();
    services.replaceQuestion = std::make_unique<CReplaceQuestion>();
    InstallServices(std::move(services));
    // The flat look of the menus and bars, with the program's shortcut texts.
    QApplication::setStyle(new CBarStyle);
    InstallIconThemeFallback();
    QApplication::setWindowIcon(QIcon(ToQString(res::kProgramIconPath)));
    m_recentFiles.Read(AppSettings());
    return CBoxmoorApp::InitInstance();
}

bool CBoxmoorWindowApp::StartInteractive() {
    if (!GetDocument())
        return false;
    // The archive the command line opened heads the list, as one opened
    // from the File menu would.
    if (const CBoxmoorDoc* opened = GetCommandLineDocument())
        m_recentFiles.Add(opened->GetPathName());
    // Back or Next with nowhere to go, from the keys or the mouse's buttons.
    GetDocument()->SetBeepHandler([] { QApplication::beep(); });
    m_flow = std::make_unique<DocumentFlow>(*GetDocument(), m_recentFiles);
    m_frame = std::make_unique<CMainFrame>(*GetDocument(), *m_flow, AppSettings(), *this);
    m_signalEnding = std::make_unique<SignalEnding>([this] { m_frame->CloseWithoutQuestions(); });
    if (m_frame->StartsMaximized())
        m_frame->showMaximized();
    else
        m_frame->show();
    m_frame->UpdateCommands();
    return true;
}

int CBoxmoorWindowApp::ExitInstance() {
    // The frame keeps its placement as it goes.
    m_signalEnding.reset();
    m_frame.reset();
    // A run that failed leaves the stored list as it found it.
    if (AppBatchState().ResultCode() == S_OK)
        m_recentFiles.Write(AppSettings());
    AppSettings().Flush();
    const int status = CBoxmoorApp::ExitInstance();
    // The window services go before the QApplication does.
    InstallServices({});
    return status;
}

std::optional<CommandState> CBoxmoorWindowApp::QueryCommand(int id) {
    const int recent = id - res::ID_FILE_MRU_FILE1;
    if (recent >= 0 && recent < RecentFileList::kMaxEntries)
        return CommandState{recent < m_recentFiles.Entries().size(), std::nullopt};
    switch (id) {
    case res::ID_FILE_NEW:
    case res::ID_APP_EXIT:
    case res::ID_APP_ABOUT:
        return CommandState{true, std::nullopt};
    case res::ID_HELP_REGISTER_ASSOCIATIONS:
        return CommandState{FileAssociations() != nullptr, std::nullopt};
    default:
        return std::nullopt;
    }
}

void CBoxmoorWindowApp::RunCommand(int id) {
    const int recent = id - res::ID_FILE_MRU_FILE1;
    if (recent >= 0 && recent < m_recentFiles.Entries().size()) {
        const QString path = m_recentFiles.Entries()[recent];
        // A file that can no longer be read leaves the list.
        if (!m_flow->OpenDocument(path) && !QFileInfo(path).isReadable())
            m_recentFiles.Remove(recent);
        return;
    }
    switch (id) {
    case res::ID_FILE_NEW:
        m_flow->NewDocument();
        break;
    case res::ID_APP_EXIT:
        m_frame->close();
        break;
    case res::ID_APP_ABOUT: {
        CAboutDlg about(m_frame.get());
        about.exec();
        break;
    }
    case res::ID_HELP_REGISTER_ASSOCIATIONS:
        if (IFileAssociations* associations = FileAssociations()) {
            // The desktop's databases take a moment to rebuild.
            bool registered = false;
            {
                const WaitCursor wait;
                registered = associations->RegisterFileAssociations(true);
            }
            m_frame->ShowRegistration(registered);
        }
        break;
    default:
        break;
    }
}

} // namespace boxmoor
