#pragma once

#include "platform/FileLauncher.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "platform/ProgressRunner.h"
#include "platform/ReplaceQuestion.h"

#include <memory>

namespace boxmoor {

// The implementations the program talks to the user through. Start-up picks
// them once: the window ones when a display is usable (DisplayUsable), else
// the console ones. Until then, and for any member left empty, the console
// ones serve.
struct PlatformServices {
    std::unique_ptr<IMessageBoxService> messageBoxes;
    std::unique_ptr<IProgressRunner> progressRunner;
    std::unique_ptr<IFolderBrowser> folderBrowser;
    std::unique_ptr<IReplaceQuestion> replaceQuestion;
    std::unique_ptr<IFileLauncher> fileLauncher;
};

// Replaces the services in use; call on the UI thread while no operation
// runs. Window implementations must be replaced (InstallServices({}) brings
// back the console ones) before the QApplication is destroyed.
void InstallServices(PlatformServices services);

// While the application is silent no window may appear: message boxes and
// progress then go to the console ones (which print nothing of the progress
// and only the boxes a silent run still shows), whatever is installed.
IMessageBoxService& MessageBoxes();
IProgressRunner& ProgressRunner();
IFolderBrowser& FolderBrowser();
IReplaceQuestion& ReplaceQuestion();
IFileLauncher& FileLauncher();

} // namespace boxmoor
