/*
 * Drives progress reports through the two sinks and through the console. The first group attaches
 * a fake surface to a context and calls the sinks on the test's own thread, then reads what
 * arrived from the surface. The second group installs empty services, so that RunProgressDialog
 * shows its progress on stderr, and points stderr at a pseudo terminal or a temporary file to see
 * whether anything is written. The silent flag and the installed services are shared by the whole
 * process, so a test that sets the flag must see it put back.
 */
#include "progress/ProgressSinks.h"

#include "platform/BatchState.h"
#include "platform/ConsoleUi.h"
#include "progress/ProgressOperation.h"
#include "tests/platform/Fakes.h"
#include "tests/platform/UiThreadCalls.h"
#include "tests/progress/FakeSurface.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace boxmoor {
namespace {

using test::FakeSurface;

class ProgressSinksTest : public ::testing::Test {
protected:
    ProgressSinksTest() { m_context.Attach(&m_surface); }
    // Runs even when a failed ASSERT has left the test early, so the silent flag cannot leak into
    // the next one.
    ~ProgressSinksTest() override { AppBatchState().SetSilent(false); }

    // Declared before the context so that it is destroyed after it, as the context is attached to
    // it by pointer.
    FakeSurface m_surface;
    CProgressContext m_context;
};

TEST_F(ProgressSinksTest, TheOneBarSinkHasNoSecondLineOrBar) {
    CProgressDlgSink sink(&m_context);
    EXPECT_EQ(sink.SetTitle(u"Import"), S_OK);
    EXPECT_EQ(sink.SetStatus(u"Imporing: /data/a.txt"), S_OK);
    EXPECT_EQ(sink.SetRange(0, 7), S_OK);
    EXPECT_EQ(sink.SetPos(3), S_OK);
    // Calls for the second line and bar are refused with E_NOTIMPL and must leave no trace in the
    // surface. The checks at the end use contains, which creates no entries of its own.
    EXPECT_EQ(sink.SetSubStatus(u"Copying..."), E_NOTIMPL);
    EXPECT_EQ(sink.SetSubRange(0, 100), E_NOTIMPL);
    EXPECT_EQ(sink.SetSubPos(50), E_NOTIMPL);

    EXPECT_EQ(m_surface.title, QStringLiteral("Boxmoor - Import"));
    EXPECT_EQ(m_surface.texts[ProgressControl::StatusText],
              QStringLiteral("Imporing: /data/a.txt"));
    // SetRange and SetPos land on Bar here, while the same calls on the two-bar sink go to
    // MainBar.
    EXPECT_EQ(m_surface.ranges[ProgressControl::Bar], std::make_pair(0, 7));
    EXPECT_EQ(m_surface.positions[ProgressControl::Bar], 3);
    EXPECT_FALSE(m_surface.texts.contains(ProgressControl::SubStatusText));
    EXPECT_FALSE(m_surface.ranges.contains(ProgressControl::SubBar));
    EXPECT_FALSE(m_surface.ranges.contains(ProgressControl::MainBar));
}

TEST_F(ProgressSinksTest, TheTwoBarSinkDrivesBothLinesAndBars) {
    m_surface.parentVisible = true;
    CProgressExDlgSink sink(&m_context);
    EXPECT_EQ(sink.SetTitle(u"Save"), S_OK);
    EXPECT_EQ(sink.SetStatus(u"Packing: \\Sounds\\Wind.wav"), S_OK);
    EXPECT_EQ(sink.SetSubStatus(u"Compressing..."), S_OK);
    // A negative low end and large values must pass through unscaled. The span here is
    // 2,000,000,005, which still fits in 32 signed bits.
    EXPECT_EQ(sink.SetRange(-5, 2000000000), S_OK);
    EXPECT_EQ(sink.SetPos(1999999999), S_OK);
    EXPECT_EQ(sink.SetSubRange(0, 100), S_OK);
    EXPECT_EQ(sink.SetSubPos(42), S_OK);

    EXPECT_EQ(m_surface.title, QStringLiteral("Save"));
    EXPECT_EQ(m_surface.texts[ProgressControl::StatusText],
              QStringLiteral("Packing: \\Sounds\\Wind.wav"));
    EXPECT_EQ(m_surface.texts[ProgressControl::SubStatusText], QStringLiteral("Compressing..."));
    EXPECT_EQ(m_surface.ranges[ProgressControl::MainBar], std::make_pair(-5, 2000000000));
    EXPECT_EQ(m_surface.positions[ProgressControl::MainBar], 1999999999);
    EXPECT_EQ(m_surface.ranges[ProgressControl::SubBar], std::make_pair(0, 100));
    EXPECT_EQ(m_surface.positions[ProgressControl::SubBar], 42);
    EXPECT_FALSE(m_surface.ranges.contains(ProgressControl::Bar));
}

TEST_F(ProgressSinksTest, AMessageIsOwnedByTheWindowAndGivesTheButtonPressed) {
    test::ScopedMessageBoxes boxes(IDOK);
    QObject dialog;
    m_surface.owner = WindowRef::FromWidget(&dialog);
    CProgressExDlgSink sink(&m_context);
    // Not a button's value, so the IDOK found below must have been written by ShowMessage.
    std::int32_t answer = -1;
    EXPECT_EQ(sink.ShowMessage(u"Failed to create the file.", u"File Create Failed", 16, &answer),
              S_OK);
    EXPECT_EQ(answer, IDOK);
    // A caller that does not care about the answer may pass null; the box is shown all the same.
    EXPECT_EQ(sink.ShowMessage(u"again", u"File Open Failed", 16, nullptr), S_OK);

    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(boxes->boxes[0].owner.Widget(), &dialog);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Failed to create the file."));
    EXPECT_EQ(boxes->boxes[0].caption, QStringLiteral("File Create Failed"));
    EXPECT_EQ(boxes->boxes[0].type, 16u);
}

TEST_F(ProgressSinksTest, WithTheWindowClosedTheMainWindowOwnsTheMessage) {
    test::ScopedMessageBoxes boxes(IDOK);
    QObject mainWindow;
    SetMainWindow(&mainWindow);
    m_context.Attach(nullptr);
    CProgressDlgSink sink(&m_context);
    EXPECT_EQ(sink.ShowMessage(u"t", u"c", 16, nullptr), S_OK);
    // Put back before the ASSERT, which may leave the test: mainWindow is a local, and the global
    // pointer would outlast it.
    SetMainWindow(nullptr);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].owner.Widget(), &mainWindow);
}

