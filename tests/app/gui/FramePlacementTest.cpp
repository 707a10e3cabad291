/*
 * Checks how a window's rectangle, zoomed flag and tree share pass through a SettingsStore, and
 * how a wanted rectangle is fitted to the screens. The placement tests seed or read raw keys
 * beside FramePlacement, so both the stored format and the values read back are pinned. The
 * KeepOnScreen tests at the end need no window and work on plain rectangles.
 */
#include "app/gui/FramePlacement.h"

#include "WindowTestSupport.h"
#include "platform/Settings.h"

#include <QScreen>
#include <QWidget>

namespace boxmoor {
namespace {

using testing_support::WindowTest;

struct ShareCase {
    QVariant stored;
    float expected;
};

// A number outside the range is clamped to the nearer end, so 1.7 gives 1 and -0.2 gives 0. Text
// that is not wholly a number, nan, empty text and a missing value give the default instead.
TEST(ReadTreeShare, KeepsNumbersBetweenZeroAndOneAndFallsBackOtherwise) {
    const ShareCase cases[] = {
        {QStringLiteral("0.450000"), 0.45f},
        {QStringLiteral("1.5"), 1.0f},
        {QStringLiteral("1.7"), 1.0f},
        {QStringLiteral("-0.2"), 0.0f},
        {QStringLiteral("0"), 0.0f},
        {QStringLiteral("abc"), kDefaultTreeShare},
        {QStringLiteral(""), kDefaultTreeShare},
        {QStringLiteral("nan"), kDefaultTreeShare},
        {QStringLiteral("0.5x"), kDefaultTreeShare},
        {QVariant(), kDefaultTreeShare},
    };
    for (const ShareCase& c : cases)
        EXPECT_FLOAT_EQ(ReadTreeShare(c.stored), c.expected) << c.stored.toString().toStdString();
}

class FramePlacementTest : public WindowTest {
protected:
    // Right and bottom are stored as left plus width and top plus height, one more than
    // QRect::right() and QRect::bottom() return. QRect(30, 40, 500, 300) is stored with right 530
    // and bottom 340.
    void StoreRect(SettingsStore& store, const QRect& rect) {
        store.Write(settings::General, u"Window.Left", rect.left());
        store.Write(settings::General, u"Window.Top", rect.top());
        store.Write(settings::General, u"Window.Right", rect.left() + rect.width());
        store.Write(settings::General, u"Window.Bottom", rect.top() + rect.height());
    }
    // Reads the key directly, so a test sees what was written without FramePlacement's own reading
    // and fallbacks.
    QVariant Value(const SettingsStore& store, QStringView key) {
        return store.Read(settings::General, key);
    }
};

TEST_F(FramePlacementTest, RestoredWindowStoresItsRectangleShareAndNotZoomed) {
    SettingsStore store(SettingsPath());
    QWidget window;
    window.setGeometry(40, 50, 640, 480);
    window.show();
    FramePlacement(store).Store(window, 0.25f);

    // Taken from the shown window rather than from the numbers above, because the window system
    // may have placed it elsewhere.
    const QRect rect = window.geometry();
    EXPECT_EQ(Value(store, u"Window.Left").toInt(), rect.left());
    EXPECT_EQ(Value(store, u"Window.Top").toInt(), rect.top());
    EXPECT_EQ(Value(store, u"Window.Right").toInt(), rect.left() + rect.width());
    EXPECT_EQ(Value(store, u"Window.Bottom").toInt(), rect.top() + rect.height());
    EXPECT_EQ(Value(store, u"Zoomed").toInt(), 0);
    // The share is stored as text with six decimals.
    EXPECT_EQ(Value(store, u"Splitter.TreeList").toString(), QStringLiteral("0.250000"));
    EXPECT_EQ(FramePlacement(store).StoredRect({}), rect);
}

TEST_F(FramePlacementTest, MaximizedWindowKeepsTheLastRestoredRectangle) {
    SettingsStore store(SettingsPath());
    const QRect restored(30, 40, 500, 300);
    // Differs from the geometry given to the window below, so the test fails if Store overwrites
    // the seeded rectangle with the window's own.
    StoreRect(store, restored);
    QWidget window;
    window.setGeometry(100, 100, 200, 150);
    window.showMaximized();
    FramePlacement placement(store);
    placement.Store(window, std::nullopt);

    EXPECT_EQ(placement.StoredRect({}), restored);
    EXPECT_TRUE(placement.StoredZoomed());
    // A share of nullopt leaves the key unwritten rather than storing a default.
    EXPECT_FALSE(Value(store, u"Splitter.TreeList").isValid());
}

TEST_F(FramePlacementTest, MinimizedWindowStoresOnlyTheShare) {
    SettingsStore store(SettingsPath());
    const QRect restored(30, 40, 500, 300);
    StoreRect(store, restored);
    // Seeded as zoomed so that a Store which wrote 0 for the minimized window would be noticed.
    store.Write(settings::General, u"Zoomed", 1);
    QWidget window;
    window.setGeometry(100, 100, 200, 150);
    window.showMinimized();
    FramePlacement placement(store);
    placement.Store(window, 0.6f);

    EXPECT_EQ(placement.StoredRect({}), restored);
    EXPECT_TRUE(placement.StoredZoomed());
    EXPECT_FLOAT_EQ(placement.StoredTreeShare(), 0.6f);
}

// Wayland reports every window at 0,0: a position it cannot report must not
// replace the one an X11 start stored.
TEST_F(FramePlacementTest, UnreportedPositionKeepsTheStoredOneAndTakesTheNewSize) {
    SettingsStore store(SettingsPath());
    StoreRect(store, QRect(300, 200, 500, 300));
    QWidget window;
    window.setGeometry(0, 0, 640, 480);
    window.show();
    // The false argument marks the window's position as unreported. The left and top edges stay at
    // 300 and 200 while the size becomes 640 by 480, so the right and bottom edges must move to
    // 940 and 680.
    FramePlacement(store, false).Store(window, std::nullopt);

    EXPECT_EQ(FramePlacement(store).StoredRect({}), QRect(300, 200, 640, 480));
    EXPECT_EQ(Value(store, u"Zoomed").toInt(), 0);
}

TEST_F(FramePlacementTest, UnreportedPositionWithNoneStoredCentresTheSizeOnTheScreen) {
    SettingsStore store(SettingsPath());
    QWidget window;
    window.setGeometry(0, 0, 320, 240);
    window.show();
    FramePlacement(store, false).Store(window, std::nullopt);

    const QRect stored = FramePlacement(store).StoredRect({});
    ASSERT_NE(window.screen(), nullptr);
    EXPECT_EQ(stored.size(), window.size());
    EXPECT_EQ(stored.center(), window.screen()->availableGeometry().center());
    // Rules out that the window's own 0,0 was stored as if it were a real position.
    EXPECT_NE(stored.topLeft(), QPoint(0, 0));
}

TEST_F(FramePlacementTest, UnreportedPositionWhileMaximizedStoresOnlyZoomed) {
    SettingsStore store(SettingsPath());
    const QRect restored(30, 40, 500, 300);
    StoreRect(store, restored);
    QWidget window;
    window.showMaximized();
    FramePlacement(store, false).Store(window, std::nullopt);

    // Neither the position nor the maximized size may replace the restored rectangle; the zoomed
    // flag is still written.
    EXPECT_EQ(FramePlacement(store).StoredRect({}), restored);
    EXPECT_TRUE(FramePlacement(store).StoredZoomed());
}

TEST_F(FramePlacementTest, MissingEdgesKeepTheCurrentOnes) {
    SettingsStore store(SettingsPath());
    store.Write(settings::General, u"Window.Left", 10);
    store.Write(settings::General, u"Window.Bottom", 300);
    // An edge that is not a number counts as missing. Left 10 and bottom 300 come from the store,
    // top 20 and right 500 from the current rectangle, giving width 500 - 10 = 490 and height 300
    // - 20 = 280.
    store.Write(settings::General, u"Window.Right", QStringLiteral("wide"));
    const FramePlacement placement(store);
    // current: left 100, top 20, right 500, bottom 420
    EXPECT_EQ(placement.StoredRect({100, 20, 400, 400}), QRect(10, 20, 490, 280));
    EXPECT_FALSE(placement.StoredZoomed());
    EXPECT_FLOAT_EQ(placement.StoredTreeShare(), kDefaultTreeShare);
}

TEST_F(FramePlacementTest, SurvivesTheSettingsFile) {
    {
        SettingsStore store(SettingsPath());
        QWidget window;
        window.setGeometry(60, 70, 320, 240);
        window.show();
        FramePlacement(store).Store(window, 0.4f);
        // The second store reads the same path, so the values must have reached the file first.
        ASSERT_TRUE(store.Flush());
    }
    SettingsStore reread(SettingsPath());
    const FramePlacement placement(reread);
    EXPECT_EQ(placement.StoredRect({}).size(), QSize(320, 240));
    EXPECT_FLOAT_EQ(placement.StoredTreeShare(), 0.4f);
}

} // namespace
} // namespace boxmoor

