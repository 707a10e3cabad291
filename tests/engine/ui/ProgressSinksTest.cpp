/*
 * Drives the one-bar and two-bar progress sinks and checks what reaches the window behind them. A
 * call on a sink goes through the shared CProgressContext to the attached FakeSurface, whose
 * recorded title, texts, ranges and positions the tests then read. Messages are caught by a scoped
 * message box fake instead, so their owner and answer can be checked. The last test needs no
 * fixture: it passes a work function to RunProgressDialog and looks only at the result.
 */
#include "engine/ui/ProgressOperation.h"
#include "engine/ui/ProgressSinks.h"
#include "platform/BatchState.h"
#include "platform/ConsoleUi.h"
#include "tests/engine/ui/FakeSurface.h"
#include "tests/platform/Fakes.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

using test::FakeSurface;

// The context keeps working on a surface it does not own, so m_surface is declared first and
// outlives m_context.
class ProgressSinksTest : public ::testing::Test {
protected:
    ProgressSinksTest() { m_context.Attach(&m_surface); }
    // The silent flag outlives a test, so it is cleared here, where even a failed ASSERT that
    // leaves the test body early cannot skip it.
    ~ProgressSinksTest() override { AppBatchState().SetSilent(false); }

    FakeSurface m_surface;
    CProgressContext m_context;
};

TEST_F(ProgressSinksTest, TheOneBarSinkHasNoSecondLineOrBar) {
    CProgressDlgSink sink(&m_context);
    EXPECT_EQ(sink.SetTitle(u"Import"), S_OK);
    EXPECT_EQ(sink.SetStatus(u"Imporing: /data/a.txt"), S_OK);
    EXPECT_EQ(sink.SetRange(0, 7), S_OK);
    EXPECT_EQ(sink.SetPos(3), S_OK);
    EXPECT_EQ(sink.SetSubStatus(u"Copying..."), E_NOTIMPL);
    EXPECT_EQ(sink.SetSubRange(0, 100), E_NOTIMPL);
    EXPECT_EQ(sink.SetSubPos(50), E_NOTIMPL);

    EXPECT_EQ(m_surface.title, QStringLiteral("Boxmoor - Import"));
    EXPECT_EQ(m_surface.texts[ProgressControl::StatusText], QStringLiteral("Imporing: /data/a.txt"));
    EXPECT_EQ(m_surface.ranges[ProgressControl::Bar], std::make_pair(0, 7));
    EXPECT_EQ(m_surface.positions[ProgressControl::Bar], 3);
    // Asking contains matters: operator[] would insert a default entry, and an untouched control
    // could no longer be told from one set to zero.
    EXPECT_FALSE(m_surface.texts.contains(ProgressControl::SubStatusText));
    EXPECT_FALSE(m_surface.ranges.contains(ProgressControl::SubBar));
    EXPECT_FALSE(m_surface.ranges.contains(ProgressControl::MainBar));
}

TEST_F(ProgressSinksTest, TheTwoBarSinkDrivesBothLinesAndBars) {
    // Set before the title is sent. The title then arrives as plain "Save", while the one-bar
    // test, which leaves this flag alone, sees a "Boxmoor - " prefix.
    m_surface.parentVisible = true;
    CProgressExDlgSink sink(&m_context);
    EXPECT_EQ(sink.SetTitle(u"Save"), S_OK);
    EXPECT_EQ(sink.SetStatus(u"Packing: \\Sounds\\Wind.wav"), S_OK);
    EXPECT_EQ(sink.SetSubStatus(u"Compressing..."), S_OK);
    // A negative lower bound and a value near the top of a 32-bit int must arrive unscaled and
    // unclipped.
    EXPECT_EQ(sink.SetRange(-5, 2000000000), S_OK);
    EXPECT_EQ(sink.SetPos(1999999999), S_OK);
    EXPECT_EQ(sink.SetSubRange(0, 100), S_OK);
    EXPECT_EQ(sink.SetSubPos(42), S_OK);

    EXPECT_EQ(m_surface.title, QStringLiteral("Save"));
    EXPECT_EQ(m_surface.texts[ProgressControl::StatusText], QStringLiteral("Packing: \\Sounds\\Wind.wav"));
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
    // -1 is not a button, so reading IDOK afterwards proves that the sink wrote the answer.
    std::int32_t answer = -1;
    EXPECT_EQ(sink.ShowMessage(u"Failed to create the file.", u"File Create Failed", 16, &answer), S_OK);
    EXPECT_EQ(answer, IDOK);
    // The answer pointer is optional; the box is still shown without it.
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
    // Reset before the ASSERT, which may return early and would leave the main window pointing at
    // a destroyed local object.
    SetMainWindow(nullptr);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].owner.Widget(), &mainWindow);
}

TEST_F(ProgressSinksTest, ASilentRunShowsNoMessageAndGivesNoAnswer) {
    test::ScopedMessageBoxes boxes(IDOK);
    AppBatchState().SetSilent(true);
    CProgressDlgSink oneBar(&m_context);
    CProgressExDlgSink twoBars(&m_context);
    // The casts give both list elements one type, without which the braced list could not be
    // deduced.
    for (IArchiveProgressSink* sink : {static_cast<IArchiveProgressSink*>(&oneBar),
                                       static_cast<IArchiveProgressSink*>(&twoBars)}) {
        std::int32_t answer = -1;
        // S_FALSE still counts as success for SUCCEEDED, so a caller has to compare the code
        // itself to learn that nobody was asked; answer keeps its old value.
        EXPECT_EQ(sink->ShowMessage(u"t", u"c", 16, &answer), S_FALSE);
        EXPECT_EQ(answer, -1);
    }
    EXPECT_TRUE(boxes->boxes.empty());
}

// Work for the runner that reports progress first and then fails, so its result differs from the
// S_OK that a null work function gives.
HRESULT ReportAndFail(CProgressContext* context, void*) {
    CProgressExDlgSink sink(context);
    sink.SetStatus(u"Extracting: \\a.txt");
    sink.SetSubPos(100);
    return E_INVALIDARG;
}

TEST(ConsoleProgressRunnerTest, RunsTheWorkAndEndsWithItsResult) {
    InstallServices({});
    EXPECT_EQ(RunProgressDialog(ProgressKind::TwoBars, &ReportAndFail, nullptr, nullptr, WindowRef()), E_INVALIDARG);
    EXPECT_EQ(RunProgressDialog(ProgressKind::OneBar, nullptr, nullptr, nullptr, WindowRef()), S_OK);
}

} // namespace
} // namespace boxmoor
