/*
 * Keeps one set of user-facing services for the process and hands out references to them. An empty
 * slot is filled with its default on first request and keeps it until the next install.
 */
#include "platform/PlatformServices.h"

#include "platform/BatchState.h"
#include "platform/ConsoleUi.h"
#include "platform/Settings.h"

namespace boxmoor {
namespace {

PlatformServices& Current() {
    static PlatformServices services;
    return services;
}

template <typename Service, typename Fallback>
Service& OrFallback(std::unique_ptr<Service>& slot, Fallback makeFallback) {
    if (!slot)
        slot = makeFallback();
    return *slot;
}

} // namespace

// The move destroys the services held so far, so references handed out earlier, apart from the
// silent-run console ones, are dead afterwards.
void InstallServices(PlatformServices services) {
    Current() = std::move(services);
}

IMessageBoxService& MessageBoxes() {
    // Kept apart from the slot, so a silent run leaves the installed service in place for when
    // silence ends.
    static ConsoleMessageBoxService console;
    return AppBatchState().Silent() ? console : OrFallback(Current().messageBoxes, [] {
        return std::make_unique<ConsoleMessageBoxService>();
    });
}

IProgressRunner& ProgressRunner() {
    static ConsoleProgressRunner console;
    return AppBatchState().Silent() ? console : OrFallback(Current().progressRunner, [] {
        return std::make_unique<ConsoleProgressRunner>();
    });
}

IFolderBrowser& FolderBrowser() {
    return OrFallback(Current().folderBrowser,
                      [] { return std::make_unique<ConsoleFolderBrowser>(); });
}

IReplaceQuestion& ReplaceQuestion() {
    return OrFallback(Current().replaceQuestion,
                      [] { return std::make_unique<ConsoleReplaceQuestion>(); });
}

IFileLauncher& FileLauncher() {
    static ProcessDesktopCommands commands;
    return OrFallback(Current().fileLauncher, [] {
        return std::make_unique<DesktopFileLauncher>(commands, &AppSettings());
    });
}

} // namespace boxmoor
