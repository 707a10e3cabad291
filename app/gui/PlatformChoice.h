#pragma once

#include "platform/NativeWindow.h"
#include "resources/Strings.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace boxmoor {

// Which of Qt's display plugins can be loaded. Qt aborts the program when
// the plugin it picks is missing, so the run looks before it lets Qt pick.
struct PlatformPlugins {
    bool wayland = false;
    bool xcb = false;
};

// The plugins found in the platforms folder below any of the library paths.
PlatformPlugins FindPlatformPlugins(const QStringList& libraryPaths);

// The plugins Qt itself would find for this program: the library paths of
// an application object made for the look alone (they include the folder of
// the binary and what a qt.conf beside it names).
PlatformPlugins FindPlatformPluginsOfTheRun(int& argc, char** argv);

// How the window program reaches a display: the platform to ask Qt for
// (empty: Qt's own choice, both are usable), or none with the line that says
// why.
struct PlatformChoice {
    bool usable = false;
    QByteArray platform;
    std::optional<res::StringId> reason;
};

PlatformChoice ChoosePlatform(const DisplayAnswers& answers, const PlatformPlugins& plugins);

} // namespace boxmoor
