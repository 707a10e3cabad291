/*
 * Checks the life of a progress operation: Open fills a surface with starting values, Work runs
 * the given function, Complete turns its result and a cancel into an end code, and after Close
 * reports no longer reach the surface. The first tests make these calls by hand on one thread. The
 * later ones go through RunProgressDialog with a FakeRunner installed, which runs the work on
 * another thread behind a ProgressSession and keeps an event loop going until the end code
 * arrives.
 */
#include "progress/ProgressOperation.h"

#include "platform/BatchState.h"
#include "tests/platform/Fakes.h"
#include "tests/progress/FakeSurface.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace boxmoor {
namespace {

using test::FakeSurface;

TEST(ProgressOperationTest, OpeningTheOneBarWindowShowsInitializingAndAnEmptyBar) {
    FakeSurface surface;
    CProgressOperation operation(ProgressKind::OneBar);
    operation.Open(surface);
    EXPECT_EQ(surface.texts[ProgressControl::StatusText], QStringLiteral("Initializing..."));
    EXPECT_EQ(surface.ranges[ProgressControl::Bar], std::make_pair(0, 100));
    EXPECT_EQ(surface.positions[ProgressControl::Bar], 0);
    // contains leaves the map as it is, whereas operator[] would insert the very entry that must
    // be missing.
    EXPECT_FALSE(surface.ranges.contains(ProgressControl::MainBar));
    EXPECT_EQ(surface.title, QStringLiteral("Dialog"));
}

TEST(ProgressOperationTest, OpeningTheTwoBarWindowAlsoClearsItsSecondLineTitleAndEnablesCancel) {
    FakeSurface surface;
    // Without this old text the check for an empty one would pass even if Open did nothing, since
    // operator[] makes an empty string for a missing entry.
    surface.texts[ProgressControl::SubStatusText] = QStringLiteral("old");
    CProgressOperation operation(ProgressKind::TwoBars);
    operation.Open(surface);
    EXPECT_EQ(surface.texts[ProgressControl::StatusText], QStringLiteral("Initializing..."));
    EXPECT_EQ(surface.texts[ProgressControl::SubStatusText], QString());
    EXPECT_EQ(surface.title, QString());
    EXPECT_TRUE(surface.cancelEnabled);
    for (const ProgressControl bar : {ProgressControl::MainBar, ProgressControl::SubBar}) {
        EXPECT_EQ(surface.ranges[bar], std::make_pair(0, 100));
        EXPECT_EQ(surface.positions[bar], 0);
    }
}

// One row of the table: the first fields set up the run, and result and endCode are what Result
// and Complete must give. Without work, workResult is unused, so the E_FAIL in the last row must
// not show up in the result.
struct ResultCase {
    const char* name;
    bool hasWork;
    HRESULT workResult;
    bool cancelled;
    HRESULT result;
    int endCode;
};

class ProgressResultTest : public ::testing::TestWithParam<ResultCase> {};

ProgressWork ReturnGiven(HRESULT given) {
    return [given](CProgressContext&) { return given; };
}

TEST_P(ProgressResultTest, EndsWithTheWorksResultOrAbortAfterCancel) {
    const ResultCase& c = GetParam();
    FakeSurface surface;
    // A default-constructed ProgressWork is an empty function, which stands for having no work.
    CProgressOperation operation(ProgressKind::TwoBars,
                                 c.hasWork ? ReturnGiven(c.workResult) : ProgressWork());
    operation.Open(surface);
    if (c.cancelled)
        operation.Cancel();
    // Complete has to come before Result, as it settles what Result gives. After a cancel both
    // S_OK and E_FAIL become E_ABORT with IDCANCEL. Otherwise the work's code is kept:
    // E_INVALIDARG ends with IDABORT, and S_FALSE, being a success code, with IDOK.
    EXPECT_EQ(operation.Complete(operation.Work()), c.endCode);
    EXPECT_EQ(operation.Result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressResultTest,
    ::testing::Values(ResultCase{"Success", true, S_OK, false, S_OK, IDOK},
                      ResultCase{"FalseIsStillSuccess", true, S_FALSE, false, S_FALSE, IDOK},
                      ResultCase{"Failure", true, E_INVALIDARG, false, E_INVALIDARG, IDABORT},
                      ResultCase{"CancelledButSucceeded", true, S_OK, true, E_ABORT, IDCANCEL},
                      ResultCase{"CancelledAndFailed", true, E_FAIL, true, E_ABORT, IDCANCEL},
                      ResultCase{"NoWorkFunction", false, E_FAIL, false, S_OK, IDOK}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProgressOperationTest, ARunThatNeverCompletedIsNoSuccess) {
    CProgressOperation operation(ProgressKind::OneBar);
    // Nothing has been run, so this reads the result's starting value, which must be a failure for
    // a caller that asks too early.
    EXPECT_TRUE(FAILED(operation.Result()));
}

ProgressCancel CountCalls(int& calls) {
    // Holds the counter by reference, so the counter must outlive the operation that keeps the
    // handler.
    return [&calls] { ++calls; };
}

TEST(ProgressOperationTest, CancelSetsTheFlagCallsTheCancelFunctionAndDisablesOnlyTheTwoBarButton) {
    for (const ProgressKind kind : {ProgressKind::OneBar, ProgressKind::TwoBars}) {
        int cancelCalls = 0;
        FakeSurface surface;
        CProgressOperation operation(kind, nullptr, CountCalls(cancelCalls));
        operation.Open(surface);
        // Set by hand so that both kinds start with the button enabled; the surface itself starts
        // with false.
        surface.cancelEnabled = true;
        operation.Cancel();
        EXPECT_TRUE(operation.Context().IsCancelled());
        EXPECT_EQ(cancelCalls, 1);
        EXPECT_EQ(surface.cancelEnabled, kind == ProgressKind::OneBar);
    }
}

TEST(ProgressOperationTest, TheSettersReplaceTheWorkAndTheCancelHandler) {
    int firstCalls = 0;
    int secondCalls = 0;
    CProgressOperation operation(ProgressKind::TwoBars, nullptr, CountCalls(firstCalls));
    EXPECT_FALSE(operation.HasWork());
    operation.SetCancel(CountCalls(secondCalls));
    operation.SetWork(ReturnGiven(E_OUTOFMEMORY));
    EXPECT_TRUE(operation.HasWork());
    operation.Cancel();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
    // Cancel came first, yet Work still gives the function's own code: turning it into E_ABORT is
    // left to Complete.
    EXPECT_EQ(operation.Work(), E_OUTOFMEMORY);
}

TEST(ProgressContextTest, ATitleNamesTheProgramUnlessTheParentIsVisible) {
    FakeSurface surface;
    CProgressContext context;
    context.Attach(&surface);
    context.SetTitle(u"Save");
    EXPECT_EQ(surface.title, QStringLiteral("Boxmoor - Save"));
    // The surface is asked at each SetTitle, so the same context drops the prefix once the parent
    // shows.
    surface.parentVisible = true;
    context.SetTitle(u"Save");
    EXPECT_EQ(surface.title, QStringLiteral("Save"));
}

TEST(ProgressContextTest, ReportsGoNowhereWhileNoWindowIsOpen) {
    FakeSurface surface;
    CProgressOperation operation(ProgressKind::OneBar);
    CProgressContext& context = operation.Context();
    // There is no surface yet to take this text, and it must not come back when the window opens.
    context.SetStatus(u"before");
    operation.Open(surface);
    context.SetMarquee(true);
    // Proves that reports do arrive while the window is open, so the unchanged count below is due
    // to Close.
    EXPECT_TRUE(surface.marquee);
    operation.Close();
    const int callsWhenClosed = surface.calls;
    context.SetStatus(u"after");
    context.SetTitle(u"after");
    context.SetMarquee(false);
    context.SetRange(0, 5);
    context.SetPos(3);
    EXPECT_EQ(surface.calls, callsWhenClosed);
    EXPECT_EQ(surface.texts[ProgressControl::StatusText], QStringLiteral("Initializing..."));
}

// A runner like the windows': the work on a worker thread behind a surface,
// Cancel pressed once the work has said it is under way.
class FakeRunner final : public IProgressRunner {
public:
    int Run(IProgressJob& job, ProgressKind, const WindowRef& parent) override {
        runs++;
        lastParent = parent;
        QEventLoop loop;
        int endCode = 0;
        ProgressSession session(job, surface);
        // The loop is the connection's context object, so the lambda, which refers to locals of
        // Run, is disconnected when the loop is destroyed, although ticker lives on.
        if (pressCancel) {
            // Pressed on the UI thread once the worker said it is running.
            QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
                if (surface.texts[ProgressControl::StatusText] == u"running") {
                    session.Cancel();
                    // The status stays at "running" while the work winds down, so without this the
                    // next tick would cancel again.
                    ticker.stop();
                }
            });
            ticker.start(1);
        }
        // The callback has to come from within the loop below: a quit made before exec has no
        // effect, and Run would then wait forever.
        session.Start([&](int code) {
            endCode = code;
            loop.quit();
        });
        loop.exec();
        return endCode;
    }

    FakeSurface surface;
    QTimer ticker;
    bool pressCancel = false;
    int runs = 0;
    WindowRef lastParent;
};

class RunProgressDialogTest : public ::testing::Test {
protected:
    RunProgressDialogTest() {
        auto runner = std::make_unique<FakeRunner>();
        // Taken before ownership moves into the services; not to be used once the destructor has
        // replaced them.
        m_runner = runner.get();
        PlatformServices services;
        services.progressRunner = std::move(runner);
        InstallServices(std::move(services));
    }
    ~RunProgressDialogTest() override { InstallServices({}); }

