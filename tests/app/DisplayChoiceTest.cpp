#include "BatchRunFixture.h"
#include "tests/platform/FakeDisplay.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>

namespace boxmoor::test {
namespace {

const QString kFallbackLine =
    QStringLiteral("boxmoor: the display does not answer; working on the console.\n");

enum class Display { Wayland, X };

struct DisplayCase {
    const char* name;
    Display display;
    DisplayPeer peer;
};

const DisplayCase kDisplayCases[] = {
    {"WaylandSaysNothing", Display::Wayland, DisplayPeer::SaysNothing},
    {"WaylandClosesAtOnce", Display::Wayland, DisplayPeer::ClosesAtOnce},
    {"WaylandNobodyListens", Display::Wayland, DisplayPeer::NobodyListens},
    {"XSaysNothing", Display::X, DisplayPeer::SaysNothing},
    {"XClosesAtOnce", Display::X, DisplayPeer::ClosesAtOnce},
    {"XNobodyListens", Display::X, DisplayPeer::NobodyListens},
};

// A build and an extraction beside a display that does not answer, as from
// a terminal of a desktop that died. Qt is left to choose its platform as
// it would there.
class DisplayChoiceTest : public BatchRunFixture,
                          public ::testing::WithParamInterface<std::tuple<DisplayCase, bool>> {
protected:
    void SetUp() override {
        BatchRunFixture::SetUp();
        const DisplayCase& c = std::get<0>(GetParam());
        m_environment[QStringLiteral("QT_QPA_PLATFORM")] = std::nullopt;
        // A desktop of its own: every start registers the program, and the
        // desktop's tools it runs would ask the display for a session bus.
        m_environment[QStringLiteral("XDG_DATA_HOME")] = Data(QStringLiteral("share"));
        m_environment[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] = std::nullopt;
        if (c.display == Display::Wayland) {
            const QString runtime = Data(QStringLiteral("run"));
            ASSERT_TRUE(QDir().mkpath(runtime));
            m_server = std::make_unique<FakeDisplay>(
                c.peer, (runtime + QStringLiteral("/wayland-0")).toStdString(), false);
            m_environment[QStringLiteral("XDG_RUNTIME_DIR")] = runtime;
            m_environment[QStringLiteral("WAYLAND_DISPLAY")] = QStringLiteral("wayland-0");
            m_environment[QStringLiteral("XDG_SESSION_TYPE")] = QStringLiteral("wayland");
        } else {
            // An abstract name: nothing is written outside the test's folder.
            const int number = FakeDisplay::FreeXDisplayNumber();
            m_server = std::make_unique<FakeDisplay>(
                c.peer, "/tmp/.X11-unix/X" + std::to_string(number), true);
            m_environment[QStringLiteral("DISPLAY")] = u':' + QString::number(number);
        }
        ASSERT_TRUE(m_server->Ready());
    }

    std::unique_ptr<FakeDisplay> m_server;
};

TEST_P(DisplayChoiceTest, BatchRunsWorkOnTheConsole) {
    const bool silent = std::get<1>(GetParam());
    WriteSampleTree();
    QStringList build{QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))};
    const QString out = Data(QStringLiteral("out"));
    QStringList extract{QStringLiteral("-Decompress"), out, Data(QStringLiteral("build.Arch00"))};
    if (silent) {
        build << QStringLiteral("-Silent");
        extract << QStringLiteral("-Silent");
    }
    // The program without windows never looks for a display.
    const bool saysSo = !silent && BOXMOOR_OPENS_WINDOWS;
    for (const QStringList& args : {build, extract}) {
        const RunResult run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, saysSo ? kFallbackLine : QString());
    }
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());
    // Not silent, only the program's own probe may ask, once per run.
    EXPECT_LE(m_server->Connections(), silent || !BOXMOOR_OPENS_WINDOWS ? 0 : 2)
        << "the display was asked by more than the probe";
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayChoiceTest,
                         ::testing::Combine(::testing::ValuesIn(kDisplayCases), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_Silent" : "");
                         });

const QString kNoWindowLine =
    QStringLiteral("boxmoor: the window cannot be opened here.  Run with -Decompress or -Config "
                   "to work without one; -h lists the switches.\n");

// The window program started from a terminal of a Wayland session, Qt left
// to choose its platform: it must say why no window opens and fail, never
// abort inside Qt.
class WindowStartTest : public BatchRunFixture {
protected:
    void SetUp() override {
        BatchRunFixture::SetUp();
        m_runtime = Data(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(m_runtime));
        m_environment[QStringLiteral("QT_QPA_PLATFORM")] = std::nullopt;
        m_environment[QStringLiteral("XDG_DATA_HOME")] = Data(QStringLiteral("share"));
        m_environment[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] = std::nullopt;
        m_environment[QStringLiteral("XDG_RUNTIME_DIR")] = m_runtime;
        m_environment[QStringLiteral("WAYLAND_DISPLAY")] = QStringLiteral("wayland-0");
        m_environment[QStringLiteral("XDG_SESSION_TYPE")] = QStringLiteral("wayland");
    }

    void ServeWayland(DisplayPeer peer) {
        m_server = std::make_unique<FakeDisplay>(
            peer, (m_runtime + QStringLiteral("/wayland-0")).toStdString(), false,
            FakeDisplay::WaylandSyncReply(), 12);
        ASSERT_TRUE(m_server->Ready());
    }

    // A copy of the binary beside a qt.conf whose plugin folder is empty:
    // an installation without any of Qt's display plugins.
    void RunWithoutPlatformPlugins() {
        const QString bin = Data(QStringLiteral("bin"));
        const QString plugins = Data(QStringLiteral("plugins"));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(plugins + QStringLiteral("/platforms")));
        m_program = bin + QStringLiteral("/boxmoor");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BOXMOOR_BINARY), m_program));
        WriteFile(QStringLiteral("bin/qt.conf"), "[Paths]\nPlugins=" + plugins.toUtf8() + '\n');
    }

    QString m_runtime;
    std::unique_ptr<FakeDisplay> m_server;
};

TEST_F(WindowStartTest, DeadWaylandSocketSaysSoAndFails) {
    ServeWayland(DisplayPeer::NobodyListens);
    const RunResult run = Run({});
    EXPECT_EQ(run.exitCode, 1) << "-1 is a crash: " << run.err.toStdString();
    EXPECT_EQ(run.err, (BOXMOOR_OPENS_WINDOWS ? kFallbackLine : QString()) + kNoWindowLine);
}

TEST_F(WindowStartTest, MissingWaylandPluginNamesThePackageAndFails) {
    ServeWayland(DisplayPeer::Answers);
    RunWithoutPlatformPlugins();
    const RunResult run = Run({});
    EXPECT_EQ(run.exitCode, 1) << "-1 is a crash: " << run.err.toStdString();
    if (BOXMOOR_OPENS_WINDOWS) {
        EXPECT_TRUE(run.err.contains(QStringLiteral("qt6-wayland"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(kNoWindowLine)) << run.err.toStdString();
    } else {
        EXPECT_EQ(run.err, kNoWindowLine);
    }
}

} // namespace
} // namespace boxmoor::test
