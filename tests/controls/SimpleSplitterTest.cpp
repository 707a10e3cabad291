/*
 * Drives a splitter bar between two sibling panes with simulated mouse input and checks the exact
 * geometry of bar and panes. The stored ratio gives the first pane its share of the area, the bar
 * takes the next 4 pixels, and the second pane gets the rest. A drag works the other way round:
 * the new bar position sets the panes and the ratio is derived from it. Mouse points are relative
 * to the bar, so their meaning shifts once the bar has moved.
 */
#include "controls/SimpleSplitter.h"

#include "tests/controls/TestApplication.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace boxmoor {
namespace {

// A 1000 x 600 parent with a tree-like pane on the left and a list-like pane
// on the right, or one above the other.
class SplitterFixture : public testing::Test {
protected:
    // The application must exist before the first QWidget. Some tests call this again inside a
    // loop: replacing m_parent deletes the old parent with its panes and bar, so pointers from the
    // previous round are dead afterwards.
    void SetUp() override {
        test::TestApplication();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(1000, 600);
        m_first = new QWidget(m_parent.get());
        m_second = new QWidget(m_parent.get());
    }

    // Leaves a gap of 10 pixels between the panes, wider than the bar, so that creation has
    // something to close.
    CSimpleSplitter* SideBySide(int flags) {
        m_first->setGeometry(0, 0, 300, 600);
        m_second->setGeometry(310, 0, 690, 600);
        return CSimpleSplitter::Create(m_first, m_second, flags);
    }

    CSimpleSplitter* Stacked(int flags) {
        m_first->setGeometry(0, 0, 1000, 200);
        m_second->setGeometry(0, 210, 1000, 390);
        return CSimpleSplitter::Create(m_first, m_second, flags);
    }

    // One press, one move and one release. The release point is the same number as the move point,
    // though a live bar has moved in between.
    static void Drag(CSimpleSplitter* bar, QPoint from, QPoint to) {
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QTest::mouseMove(bar, to);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<QWidget> m_parent;
    // Owned by m_parent through Qt's parent link, as the bar is.
    QWidget* m_first = nullptr;
    QWidget* m_second = nullptr;
};

// The bar becomes a child of the panes' common parent, so without one creation returns null and
// must leave no bar behind.
TEST_F(SplitterFixture, RefusesPanesOfDifferentParents) {
    QWidget other;
    auto* stranger = new QWidget(&other);
    EXPECT_EQ(CSimpleSplitter::Create(m_first, stranger, 0), nullptr);
    EXPECT_TRUE(m_parent->findChildren<CSimpleSplitter*>().isEmpty());
}

TEST_F(SplitterFixture, ChoosesOrientationFromPanePositions) {
    CSimpleSplitter* bar = SideBySide(0);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_NE(qobject_cast<CSimpleSplitterVert*>(bar), nullptr);
    EXPECT_EQ(bar->GetSplitCursor().shape(), Qt::SizeHorCursor);

    // A second parent with fresh panes, because the fixture's panes already have a bar between
    // them.
    QWidget parent;
    auto* top = new QWidget(&parent);
    auto* bottom = new QWidget(&parent);
    top->setGeometry(0, 0, 500, 100);
    bottom->setGeometry(0, 120, 500, 100);
    CSimpleSplitter* horizontal = CSimpleSplitter::Create(top, bottom, 0);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_EQ(horizontal->GetSplitCursor().shape(), Qt::SizeVerCursor);
}

// The bar starts where the first pane ends, at 300, and the second pane moves up to 304. Its far
// edge stays at 1000, so its width grows from 690 to 696.
TEST_F(SplitterFixture, CreationClosesTheGapAndKeepsTheSecondPaneFarEdge) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    EXPECT_EQ(m_second->geometry(), QRect(304, 0, 696, 600));
    EXPECT_EQ(bar->geometry(), QRect(300, 0, 4, 600));
    EXPECT_EQ(bar->parentWidget(), m_parent.get());
}

TEST_F(SplitterFixture, RatioIsClampedAndLaysOutThePanes) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    struct Case {
        float ratio;
        float stored;
        int firstWidth;
    };
    for (const Case& c : {Case{1.7f, 1.0f, 1000}, Case{-0.2f, 0.0f, 0}, Case{0.3f, 0.3f, 300},
                          Case{0.5f, 0.5f, 500}}) {
        bar->SetRatio(c.ratio);
        EXPECT_EQ(bar->Ratio(), c.stored) << c.ratio;
        EXPECT_EQ(m_first->geometry(), QRect(0, 0, c.firstWidth, 600)) << c.ratio;
        EXPECT_EQ(bar->geometry(), QRect(c.firstWidth, 0, 4, 600)) << c.ratio;
        // At ratio 1 the first pane fills all 1000 pixels and the bar lies beyond them. The second
        // pane's start is held at 1000, which gives width 0 instead of -4.
        const int secondStart = std::min(c.firstWidth + 4, 1000);
        EXPECT_EQ(m_second->geometry(), QRect(secondStart, 0, 1000 - secondStart, 600)) << c.ratio;
    }
    // Not a number: nothing to lay out by, the last ratio stays.
    bar->SetRatio(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar->Ratio(), 0.5f);
    EXPECT_EQ(m_first->width(), 500);
}