    FakeRunner* m_runner;
};

// The cancel function sets stopRequested while the work reads it on another thread, hence the
// atomic. workThread is a plain pointer because the test reads it only after the run has ended.
struct WorkState {
    std::atomic<bool> stopRequested = false;
    QThread* workThread = nullptr;
};

// Reports from the worker, then works until asked to stop, and succeeds.
HRESULT WorkUntilStopped(CProgressContext& context, WorkState& state) {
    state.workThread = QThread::currentThread();
    context.SetStatus(u"running");
    while (!state.stopRequested)
        QThread::msleep(1);
    // Success even though it was stopped, so the E_ABORT that the caller gets can come only from
    // the cancel.
    return S_OK;
}

TEST_F(RunProgressDialogTest, CancelMadeWhileTheWorkRunsEndsInAbortThoughTheWorkSucceeded) {
    m_runner->pressCancel = true;
    WorkState state;
    QObject caller;
    const HRESULT result = RunProgressDialog(
        ProgressKind::TwoBars,
        [&state](CProgressContext& context) { return WorkUntilStopped(context, state); },
        [&state] { state.stopRequested = true; }, WindowRef::FromWidget(&caller));
    EXPECT_EQ(result, E_ABORT);
    EXPECT_EQ(m_runner->runs, 1);
    EXPECT_EQ(m_runner->lastParent.Widget(), &caller);
    EXPECT_TRUE(state.stopRequested);
    // The work ran on its own thread; its reports reached the surface on the UI thread.
    EXPECT_NE(state.workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(m_runner->surface.lastThread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(m_runner->surface.cancelEnabled);
}

HRESULT FailAfterReporting(CProgressContext& context) {
    context.SetRange(0, 4);
    context.SetPos(4);
    return E_FAIL;
}

TEST_F(RunProgressDialogTest, AFailingWorkLeavesItsFailureForTheCaller) {
    EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &FailAfterReporting, nullptr, WindowRef()),
              E_FAIL);
    // These reports came right before the failure, and they must have replaced the opening values,
    // 0 to 100 and position 0, by the time the call returns.
    EXPECT_EQ(m_runner->surface.ranges[ProgressControl::MainBar], std::make_pair(0, 4));
    EXPECT_EQ(m_runner->surface.positions[ProgressControl::MainBar], 4);
}

TEST_F(RunProgressDialogTest, ASilentRunOpensNoWindowButStillRunsTheWork) {
    AppBatchState().SetSilent(true);
    const HRESULT result =
        RunProgressDialog(ProgressKind::TwoBars, &FailAfterReporting, nullptr, WindowRef());
    // The flag is shared by the whole process, so it is put back before the checks.
    AppBatchState().SetSilent(false);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(m_runner->runs, 0);
}

TEST_F(RunProgressDialogTest, WithoutWorkTheOneBarWindowEndsWithZero) {
    EXPECT_EQ(RunProgressDialog(ProgressKind::OneBar, nullptr, nullptr, WindowRef()), S_OK);
    // A missing work function does not skip the window: the runner is used all the same.
    EXPECT_EQ(m_runner->runs, 1);
}

} // namespace
} // namespace boxmoor
