/*
 * Runs the progress windows with small pieces of work stated inline and checks the end code, the
 * stored result and what the controls show. The modal tests put a lambda into a WorkRun, wrap it
 * in a CProgressOperation and pass that to Run, which returns after the work has ended. Work that
 * looks at a widget goes through SendToUiThread, because it runs beside the UI thread. Clicks and
 * key presses are queued as timers before Run, since Run keeps the test's own thread busy in an
 * event loop. The last two tests open no window and check path shortening by measured text width.
 */
#include "progress/gui/ProgressDlg.h"

#include "platform/BatchState.h"
#include "platform/UiThread.h"
#include "progress/ProgressOperation.h"
#include "progress/gui/PathEdit.h"
#include "tests/controls/TestApplication.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace boxmoor {
namespace {

using namespace Qt::StringLiterals;

// The work each test states inline, and how often Cancel reached it.
struct WorkRun {
    ProgressWork work;
    // Atomic, so the count stays right whichever thread the cancel callback is called on.
    std::atomic<int> cancelCalls = 0;
};

// The callback keeps a reference to run, so the WorkRun must outlive the operation that receives
// it. The tests declare run first, which makes it the last to be destroyed.
ProgressCancel CountCancels(WorkRun& run) {
    return [&run] { ++run.cancelCalls; };
}

// Blocks the worker until the user cancelled (or a generous limit passed, so
// that a fault fails the test instead of hanging it).
void WaitForCancel(CProgressContext& context) {
    // Up to 1000 waits of 5 ms give about five seconds. After that the work returns as if it had
    // finished, and the checks for a cancel fail.
    for (int i = 0; i < 1000 && !context.IsCancelled(); ++i)
        QThread::msleep(5);
}

bool DialogVisible(ProgressDialog& dialog) {
    // Qt widgets may be used only on the UI thread, so the worker has the question answered there
    // and gets the result back.
    return SendToUiThread([&] { return dialog.isVisible(); });
}

class ProgressDialogs : public testing::Test {
protected:
    // A QWidget needs an application object before it is constructed, and SetUp runs ahead of the
    // test body that builds the dialogs.
    void SetUp() override { test::TestApplication(); }
    // The silent flag belongs to the whole program and outlives a test. Clearing it here, which
    // happens even after a failed assertion, keeps the silent test from hiding the windows of
    // later ones.
    void TearDown() override { AppBatchState().SetSilent(false); }

    // Clicks Cancel once the dialog is up and running its loop.
    static void ClickCancelSoon(ProgressDialog& dialog) {
        // The timer fires only while an event loop runs, so this has to be called before Run. The
        // dialog is also the timer's context object, so Qt drops the click if the dialog is
        // destroyed first.
        QTimer::singleShot(20, &dialog,
                           [&dialog] { QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); });
    }
};