// The share is taken of the given area, not of the parent: 777 * 0.3 = 233.1 gives 233. With the
// offset of 10 the bar is at 243 and the second pane at 247, which leaves 787 - 247 = 540.
TEST_F(SplitterFixture, LayoutInAGivenAreaTruncatesTheShare) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    bar->SetRatio(0.3f);
    bar->LayoutPanes(QRect(10, 20, 777, 300));
    EXPECT_EQ(m_first->geometry(), QRect(10, 20, 233, 300));
    EXPECT_EQ(bar->geometry(), QRect(243, 20, 4, 300));
    EXPECT_EQ(m_second->geometry(), QRect(247, 20, 540, 300));
}

TEST_F(SplitterFixture, HorizontalBarIsTheMirrorImage) {
    CSimpleSplitter* bar = Stacked(CSimpleSplitter::Horizontal);
    bar->SetRatio(0.25f);
    EXPECT_EQ(m_first->geometry(), QRect(0, 0, 1000, 150));
    EXPECT_EQ(bar->geometry(), QRect(0, 150, 1000, 4));
    EXPECT_EQ(m_second->geometry(), QRect(0, 154, 1000, 446));

    // The bar moves by the difference, 302 - 2 = 300, from 150 to 450, and 450 / 600 gives the
    // ratio 0.75.
    Drag(bar, QPoint(500, 2), QPoint(500, 302));
    EXPECT_EQ(m_first->geometry(), QRect(0, 0, 1000, 450));
    EXPECT_EQ(m_second->geometry(), QRect(0, 454, 1000, 146));
    EXPECT_FLOAT_EQ(bar->Ratio(), 0.75f);
}

TEST_F(SplitterFixture, LiveDragMovesThePanesWhileTheMouseMoves) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    bar->SetRatio(0.3f);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 300));
    EXPECT_TRUE(bar->IsTracking());
    QTest::mouseMove(bar, QPoint(101, 300));
    EXPECT_EQ(m_first->width(), 400);
    EXPECT_EQ(bar->x(), 400);
    EXPECT_EQ(m_second->geometry(), QRect(404, 0, 596, 600));
    EXPECT_FLOAT_EQ(bar->Ratio(), 0.4f);
    // The point is now relative to the bar at 400. The pane must still be 400 wide afterwards, so
    // the release itself must not move anything.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(101, 300));
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_EQ(m_first->width(), 400);
}

TEST_F(SplitterFixture, FeedbackDragMovesThePanesOnlyOnRelease) {
    for (int feedback : {CSimpleSplitter::InvertedFeedback, CSimpleSplitter::HalftoneFeedback}) {
        SetUp();
        CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical | feedback);
        bar->SetRatio(0.3f);
        // isVisible() is false for a child of a hidden parent, so the search for the feedback
        // widget below needs the parent shown.
        m_parent->show();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 300));
        QTest::mouseMove(bar, QPoint(-98, 300));
        EXPECT_EQ(m_first->width(), 300) << feedback;
        EXPECT_EQ(bar->x(), 300) << feedback;
        // Grabbed at 2 and moved to -98, the bar would go to 300 - 100 = 200. The search must come
        // before the release, since afterwards the bar itself has this geometry.
        QWidget* shown = nullptr;
        for (QWidget* child : m_parent->findChildren<QWidget*>())
            if (child->isVisible() && child->geometry() == QRect(200, 0, 4, 600))
                shown = child;
        EXPECT_NE(shown, nullptr) << "no feedback where the bar would go";
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-98, 300));
        EXPECT_EQ(m_first->width(), 200) << feedback;
        EXPECT_EQ(bar->x(), 200) << feedback;
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isVisible()) << feedback;
    }
}

