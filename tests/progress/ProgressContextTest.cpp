// How reports of a work reach its progress window: throttled on the work's
// thread, never queued to the UI thread for a window that shows nothing.
#include "progress/ProgressOperation.h"
#include "progress/ProgressSinks.h"
#include "tests/platform/Fakes.h"
#include "tests/platform/UiThreadCalls.h"
#include "tests/progress/FakeSurface.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <memory>

namespace boxmoor {
namespace {

using test::FakeSurface;

constexpr std::int32_t kPieces = 20000;

struct Piecework {
    FakeSurface* surface;
    bool firstShownAtOnce = false;
};

// Reports like a save of many files: every kind of report, the main bar and
// the status once per piece.
HRESULT ReportEveryPiece(CProgressContext& context, Piecework& work) {
    CProgressExDlgSink sink(&context);
    sink.SetTitle(u"Save");
    context.SetMarquee(false);
    context.SetCancelEnabled(true);
    sink.SetStatus(u"Generating file header...");
    // The report was sent: it has run on the UI thread, which is idle again.
    work.firstShownAtOnce = work.surface->texts.at(ProgressControl::StatusText) ==
                            QStringLiteral("Generating file header...");
    sink.SetRange(0, kPieces);
    sink.SetSubRange(0, 100);
    for (std::int32_t piece = 1; piece <= kPieces; ++piece) {
        const std::u16string status = u"Packing: \\file" + QString::number(piece).toStdU16String();
        sink.SetStatus(status);
        sink.SetSubStatus(u"Copying...");
        sink.SetSubPos(piece % 101);
        sink.SetPos(piece);
    }
    return S_OK;
}

// Runs the work as a progress window does, on its own thread while the UI
// thread's loop runs, and gives the calls it queued to the UI thread.
int RunBehind(FakeSurface& surface, ProgressWork work) {
    CProgressOperation operation(ProgressKind::TwoBars, std::move(work));
    QEventLoop loop;
    ProgressSession session(operation, surface);
    const test::UiThreadCallCounter counter;
    session.Start([&](int) { loop.quit(); });
    loop.exec();
    return counter.Count();
}

TEST(ProgressContextThrottleTest, TheFirstReportGoesAtOnceAndTheLastBeforeTheWorkEnds) {
    FakeSurface surface;
    Piecework work{&surface};
    const int uiCalls = RunBehind(
        surface, [&work](CProgressContext& context) { return ReportEveryPiece(context, work); });

    EXPECT_TRUE(work.firstShownAtOnce);
    ASSERT_FALSE(surface.positionLog[ProgressControl::MainBar].empty());
    EXPECT_EQ(surface.positionLog[ProgressControl::MainBar].front(), 0)
        << "set when the window opened";
    EXPECT_EQ(surface.positionLog[ProgressControl::MainBar].back(), kPieces);
    EXPECT_EQ(surface.positions[ProgressControl::SubBar], kPieces % 101);
    EXPECT_EQ(surface.texts[ProgressControl::StatusText],
              QStringLiteral("Packing: \\file%1").arg(kPieces));
    EXPECT_EQ(surface.texts[ProgressControl::SubStatusText], QStringLiteral("Copying..."));
    EXPECT_EQ(surface.ranges[ProgressControl::MainBar], std::make_pair(0, kPieces));
    EXPECT_EQ(surface.title, QStringLiteral("Boxmoor - Save"));
    EXPECT_TRUE(surface.cancelEnabled);
    // Four reports a piece would be 80,000 calls.
    EXPECT_GT(uiCalls, 0);
    EXPECT_LT(uiCalls, kPieces / 10);
    EXPECT_LT(surface.positionLog[ProgressControl::MainBar].size(), std::size_t{kPieces / 10});
}

TEST(ProgressContextThrottleTest, AWindowThatShowsNothingCostsTheWorkNoUiThreadCall) {
    FakeSurface surface;
    surface.showsProgress = false;
    Piecework work{&surface};
    CProgressOperation operation(ProgressKind::TwoBars, [&work](CProgressContext& context) {
        return ReportEveryPiece(context, work);
    });
    QEventLoop loop;
    ProgressSession session(operation, surface);
    const int callsAtOpen = surface.calls;
    const test::UiThreadCallCounter counter;
    session.Start([&](int) { loop.quit(); });
    loop.exec();

    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(surface.calls, callsAtOpen);
    EXPECT_EQ(surface.texts[ProgressControl::StatusText], QStringLiteral("Initializing..."));
}

// Records what the window showed when the message box came up.
class SnapshotMessageBoxes final : public IMessageBoxService {
public:
    explicit SnapshotMessageBoxes(const FakeSurface& surface) : m_surface(surface) {}
    int Show(const WindowRef&, const QString&, const QString&, MessageBoxType) override {
        const auto shown = m_surface.positions.find(ProgressControl::MainBar);
        posAtMessage = shown != m_surface.positions.end() ? shown->second : -1;
        return IDOK;
    }
    std::int32_t posAtMessage = -1;

private:
    const FakeSurface& m_surface;
};

HRESULT ReportThenFail(CProgressContext& context) {
    CProgressExDlgSink sink(&context);
    sink.SetPos(1);
    sink.SetPos(2); // held back: just after the first
    sink.ShowMessage(u"Failed to create the following file.", u"File Create Error", 16, nullptr);
    return E_FAIL;
}

TEST(ProgressContextThrottleTest, AMessageBoxComesUpOverTheReportsHeldBackBeforeIt) {
    FakeSurface surface;
    auto boxes = std::make_unique<SnapshotMessageBoxes>(surface);
    SnapshotMessageBoxes* recorded = boxes.get();
    PlatformServices services;
    services.messageBoxes = std::move(boxes);
    InstallServices(std::move(services));
    RunBehind(surface, &ReportThenFail);
    EXPECT_EQ(recorded->posAtMessage, 2);
    InstallServices({});
}

TEST(ProgressContextThrottleTest, ReportsFromAThreadOutsideTheWorkGoAtOnce) {
    // As for a window shown without a loop, over an operation that runs elsewhere.
    FakeSurface surface;
    CProgressContext context;
    context.Attach(&surface);
    bool shownEachTime = true;
    QEventLoop loop;
    std::unique_ptr<QThread> elsewhere(QThread::create([&] {
        for (std::int32_t pos = 1; pos <= 3; ++pos) {
            context.SetPos(pos);
            shownEachTime = shownEachTime && surface.positions.at(ProgressControl::MainBar) == pos;
        }
        QMetaObject::invokeMethod(
            &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    }));
    elsewhere->start();
    loop.exec();
    elsewhere->wait();
    EXPECT_TRUE(shownEachTime);
    EXPECT_EQ(surface.positionLog[ProgressControl::MainBar], (std::vector<std::int32_t>{1, 2, 3}));
}

} // namespace
} // namespace boxmoor