// S_FALSE is a success code and so ends in IDOK like S_OK, while failures end in IDABORT. The end
// code is coarser than the result: E_FAIL and E_INVALIDARG share one, but the operation keeps the
// exact HRESULT.
TEST_F(ProgressDialogs, WorkResultDecidesTheEndCode) {
    struct Case {
        HRESULT result;
        int endCode;
    };
    for (const Case& c : {Case{S_OK, IDOK}, Case{S_FALSE, IDOK}, Case{E_FAIL, IDABORT},
                          Case{E_INVALIDARG, IDABORT}}) {
        WorkRun run;
        run.work = [&](CProgressContext&) { return c.result; };
        CProgressOperation operation(ProgressKind::OneBar, run.work, CountCancels(run));
        CProgressDlg dialog;
        EXPECT_EQ(dialog.Run(operation), c.endCode) << c.result;
        EXPECT_EQ(operation.Result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        // An ordinary end, even a failed one, must not reach the cancel callback.
        EXPECT_EQ(run.cancelCalls, 0);
    }
}

TEST_F(ProgressDialogs, ReportsFromTheWorkerReachTheControls) {
    WorkRun run;
    bool visibleDuringWork = false;
    run.work = [&](CProgressContext& context) {
        // SetRange, SetPos and SetStatus name no control and must land on the main bar and the
        // first status line. The two halves get different numbers and texts, so swapped controls
        // would show.
        context.SetRange(0, 10);
        context.SetPos(7);
        context.SetBarRange(ProgressControl::SubBar, 0, 4);
        context.SetBarPos(ProgressControl::SubBar, 3);
        context.SetControlText(ProgressControl::SubStatusText, u"second");
        context.SetStatus(u"first");
        return S_OK;
    };
    CProgressOperation operation(ProgressKind::TwoBars, run.work, CountCancels(run));
    CProgressExDlg dialog;
    // Samples the visibility from inside Run's event loop, as the window is hidden again by the
    // time Run returns.
    QTimer::singleShot(0, &dialog, [&] { visibleDuringWork = dialog.isVisible(); });
    ASSERT_EQ(dialog.Run(operation), IDOK);
    EXPECT_TRUE(visibleDuringWork);
    // Read after Run has returned, so the reports must have reached the widgets by then and ending
    // must leave them in place.
    EXPECT_EQ(dialog.Text(ProgressControl::StatusText)->text(), u"first"_s);
    EXPECT_EQ(dialog.Text(ProgressControl::SubStatusText)->text(), u"second"_s);
    EXPECT_EQ(dialog.Bar(ProgressControl::MainBar)->maximum(), 10);
    EXPECT_EQ(dialog.Bar(ProgressControl::MainBar)->value(), 7);
    EXPECT_EQ(dialog.Bar(ProgressControl::SubBar)->maximum(), 4);
    EXPECT_EQ(dialog.Bar(ProgressControl::SubBar)->value(), 3);
    // The one-bar window has neither second control.
    CProgressDlg oneBar;
    // A control the window lacks is answered with null, so code that serves both windows has to
    // check before using it.
    EXPECT_EQ(oneBar.Text(ProgressControl::SubStatusText), nullptr);
    EXPECT_EQ(oneBar.Bar(ProgressControl::SubBar), nullptr);
    EXPECT_NE(oneBar.Bar(ProgressControl::Bar), nullptr);
}

// The work returns S_OK, yet Run gives IDCANCEL and the stored result becomes E_ABORT: once the
// user cancelled, the work's own code no longer counts. The window stays up until the work has
// returned, which the work itself observes after it sees the cancel.
TEST_F(ProgressDialogs, CancelWaitsForTheWorkAndGivesAbortWhateverItReturned) {
    for (ProgressKind kind : {ProgressKind::OneBar, ProgressKind::TwoBars}) {
        WorkRun run;
        std::unique_ptr<ProgressDialog> dialog;
        if (kind == ProgressKind::OneBar)
            dialog = std::make_unique<CProgressDlg>();
        else
            dialog = std::make_unique<CProgressExDlg>();
        // A plain bool is enough, because the work writes it before returning and the test reads
        // it after Run has waited for the work.
        bool openAfterCancel = false;
        run.work = [&](CProgressContext& context) {
            WaitForCancel(context);
            openAfterCancel = DialogVisible(*dialog);
            return S_OK;
        };
        CProgressOperation operation(kind, run.work, CountCancels(run));
        ClickCancelSoon(*dialog);
        EXPECT_EQ(dialog->Run(operation), IDCANCEL);
        EXPECT_EQ(operation.Result(), E_ABORT);
        EXPECT_TRUE(openAfterCancel);
        EXPECT_EQ(run.cancelCalls, 1);
        // Only the two-bar window greys its button.
        EXPECT_EQ(dialog->CancelButton()->isEnabled(), kind == ProgressKind::OneBar);
    }
}

// Both routes must act like the Cancel button: they ask the work to stop and leave the window open
// until it has. The work fails here, so the test also shows that a cancel takes precedence over
// IDABORT.
TEST_F(ProgressDialogs, EscapeAndTheCloseBoxCancelWithoutClosing) {
    for (bool escape : {true, false}) {
        WorkRun run;
        CProgressDlg dialog;
        bool openAfterCancel = false;
        run.work = [&](CProgressContext& context) {
            WaitForCancel(context);
            openAfterCancel = DialogVisible(dialog);
            return E_FAIL;
        };
        CProgressOperation operation(ProgressKind::OneBar, run.work, CountCancels(run));
        QTimer::singleShot(20, &dialog, [&] {
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        EXPECT_EQ(dialog.Run(operation), IDCANCEL) << escape;
        EXPECT_EQ(operation.Result(), E_ABORT);
        EXPECT_TRUE(openAfterCancel) << escape;
        EXPECT_EQ(run.cancelCalls, 1);
    }
}

// A hidden parent counts as no parent: the title gets the program's name in front and the dialog
// has no parent widget. With a shown parent, "Save" stays as the work set it.
TEST_F(ProgressDialogs, TitleNamesTheProgramOnlyWithoutAVisibleParent) {
    QWidget parent;
    struct Case {
        bool parentShown;
        QString title;
    };
    for (const Case& c : {Case{false, u"Boxmoor - Save"_s}, Case{true, u"Save"_s}}) {
        // Set before the dialog is built and left alone until the checks are done, so the outcome
        // does not depend on when the dialog looks at its parent.
        parent.setVisible(c.parentShown);
        WorkRun run;
        run.work = [](CProgressContext& context) {
            context.SetTitle(u"Save");
            return S_OK;
        };
        CProgressOperation operation(ProgressKind::TwoBars, run.work, CountCancels(run));
        CProgressExDlg dialog(WindowRef::FromWidget(&parent));
        ASSERT_EQ(dialog.Run(operation), IDOK);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        // Standing alone, the window is a top-level window of its own.
        EXPECT_EQ(dialog.parentWidget() == &parent, c.parentShown);
    }
}

TEST_F(ProgressDialogs, SilentRunsNeverShowTheWindow) {
    AppBatchState().SetSilent(true);
    WorkRun run;
    CProgressDlg dialog;
    bool everVisible = false;
    run.work = [&](CProgressContext& context) {
        context.SetStatus(u"working");
        everVisible = DialogVisible(dialog);
        return S_OK;
    };
    CProgressOperation operation(ProgressKind::OneBar, run.work, CountCancels(run));
    EXPECT_EQ(dialog.Run(operation), IDOK);
    EXPECT_FALSE(everVisible);
    // Even a direct show() has no effect in silent mode, so staying hidden does not rest on Run
    // alone.
    dialog.show();
    EXPECT_FALSE(dialog.isVisible());
}

// A QProgressBar with minimum and maximum both 0 shows a busy animation, so a maximum of 0 reveals
// the marquee. The range goes from 50 to 0 when it starts; the 80 set meanwhile is held back, and
// stopping brings 80, not the earlier 50.
TEST_F(ProgressDialogs, MarqueeEmptiesTheRangeAndGivesItBack) {
    WorkRun run;
    // No step here sets -1, so the later check for 0 also proves that the sample was taken.
    int maximumDuringMarquee = -1;
    CProgressDlg dialog;
    run.work = [&](CProgressContext& context) {
        context.SetBarRange(ProgressControl::Bar, 0, 50);
        context.SetMarquee(true);
        maximumDuringMarquee =
            SendToUiThread([&] { return dialog.Bar(ProgressControl::Bar)->maximum(); });
        // A range set meanwhile takes effect once the marquee stops.
        context.SetBarRange(ProgressControl::Bar, 0, 80);
        context.SetMarquee(false);
        return S_OK;
    };
    CProgressOperation operation(ProgressKind::OneBar, run.work, CountCancels(run));
    ASSERT_EQ(dialog.Run(operation), IDOK);
    EXPECT_EQ(maximumDuringMarquee, 0);
    EXPECT_EQ(dialog.Bar(ProgressControl::Bar)->minimum(), 0);
    EXPECT_EQ(dialog.Bar(ProgressControl::Bar)->maximum(), 80);
}

// The operation carries no work here: the caller reports through Context() itself and decides when
// the window goes. OpenModeless returns at once, so the click needs no timer.
TEST_F(ProgressDialogs, ModelessWindowTakesCancelAndStaysUntilClosed) {
    WorkRun run;
    CProgressOperation operation(ProgressKind::TwoBars, nullptr, CountCancels(run));
    CProgressExDlg dialog;
    dialog.OpenModeless(operation);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(ProgressControl::StatusText)->text(), u"Initializing..."_s);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(operation.Context().IsCancelled());
    EXPECT_EQ(run.cancelCalls, 1);
    // Cancelling sets the flag and calls the callback, but closing is left to CloseModeless.
    EXPECT_TRUE(dialog.isVisible());
    dialog.CloseModeless();
    EXPECT_FALSE(dialog.isVisible());
    // Reports after closing reach nothing.
    operation.Context().SetStatus(u"late");
    EXPECT_EQ(dialog.Text(ProgressControl::StatusText)->text(), u"Initializing..."_s);
}

TEST(PathElision, KeepsTheStartAnEllipsisAndTheFileName) {
    test::TestApplication();
    const QFontMetrics metrics(QApplication::font());
    const QString name = u"\\textures\\terrain\\highlands\\rock_cliff_04.dds"_s;
    const int full = metrics.horizontalAdvance(name);
    // The limit is inclusive: a path exactly as wide as the space comes back unchanged.
    EXPECT_EQ(ElidePathMiddle(name, metrics, full), name);

    // Limits are measured from sample texts instead of being fixed in pixels, so the test holds
    // with whatever font is in use.
    const int narrow = metrics.horizontalAdvance(u"\\textures...\\rock_cliff_04.dds"_s);
    const QString shortened = ElidePathMiddle(name, metrics, narrow);
    EXPECT_LE(metrics.horizontalAdvance(shortened), narrow);
    EXPECT_TRUE(shortened.startsWith(u"\\tex"_s)) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(u"...\\rock_cliff_04.dds"_s)) << shortened.toStdString();

    // Disk paths split at '/'.
    const QString disk = u"/home/user/games/vorn/data/sound.wav"_s;
    const QString diskShort =
        ElidePathMiddle(disk, metrics, metrics.horizontalAdvance(u"/home...sound.wav"_s) + 2);
    // Only the tail is compared, as how much of the start fits depends on the font.
    EXPECT_TRUE(diskShort.endsWith(u".../sound.wav"_s)) << diskShort.toStdString();

    // Too narrow even for the name: what fits of "..." and the name.
    const QString tiny = ElidePathMiddle(name, metrics, metrics.horizontalAdvance(u"...\\rock"_s));
    // The start of the path goes first, then the name is cut from its end. Just "...\ro" is
    // required, because the last letters that fit vary with the font.
    EXPECT_TRUE(tiny.startsWith(u"...\\ro"_s)) << tiny.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(tiny), metrics.horizontalAdvance(u"...\\rock"_s));
}

TEST(PathElision, StatusLineFitsItsControl) {
    test::TestApplication();
    CPathEdit edit;
    // The width is in force before the path arrives; of its 120 pixels, a margin on either side is
    // not available to the text.
    edit.resize(120, 20);
    edit.SetPath(u"/a/very/long/folder/name/that/cannot/fit/in/the/line/file.bin"_s);
    EXPECT_TRUE(edit.text().endsWith(u".../file.bin"_s)) << edit.text().toStdString();
    EXPECT_LE(edit.fontMetrics().horizontalAdvance(edit.text()), 120 - 2 * CPathEdit::kMargin);
}

} // namespace
} // namespace boxmoor