// A drag ends at 1000 - 4 = 996 so that the bar stays in view, unlike SetRatio(1). The ratio
// becomes 0.996, and in an area of 500 that gives 498 for the first pane and again nothing for the
// second.
TEST_F(SplitterFixture, DragToTheFarEndLeavesAnEmptySecondPaneAndKeepsTheProportion) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    bar->SetRatio(0.3f);
    Drag(bar, QPoint(1, 300), QPoint(5000, 300));
    EXPECT_EQ(m_first->geometry(), QRect(0, 0, 996, 600));
    EXPECT_EQ(bar->geometry(), QRect(996, 0, 4, 600));
    EXPECT_EQ(m_second->width(), 0);
    EXPECT_LT(bar->Ratio(), 1.0f);
    EXPECT_FLOAT_EQ(bar->Ratio(), 0.996f);

    bar->LayoutPanes(QRect(0, 0, 500, 600));
    EXPECT_EQ(m_first->width(), 498);
    EXPECT_EQ(m_second->width(), 0);
}

// The upper limit is 1000 - 4 - 80 = 916. The two drags grab the bar at 3 and at 0, and the grab
// offset must not shift either limit.
TEST_F(SplitterFixture, DragStopsAtTheMinimumsWhereverTheBarWasGrabbed) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    bar->SetRatio(0.3f);
    bar->SetMinimums(50, 80);
    Drag(bar, QPoint(3, 300), QPoint(-4000, 300));
    EXPECT_EQ(m_first->width(), 50);
    Drag(bar, QPoint(0, 300), QPoint(4000, 300));
    EXPECT_EQ(m_second->geometry(), QRect(920, 0, 80, 600));
    EXPECT_EQ(m_first->width(), 916);
}

TEST_F(SplitterFixture, OnlyTheLeftButtonDrags) {
    CSimpleSplitter* bar = SideBySide(CSimpleSplitter::Vertical);
    bar->SetRatio(0.3f);
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(1, 300));
    EXPECT_FALSE(bar->IsTracking());
    QTest::mouseMove(bar, QPoint(200, 300));
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(200, 300));
    EXPECT_EQ(m_first->width(), 300);
}

// The counts are read after each step, so they also fix the order: begun at the press, applied at
// the move, ended at the release and not before. DragEnded carries the bar that sent it.
TEST_F(SplitterFixture, NotifiesTheDragOnlyWhenAsked) {
    for (bool notify : {false, true}) {
        SetUp();
        CSimpleSplitter* bar =
            SideBySide(CSimpleSplitter::Vertical | (notify ? CSimpleSplitter::NotifyParent : 0));
        QSignalSpy begun(bar, &CSimpleSplitter::DragBegun);
        QSignalSpy applied(bar, &CSimpleSplitter::PositionApplied);
        QSignalSpy ended(bar, &CSimpleSplitter::DragEnded);
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 300));
        EXPECT_EQ(begun.count(), notify ? 1 : 0);
        EXPECT_EQ(ended.count(), 0);
        QTest::mouseMove(bar, QPoint(51, 300));
        EXPECT_EQ(applied.count(), notify ? 1 : 0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(51, 300));
        EXPECT_EQ(ended.count(), notify ? 1 : 0);
        if (notify) {
            EXPECT_EQ(ended.first().first().value<CSimpleSplitter*>(), bar);
        }
    }
}

// Pixel 1, 1 shows whether the edge is drawn, while 0, 300 must have the background colour with or
// without it. grab() renders the bar although its parent is never shown.
TEST_F(SplitterFixture, PaintsTheEdgeUnlessToldNot) {
    for (bool noEdge : {false, true}) {
        SetUp();
        CSimpleSplitter* bar =
            SideBySide(CSimpleSplitter::Vertical | (noEdge ? CSimpleSplitter::NoEdge : 0));
        bar->SetBackground(QColor(10, 20, 30));
        const QImage image = bar->grab().toImage();
        const QColor corner = image.pixelColor(1, 1);
        const QColor middle = image.pixelColor(0, 300);
        EXPECT_EQ(middle, QColor(10, 20, 30));
        EXPECT_EQ(corner == QColor(10, 20, 30), noEdge) << "edge drawn: " << !noEdge;
    }
}

} // namespace
} // namespace boxmoor
