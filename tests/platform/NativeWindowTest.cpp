/*
 * Tests how window ids are read from text and how displays and windows are looked up. The probes
 * run against fake servers, one per kind of peer, and against a real compositor or X server where
 * one is installed; otherwise those tests are skipped. Display names reach the lookup through
 * environment variables, which ScopedEnv sets and puts back. As these belong to the whole process,
 * tests that change them cannot run side by side in it.
 */
#include "platform/NativeWindow.h"

#include "platform/DisplayProbe.h"
#include "tests/platform/FakeDisplay.h"
#include "tests/platform/Fakes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include <X11/Xlib.h>

namespace boxmoor {
namespace {

struct IdCase {
    const char16_t* text;
    std::int64_t id;
};

class ParseWindowIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(ParseWindowIdTest, ReadsDecimalAndZeroXHex) {
    EXPECT_EQ(ParseWindowId(QStringView(GetParam().text)), GetParam().id);
}

// Digits count up to the first character that does not fit, so 12abc gives 12, and 0X1a gives 1 *
// 16 + 10 = 26. Text without a leading number gives 0, the same as a written 0. Values too large
// for 64 bits stop at the maximum instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowIdTest,
    ::testing::Values(IdCase{u"4194311", 4194311}, IdCase{u"0x400007", 0x400007},
                      IdCase{u"0X1a", 26}, IdCase{u"0xZZ", 0}, IdCase{u"0x", 0},
                      IdCase{u"window", 0}, IdCase{u"", 0}, IdCase{u"0", 0}, IdCase{u"12abc", 12},
                      IdCase{u" 42", 42}, IdCase{u"-5", -5}, IdCase{u"x10", 0},
                      IdCase{u"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
                      IdCase{u"0xFFFFFFFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max()}));

// The second ScopedEnv remembers the variable as unset by the first. They are destroyed in reverse
// order, so the value from before the test comes back last.
TEST(NativeWindowTest, WithoutAnXServerNoWindowIsFound) {
    test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    EXPECT_FALSE(NativeWindowExists(0x400007));
    // A display that no server answers on is the same.
    test::ScopedEnv deadDisplay("DISPLAY", QByteArray(":93517"));
    EXPECT_FALSE(NativeWindowExists(0x400007));
}

// answers is what the probe should report for the peer; name becomes the end of the test's name,
// so it has to be unique within a list and made of letters, digits or underscores.
struct PeerCase {
    const char* name;
    test::DisplayPeer peer;
    bool answers;
};

using test::DisplayPeer;
const PeerCase kPeerCases[] = {
    {"NoSocket", DisplayPeer::NoSocket, false},
    {"PlainFile", DisplayPeer::PlainFile, false},
    {"NobodyListens", DisplayPeer::NobodyListens, false},
    {"SaysNothing", DisplayPeer::SaysNothing, false},
    {"ClosesAtOnce", DisplayPeer::ClosesAtOnce, false},
    {"Answers", DisplayPeer::Answers, true},
};

// Keeps the silent peer's cases quick, as they have nothing but the timeout to end them; each of
// these tests probes more than once.
constexpr std::chrono::milliseconds kShortTimeout{200};

// X sockets here are abstract names, so no plain file can stand in for one.
const PeerCase kXPeerCases[] = {
    {"NoSocket", DisplayPeer::NoSocket, false},
    {"NobodyListens", DisplayPeer::NobodyListens, false},
    {"SaysNothing", DisplayPeer::SaysNothing, false},
    {"ClosesAtOnce", DisplayPeer::ClosesAtOnce, false},
    {"Answers", DisplayPeer::Answers, true},
};

class WaylandProbeTest : public ::testing::TestWithParam<PeerCase> {};
class XProbeTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(WaylandProbeTest, AWaylandSocketCountsOnlyWhenTheCompositorAnswers) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The fake replies after 12 bytes, the length of a wl_display.sync request: 8 bytes of header
    // and 4 for the new callback's id. Only the Answers peer uses the reply and this size.
    const test::FakeDisplay server(GetParam().peer,
                                   runtime.filePath(QStringLiteral("wayland-test")).toStdString(),
                                   false, test::FakeDisplay::WaylandSyncReply(), 12);
    // Without this check, a server that failed to start would pass as a peer that does not answer.
    ASSERT_TRUE(server.Ready());
    EXPECT_EQ(
        WaylandDisplayAnswers("wayland-test", QFile::encodeName(runtime.path()), kShortTimeout),
        GetParam().answers);
    // An absolute name needs no runtime folder.
    EXPECT_EQ(
        WaylandDisplayAnswers(QFile::encodeName(runtime.filePath(QStringLiteral("wayland-test"))),
                              {}, kShortTimeout),
        GetParam().answers);
}

TEST_P(XProbeTest, AnXSocketCountsOnlyWhenTheServerAnswers) {
    const int number = test::FakeDisplay::FreeXDisplayNumber();
    // The 12 bytes are the fixed part of an X client's first request. The name looks like a path
    // but is bound as an abstract one, so no file is made in /tmp.
    const test::FakeDisplay server(GetParam().peer, "/tmp/.X11-unix/X" + std::to_string(number),
                                   true, test::FakeDisplay::XSuccessReply(), 12);
    ASSERT_TRUE(server.Ready());
    // For display 3045 these are :3045, :3045.0 and unix:3045; all three have to lead to the same
    // socket.
    for (const char* form : {":%1", ":%1.0", "unix:%1"}) {
        const QByteArray display = QString::fromUtf8(form).arg(number).toUtf8();
        EXPECT_EQ(XDisplayAnswers(display, kShortTimeout), GetParam().answers)
            << display.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, WaylandProbeTest, ::testing::ValuesIn(kPeerCases),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(Peers, XProbeTest, ::testing::ValuesIn(kXPeerCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DisplayProbeTest, NamesOfNoKnownFormDoNotAnswer) {
    for (const char* display : {"", "nonsense", ":x", ":-1", "/tmp/launch/org.x:0"})
        EXPECT_FALSE(XDisplayAnswers(display, kShortTimeout)) << display;
    // A relative socket name means nothing without a runtime folder to look in.
    EXPECT_FALSE(WaylandDisplayAnswers("relative", {}, kShortTimeout));
}

// Both displays named, neither answering: no display, and no wait beyond
// the two probes.
TEST(NativeWindowTest, DisplaysThatSayNothingAreNotUsable) {
    QTemporaryDir runtime;
    const int number = test::FakeDisplay::FreeXDisplayNumber();
    const test::FakeDisplay x(DisplayPeer::SaysNothing, "/tmp/.X11-unix/X" + std::to_string(number),
                              true);
    const test::FakeDisplay wayland(DisplayPeer::SaysNothing,
                                    runtime.filePath(QStringLiteral("wayland-0")).toStdString(),
                                    false);
    ASSERT_TRUE(x.Ready() && wayland.Ready());
    // The variables are set after both servers are up and, being declared later, are restored
    // before the servers stop.
    test::ScopedEnv display("DISPLAY", QByteArray(":") + QByteArray::number(number));
    test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    test::ScopedEnv waylandDisplay("WAYLAND_DISPLAY", QByteArray("wayland-0"));
    // A display counts as named once the variables say so; whether anyone answers is for
    // ProbeDisplays to find out.
    EXPECT_TRUE(DisplayNamed());
    const DisplayAnswers answers = ProbeDisplays();
    EXPECT_FALSE(answers.x);
    EXPECT_FALSE(answers.wayland);
    EXPECT_FALSE(NativeWindowExists(0x400007));
}

// A real compositor, when the machine has one to start.
TEST(NativeWindowTest, ARealWaylandCompositorAnswers) {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        GTEST_SKIP() << "weston is not installed";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // A runtime folder has to belong to its user alone, with access mode 0700.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess compositor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    compositor.setProcessEnvironment(env);
    compositor.start(weston,
                     {QStringLiteral("--backend=headless-backend.so"),
                      QStringLiteral("--socket=wayland-probe"), QStringLiteral("--no-config")});
    ASSERT_TRUE(compositor.waitForStarted());
    const QString socket = runtime.filePath(QStringLiteral("wayland-probe"));
    // waitForFinished serves as both the pause and the check: it returns false after 50 ms if
    // weston still runs, and true if it ended, which fails the test instead of looping forever.
    while (!QFileInfo::exists(socket))
        ASSERT_FALSE(compositor.waitForFinished(50)) << "weston ended before it listened";
    EXPECT_TRUE(WaylandDisplayAnswers("wayland-probe", QFile::encodeName(runtime.path()),
                                      std::chrono::seconds(5)));
    compositor.terminate();
    compositor.waitForFinished();
}

// A real X server, when the machine has one to start.
class NativeWindowOnXvfbTest : public ::testing::Test {
protected:
    // With -displayfd 1 the server picks a free display itself and prints the number on its
    // standard output once it is ready, so no number has to be guessed.
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("64x64x24")});
        ASSERT_TRUE(m_server.waitForStarted());
        // Output may arrive in pieces, so only a whole line is read; 99 and a line end become :99.
        while (!m_server.canReadLine())
            ASSERT_TRUE(m_server.waitForReadyRead(10000)) << "Xvfb gave no display number";
        m_display = ":" + m_server.readLine().trimmed();
        m_env.emplace("DISPLAY", m_display);
        m_connection = XOpenDisplay(m_display.constData());
        ASSERT_NE(m_connection, nullptr);
    }
    // This also runs after SetUp has skipped or failed, when there may be no connection to close.
    void TearDown() override {
        if (m_connection != nullptr)
            XCloseDisplay(m_connection);
        m_server.terminate();
        m_server.waitForFinished();
    }

    QProcess m_server;
    QByteArray m_display;
    // Optional because the display's name is known only once the server has printed it; DISPLAY is
    // restored when the fixture is destroyed, after TearDown.
    std::optional<test::ScopedEnv> m_env;
    Display* m_connection = nullptr;
};

TEST_F(NativeWindowOnXvfbTest, FindsAWindowThatExistsAndNotOneThatWasDestroyed) {
    const ::Window window =
        XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 10, 10, 0, 0, 0);
    // Xlib queues requests; XSync sends them and waits until the server has handled them, so the
    // window surely exists before the lookup. The destruction below needs the same.
    XSync(m_connection, False);
    const auto id = static_cast<std::int64_t>(window);
    EXPECT_TRUE(NativeWindowExists(id));
    EXPECT_TRUE(DisplayUsable());
    // Only the low 32 bits would reach the server: such an id names no window.
    EXPECT_FALSE(NativeWindowExists(id | (std::int64_t{1} << 32)));

    XDestroyWindow(m_connection, window);
    XSync(m_connection, False);
    // The server answers BadWindow; the lookup must survive it.
    EXPECT_FALSE(NativeWindowExists(id));
    EXPECT_FALSE(NativeWindowExists(0));
}

} // namespace
} // namespace boxmoor
