/*
 * Checks the parsing of window ids and the lookup of X11 windows with no display set, with a
 * display nobody answers on, and with a real Xvfb server. The code under test finds its display
 * through environment variables, so the tests set these with ScopedEnv before calling it. The Xvfb
 * fixture keeps an X connection of its own, through which it creates and destroys the window that
 * NativeWindowExists is then asked about.
 */
#include "platform/NativeWindow.h"

#include "tests/platform/Fakes.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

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

// Text without a leading number gives 0, while letters after decimal digits are ignored, so 12abc
// gives 12. Hex digits count in either case: 0X1a is 1 * 16 + 10 = 26. Values too large for 64
// bits stop at the largest one instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowIdTest,
    ::testing::Values(IdCase{u"4194311", 4194311}, IdCase{u"0x400007", 0x400007},
                      IdCase{u"0X1a", 26}, IdCase{u"0xZZ", 0}, IdCase{u"0x", 0},
                      IdCase{u"window", 0}, IdCase{u"", 0}, IdCase{u"0", 0}, IdCase{u"12abc", 12},
                      IdCase{u" 42", 42}, IdCase{u"-5", -5}, IdCase{u"x10", 0},
                      IdCase{u"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
                      IdCase{u"0xFFFFFFFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max()}));

TEST(NativeWindowTest, WithoutAnXServerNoWindowIsFound) {
    test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    EXPECT_FALSE(NativeWindowExists(0x400007));
    // A display that no server answers on is the same.
    test::ScopedEnv deadDisplay("DISPLAY", QByteArray(":93517"));
    EXPECT_FALSE(NativeWindowExists(0x400007));
}

TEST(NativeWindowTest, ADisplayIsUsableOnlyWhereSomethingAnswers) {
    QTemporaryDir runtime;
    test::ScopedEnv noX("DISPLAY", QByteArray(":93517"));
    test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    test::ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray("wayland-test"));
    EXPECT_FALSE(DisplayUsable());

    // An ordinary file takes the place of the socket. Its presence in the runtime folder is all
    // that changes between the two checks.
    QFile socket(runtime.filePath(QStringLiteral("wayland-test")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    EXPECT_TRUE(DisplayUsable());
}

// A real X server, when the machine has one to start.
class NativeWindowOnXvfbTest : public ::testing::Test {
protected:
    // Each step needs the one before: the server starts, reports its display number, DISPLAY is
    // set from it, and then the connection is opened. gtest calls TearDown even after a skip or a
    // failure here.
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output, so it cannot clash with a display already in use.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("64x64x24")});
        ASSERT_TRUE(m_server.waitForStarted());
        // Output may arrive in pieces, so this waits for a complete line. The 10000 ms limit
        // applies to each wait, not to the loop as a whole.
        while (!m_server.canReadLine())
            ASSERT_TRUE(m_server.waitForReadyRead(10000)) << "Xvfb gave no display number";
        m_display = ":" + m_server.readLine().trimmed();
        m_env.emplace("DISPLAY", m_display);
        m_connection = XOpenDisplay(m_display.constData());
        ASSERT_NE(m_connection, nullptr);
    }
    void TearDown() override {
        // Null when SetUp stopped early. The connection is closed while the server still runs,
        // because Xlib's default handler for a broken connection ends the whole process.
        if (m_connection != nullptr)
            XCloseDisplay(m_connection);
        m_server.terminate();
        m_server.waitForFinished();
    }

    QProcess m_server;
    QByteArray m_display;
    // Optional because the display number is known only once SetUp has read it from the server.
    std::optional<test::ScopedEnv> m_env;
    Display* m_connection = nullptr;
};

TEST_F(NativeWindowOnXvfbTest, FindsAWindowThatExistsAndNotOneThatWasDestroyed) {
    const ::Window window =
        XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 10, 10, 0, 0, 0);
    // Xlib buffers requests. XSync sends them and waits until the server has handled them, so the
    // window exists before a lookup that is not given this connection. The window is never mapped:
    // existing is enough.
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
