/*
 * Checks how a display platform is picked for Qt and how the plugins for it are found. A table of
 * cases gives ChoosePlatform which displays answer and which plugins exist, and compares whether
 * Qt can start, on what platform, and the reason if not. A separate test builds plugin folders on
 * disk for FindPlatformPlugins.
 */
#include "app/gui/PlatformChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

// The two pairs run in opposite order: answers lists X first and Wayland second, plugins lists
// Wayland first and xcb second.
struct ChoiceCase {
    const char* name;
    DisplayAnswers answers;
    PlatformPlugins plugins;
    bool usable;
    const char* platform;
    std::optional<res::StringId> reason;
};

// A platform counts only if its display answers and its plugin is there; a reason is given only
// when neither platform qualifies.
const ChoiceCase kChoiceCases[] = {
    {"BothLeftToQt", {true, true}, {true, true}, true, "", std::nullopt},
    {"WaylandAlone", {false, true}, {true, true}, true, "wayland", std::nullopt},
    {"XAlone", {true, false}, {true, true}, true, "xcb", std::nullopt},
    {"XWhenTheWaylandPluginIsMissing", {true, true}, {false, true}, true, "xcb", std::nullopt},
    {"WaylandWhenTheXcbPluginIsMissing",
     {true, true},
     {true, false},
     true,
     "wayland",
     std::nullopt},
    {"NoWaylandPluginNoX",
     {false, true},
     {false, true},
     false,
     "",
     res::StringId::IDS_WAYLAND_PLUGIN_MISSING_LINE},
    {"NoXcbPluginNoWayland",
     {true, false},
     {true, false},
     false,
     "",
     res::StringId::IDS_XCB_PLUGIN_MISSING_LINE},
    {"NothingAnswers",
     {false, false},
     {true, true},
     false,
     "",
     res::StringId::IDS_DISPLAY_FALLBACK_LINE},
};

class PlatformChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PlatformChoiceTest, ChoosesAPlatformQtCanLoad) {
    const ChoiceCase& c = GetParam();
    const PlatformChoice choice = ChoosePlatform(c.answers, c.plugins);
    EXPECT_EQ(choice.usable, c.usable);
    EXPECT_EQ(choice.platform, QByteArray(c.platform));
    EXPECT_EQ(choice.reason, c.reason);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, PlatformChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlatformPluginsTest, FoundByFileInAnyPlatformsFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    for (const char* path : {"a/platforms", "b/platforms", "c/other"})
        ASSERT_TRUE(dir.mkpath(QString::fromUtf8(path)));
    // An empty file will do, since plugins are found by file name and not loaded.
    const auto touch = [&](const char* path) {
        QFile file(dir.filePath(QString::fromUtf8(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch("a/platforms/libqwayland-egl.so");
    // A decoy: the right file name, but in a folder not called platforms.
    touch("c/other/libqxcb.so");
    const PlatformPlugins some =
        FindPlatformPlugins({dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("c"))});
    EXPECT_TRUE(some.wayland);
    EXPECT_FALSE(some.xcb) << "only a platforms folder holds display plugins";
    touch("b/platforms/libqxcb.so");
    const PlatformPlugins all =
        FindPlatformPlugins({dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))});
    EXPECT_TRUE(all.wayland);
    EXPECT_TRUE(all.xcb);
    // With no folders to search, nothing is found.
    EXPECT_FALSE(FindPlatformPlugins({}).wayland);
}

} // namespace
} // namespace boxmoor
