/*
 * Fills the document's service table with the platform accessors themselves, uncalled
 * (AppBatchState, not AppBatchState()), so that a service is looked up when the document asks for
 * it.
 */
#include "app/AppDocumentServices.h"

#include "platform/BatchState.h"
#include "platform/PlatformServices.h"
#include "platform/Settings.h"
#include "platform/TempFolder.h"

namespace boxmoor {

DocumentServices AppDocumentServices() {
    return {
        .messageBoxes = MessageBoxes,
        .progressRunner = ProgressRunner,
        .replaceQuestion = ReplaceQuestion,
        .folderBrowser = FolderBrowser,
        .fileLauncher = FileLauncher,
        .batch = AppBatchState,
        .settings = AppSettings,
        .mainWindow = MainWindow,
        .tempFolder = AppTempFolderPath,
    };
}

} // namespace boxmoor
