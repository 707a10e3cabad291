/*
 * Settles which display platform to ask Qt for before the window program starts. The plugin files
 * found in the library folders are weighed against the displays that answered, and a platform
 * counts only when it has both.
 */
#include "app/gui/PlatformChoice.h"

#include <QCoreApplication>
#include <QDir>

namespace boxmoor {

namespace {

bool HasPlugin(const QStringList& libraryPaths, const QString& pattern) {
    for (const QString& path : libraryPaths) {
        const QDir platforms(QDir(path).filePath(QStringLiteral("platforms")));
        if (!platforms.entryList({pattern}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

PlatformPlugins FindPlatformPlugins(const QStringList& libraryPaths) {
    return {HasPlugin(libraryPaths, QStringLiteral("libqwayland*.so")),
            HasPlugin(libraryPaths, QStringLiteral("libqxcb.so"))};
}

PlatformPlugins FindPlatformPluginsOfTheRun(int& argc, char** argv) {
    // Exists only to work out the library paths and is gone on return, since a process may have
    // just one application object at a time.
    const QCoreApplication look(argc, argv);
    return FindPlatformPlugins(QCoreApplication::libraryPaths());
}

PlatformChoice ChoosePlatform(const DisplayAnswers& answers, const PlatformPlugins& plugins) {
    const bool wayland = answers.wayland && plugins.wayland;
    const bool x = answers.x && plugins.xcb;
    if (wayland && x)
        return {true, {}, std::nullopt};
    if (wayland)
        return {true, QByteArrayLiteral("wayland"), std::nullopt};
    if (x)
        return {true, QByteArrayLiteral("xcb"), std::nullopt};
    // Nothing is usable from here on. If Wayland answers but only the xcb plugin is there and no X
    // display answers, the missing Wayland plugin is the reason given.
    if (answers.wayland)
        return {false, {}, res::StringId::IDS_WAYLAND_PLUGIN_MISSING_LINE};
    if (answers.x)
        return {false, {}, res::StringId::IDS_XCB_PLUGIN_MISSING_LINE};
    return {false, {}, res::StringId::IDS_DISPLAY_FALLBACK_LINE};
}

} // namespace boxmoor