TEST_F(ProgressSinksTest, ASilentRunShowsNoMessageAndGivesNoAnswer) {
    test::ScopedMessageBoxes boxes(IDOK);
    AppBatchState().SetSilent(true);
    CProgressDlgSink oneBar(&m_context);
    CProgressExDlgSink twoBars(&m_context);
    for (IArchiveProgressSink* sink : {static_cast<IArchiveProgressSink*>(&oneBar),
                                       static_cast<IArchiveProgressSink*>(&twoBars)}) {
        std::int32_t answer = -1;
        // S_FALSE is still a success code, so a caller that tests only for failure carries on. It
        // takes a check for S_FALSE itself to learn that the answer was not written and still
        // holds its old value, here -1.
        EXPECT_EQ(sink->ShowMessage(u"t", u"c", 16, &answer), S_FALSE);
        EXPECT_EQ(answer, -1);
    }
    EXPECT_TRUE(boxes->boxes.empty());
}

HRESULT ReportAndFail(CProgressContext& context) {
    CProgressExDlgSink sink(&context);
    sink.SetStatus(u"Extracting: \\a.txt");
    sink.SetSubPos(100);
    return E_INVALIDARG;
}

// Points stderr at another file for one scope.
class ScopedStderr {
public:
    // Works on the descriptor, so it catches stdio output and direct writes alike. dup keeps the
    // former target open under another number, which the destructor copies back and then closes.
    explicit ScopedStderr(int fd) : m_saved(dup(STDERR_FILENO)) { dup2(fd, STDERR_FILENO); }
    ~ScopedStderr() {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    ScopedStderr(const ScopedStderr&) = delete;
    ScopedStderr& operator=(const ScopedStderr&) = delete;

private:
    int m_saved;
};

// Gives what is already waiting in the descriptor, so whoever writes to it must be done before the
// call.
std::string ReadAvailable(int fd) {
    std::string text;
    char buffer[4096];
    // With nothing left, a blocking read on an open terminal would wait forever; a non-blocking
    // one fails with -1, which ends the loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

HRESULT ReportSlowly(CProgressContext& context) {
    CProgressExDlgSink sink(&context);
    QThread::msleep(150); // past the redraw interval, so this report is drawn
    sink.SetStatus(u"Extracting: \\Sounds\\Wind.wav");
    return S_OK;
}

TEST(ConsoleProgressRunnerTest, RunsTheWorkAndEndsWithItsResult) {
    InstallServices({});
    EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportAndFail, nullptr, WindowRef()),
              E_INVALIDARG);
    EXPECT_EQ(RunProgressDialog(ProgressKind::OneBar, nullptr, nullptr, WindowRef()), S_OK);
}

struct InterruptedWork {
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> sawStop = false;
};

HRESULT InterruptThenWaitForCancel(InterruptedWork& work) {
    // By default SIGINT would end the test process, so the run must have its own handler in place
    // before the work starts.
    std::raise(SIGINT);
    // Gives up after 5,000 sleeps of 1 ms, at least five seconds, so a cancel that never comes
    // shows as a false sawStop and not as a hang.
    for (int i = 0; i < 5000 && !work.stopRequested; ++i)
        QThread::msleep(1);
    work.sawStop = work.stopRequested.load();
    return S_OK;
}

