#pragma once

#include "app/BoxmoorApp.h"
#include "app/gui/DocumentFlow.h"
#include "app/gui/MainFrame.h"
#include "app/gui/RecentFileList.h"
#include "app/gui/SignalEnding.h"
#include "platform/CommandRouter.h"

#include <QCoreApplication>

#include <memory>

namespace boxmoor {

// The Qt application object of the run, made before anything else: a
// QApplication when the run may use a display and one answers, so that
// windows can open; a QCoreApplication otherwise, which serves the batch
// modes on the console (said on stderr when a display was named but does
// not answer).
std::unique_ptr<QCoreApplication> MakeQtApplication(int& argc, char** argv, bool mayUseDisplay);

// The application object that fits the Qt one: the window program's when
// windows can open, the console one otherwise.
std::unique_ptr<CBoxmoorApp> MakeBoxmoorApp(QStringList arguments);

// The application as a window program: the batch start-up of CBoxmoorApp,
// and around it the window services, the settings and recent files, and the
// main frame when the run goes on interactively. It handles the commands that
// come after the frame on the route: New, Exit, About and the recent files.
class CBoxmoorWindowApp : public CBoxmoorApp, public ICommandTarget {
public:
    // `associations`: as for CBoxmoorApp; without them the Help menu's
    // Register File Associations is disabled.
    CBoxmoorWindowApp(QStringList arguments, std::unique_ptr<IFileAssociations> associations);
    ~CBoxmoorWindowApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    CMainFrame* MainFrame() const { return m_frame.get(); }

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    bool StartInteractive() override;

private:
    RecentFileList m_recentFiles;
    std::unique_ptr<DocumentFlow> m_flow;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<SignalEnding> m_signalEnding;
};

} // namespace boxmoor
