/*
 * Checks scrolling at a view's edge by moving the real cursor and running the event loop. The
 * fixture finds the scroller's own timer among its children and counts its timeouts, so a test can
 * wait for a number of ticks instead of a length of time. The cursor is placed before Start, and
 * the scroll bar's value tells whether anything moved.
 */
#include "views/DragAutoScroll.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace boxmoor::test {
namespace {

// A view four times as wide as it shows, scrolled to the left.
class DragAutoScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_content.setFixedSize(800, 100);
        m_area.setWidget(&m_content);
        m_area.resize(200, 150);
        m_area.show();
        m_timer = m_scroll.findChild<QTimer*>();
        ASSERT_NE(m_timer, nullptr);
        QObject::connect(m_timer, &QTimer::timeout, [this] { ++m_ticks; });
    }

    void PutCursorAt(int x) {
        QWidget& viewport = *m_area.viewport();
        QCursor::setPos(viewport.mapToGlobal(QPoint(x, viewport.height() / 2)));
    }
    int RightEdge() const { return m_area.viewport()->width() - 4; }

    // Runs events until the state holds or 30 seconds are over. The last check decides, so a state
    // reached right at the deadline still counts.
    static bool Eventually(const std::function<bool()>& state) {
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (!state() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return state();
    }
    bool TicksPass(int count) {
        const int until = m_ticks + count;
        return Eventually([this, until] { return m_ticks >= until; });
    }
    int Scrolled() const { return m_area.horizontalScrollBar()->value(); }

    QScrollArea m_area;
    // The scroll area takes ownership of this widget; being declared after the area, it is
    // destroyed first and leaves its parent, so it is not deleted twice.
    QWidget m_content;
    DragAutoScroll m_scroll{nullptr};
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
};

TEST_F(DragAutoScrollTest, ACursorRestingAtAnEdgeScrollsThatWay) {
    PutCursorAt(RightEdge());
    m_scroll.Start(m_area);
    EXPECT_TRUE(Eventually([this] { return Scrolled() > 0; }));
}

// Our own drag leaving the view crosses its edge on the way out.
TEST_F(DragAutoScrollTest, ACursorPassingTheEdgeScrollsNothing) {
    PutCursorAt(RightEdge());
    m_scroll.Start(m_area);
    ASSERT_TRUE(TicksPass(1));
    PutCursorAt(m_area.viewport()->width() + 50); // gone past the edge
    ASSERT_TRUE(TicksPass(2));
    EXPECT_EQ(Scrolled(), 0);
    // Back at the edge, the moment starts again.
    PutCursorAt(RightEdge());
    ASSERT_TRUE(TicksPass(1));
    EXPECT_EQ(Scrolled(), 0);
}

} // namespace
} // namespace boxmoor::test