TEST(ConsoleProgressRunnerTest, CtrlCIsCancelAndOnlyForTheRunningOperation) {
    InstallServices({});
    InterruptedWork work;
    EXPECT_EQ(RunProgressDialog(
                  ProgressKind::TwoBars,
                  [&work](CProgressContext&) { return InterruptThenWaitForCancel(work); },
                  [&work] { work.stopRequested = true; }, WindowRef()),
              E_ABORT);
    EXPECT_TRUE(work.sawStop);
    // Afterwards Ctrl-C has its usual meaning again.
    struct sigaction current {};
    // With a null new action the call only reads the present one.
    sigaction(SIGINT, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(ConsoleProgressRunnerTest, ShowsProgressOnlyOnATerminal) {
    InstallServices({});
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        const ScopedStderr toFile(fileno(file));
        EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportSlowly, nullptr, WindowRef()),
                  S_OK);
    }
    // The redirected stderr shares its file offset with this stream, so output sent there would
    // have moved it.
    EXPECT_EQ(std::ftell(file), 0L);
    // After a seek to the end, ftell gives the size of the file.
    EXPECT_EQ(std::fseek(file, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(file), 0L) << "progress written to a file";
    std::fclose(file);

    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        const ScopedStderr toTerminal(slave);
        EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportSlowly, nullptr, WindowRef()),
                  S_OK);
    }
    // What was written to the slave side is read from the master side. The slave is still open
    // here, so reading ends for want of data and not because of a hang-up.
    const std::string shown = ReadAvailable(master);
    close(slave);
    close(master);
    EXPECT_NE(shown.find("Initializing..."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Extracting: \\Sounds\\Wind.wav"), std::string::npos) << shown;
    // The line is cleared at the end, so later output starts on a clean line.
    ASSERT_GE(shown.size(), 4u);
    // The four characters are the carriage return, escape, "[" and "K": back to the first column,
    // then erase to the end of the line. The size check before it keeps size() - 4 from wrapping
    // around on shorter output.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
}

TEST(ConsoleProgressRunnerTest, ASilentRunShowsNoProgressEvenOnATerminal) {
    InstallServices({});
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Set only after the assertion, which may leave the test, because no fixture here puts the
    // flag back.
    AppBatchState().SetSilent(true);
    {
        const ScopedStderr toTerminal(slave);
        EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportSlowly, nullptr, WindowRef()),
                  S_OK);
    }
    AppBatchState().SetSilent(false);
    // There is a terminal and the work waits long enough to be drawn, so only the silent flag can
    // keep the output empty.
    EXPECT_EQ(ReadAvailable(master), "");
    close(slave);
    close(master);
}

HRESULT ReportEveryKind(CProgressContext& context) {
    CProgressExDlgSink sink(&context);
    sink.SetTitle(u"Save");
    context.SetMarquee(false);
    // Four reports for each of 100 files make 400, so even one that crossed to the UI thread would
    // lift the count above zero.
    for (std::int32_t file = 0; file < 100; ++file) {
        sink.SetStatus(u"Packing: \\a.txt");
        sink.SetSubStatus(u"Copying...");
        sink.SetSubPos(100);
        sink.SetPos(file);
    }
    return S_OK;
}

// uiCalls is a yes or no and not a number, since reports are throttled by time and the count
// varies from run to run.
struct ConsoleCallsCase {
    const char* name;
    bool terminal;
    bool silent;
    bool uiCalls;
};

// GoogleTest finds this through the parameter's namespace and uses it in its messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const ConsoleCallsCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsoleUiCallsTest : public ::testing::TestWithParam<ConsoleCallsCase> {};

// Where the console shows nothing, the work's reports never wait for the UI
// thread.
TEST_P(ConsoleUiCallsTest, ReportsReachTheUiThreadOnlyWhenTheLineIsShown) {
    const ConsoleCallsCase& c = GetParam();
    InstallServices({});
    int master = -1;
    int slave = -1;
    // Both targets are opened in each case, so the rows differ only in the descriptor that stderr
    // gets and in the silent flag.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    AppBatchState().SetSilent(c.silent);
    int uiCalls = 0;
    {
        const ScopedStderr redirected(c.terminal ? slave : fileno(file));
        // Counts only from here on, after stderr has been redirected, and is read before the scope
        // ends.
        const test::UiThreadCallCounter counter;
        EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportEveryKind, nullptr, WindowRef()),
                  S_OK);
        uiCalls = counter.Count();
    }
    AppBatchState().SetSilent(false);
    std::fclose(file);
    close(slave);
    close(master);
    EXPECT_EQ(uiCalls > 0, c.uiCalls) << uiCalls;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleUiCallsTest,
                         ::testing::Values(ConsoleCallsCase{"NotATerminal", false, false, false},
                                           ConsoleCallsCase{"SilentOnATerminal", true, true, false},
                                           ConsoleCallsCase{"ShownOnATerminal", true, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace boxmoor