namespace boxmoor {
namespace {

// The rectangles exclude the title bar, whose height is the last argument, so the top may not go
// above 30 here. The expected screens fit a choice by the title's middle: 1000 + 450 = 1450 lies
// on the right screen, while 3000 + 450 = 3450 lies past both and falls back to the first, at 1280
// - 900 = 380. The oversized window gets height 1024 - 30 = 994.
TEST(KeepOnScreen, TitleBarAndWidthStayOnTheScreenThatHoldsTheTitle) {
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect wanted;
        QRect placed;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 900, 600}, {100, 100, 900, 600}},
        {"title above the top comes down", {0, 0, 900, 600}, {0, 30, 900, 600}},
        {"far above comes down", {50, -500, 900, 600}, {50, 30, 900, 600}},
        {"across two screens moves onto the title's", {1000, 100, 900, 600}, {1280, 100, 900, 600}},
        {"off the far right edge comes back", {3000, 100, 900, 600}, {380, 100, 900, 600}},
        {"on the second screen stays there", {1500, 200, 900, 600}, {1500, 200, 900, 600}},
        {"nowhere goes to the first screen", {5000, 3000, 900, 600}, {380, 424, 900, 600}},
        {"too large shrinks to the screen", {0, 0, 2000, 2000}, {0, 30, 1280, 994}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.wanted, {left, right}, 30), c.placed) << c.what;
    // With no screens there is nothing to fit to, so the rectangle comes back unchanged, even with
    // a negative top.
    EXPECT_EQ(KeepOnScreen(QRect(0, -20, 10, 10), {}, 30), QRect(0, -20, 10, 10));
}

TEST(KeepOnScreen, FirstStartIsCentredBelowItsTitleBar) {
    // Across, (1280 - 1024) / 2 = 128. Down, the title bar is taken off first: (1024 - 30 - 640) /
    // 2 = 177, counted from 30. On the small screen the top is 24 + 30 = 54 and the height 600 -
    // 30 = 570.
    EXPECT_EQ(CentredOn(QRect(0, 0, 1280, 1024), QSize(1024, 640), 30),
              QRect(128, 30 + 177, 1024, 640));
    // A small screen: the window takes what there is below the title bar.
    EXPECT_EQ(CentredOn(QRect(0, 24, 800, 600), QSize(1024, 640), 30), QRect(0, 54, 800, 570));
}

} // namespace
} // namespace boxmoor
