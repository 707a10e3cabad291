/*
 * Scrolls a view while a drag stays near its edge. Start names the view and sets the timer going,
 * and each timeout runs Step, which compares the cursor with the viewport. The timer runs until
 * Stop is called or the view is destroyed.
 */
#include "views/DragAutoScroll.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QScrollBar>
#include <QStyle>

namespace boxmoor {
namespace {

constexpr int kScrollInterval = 100; // ms
// Steps of the timer the cursor stays at an edge before the view scrolls.
constexpr int kTicksBeforeScrolling = 3;

void StepBar(QScrollBar& bar, int direction) {
    if (direction != 0)
        bar.triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
}

// -1 near the low edge, 1 near the high one, else 0.
int Direction(int position, int low, int high, int margin) {
    // With low 0, high 199 and margin 17, positions 182 to 199 give 1 and 0 to 16 give -1.
    if (position < low || position > high)
        return 0;
    if (position >= high - margin)
        return 1;
    if (position < low + margin)
        return -1;
    return 0;
}

} // namespace

DragAutoScroll::DragAutoScroll(QObject* parent) : QObject(parent) {
    m_timer.setInterval(kScrollInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

void DragAutoScroll::Start(QAbstractScrollArea& area) {
    m_area = &area;
    // Starting a running timer again would restart its interval, so frequent calls during a drag
    // could keep it from ever firing.
    if (!m_timer.isActive())
        m_timer.start();
}

void DragAutoScroll::Stop() {
    m_timer.stop();
    m_ticksAtEdge = 0;
}

void DragAutoScroll::Step() {
    QAbstractScrollArea* area = m_area.data();
    if (!area) {
        Stop();
        return;
    }
    const QWidget& viewport = *area->viewport();
    const QPoint cursor = viewport.mapFromGlobal(QCursor::pos());
    const QRect sight = viewport.rect();
    const int margin = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int vertical = Direction(cursor.y(), sight.top(), sight.bottom(), margin);
    const int horizontal = Direction(cursor.x(), sight.left(), sight.right(), margin);
    if (!sight.contains(cursor) || (vertical == 0 && horizontal == 0)) {
        m_ticksAtEdge = 0;
        return;
    }
    // The first two timeouts at an edge only count; the third and later ones scroll.
    if (++m_ticksAtEdge < kTicksBeforeScrolling)
        return;
    StepBar(*area->verticalScrollBar(), vertical);
    StepBar(*area->horizontalScrollBar(), horizontal);
}

} // namespace boxmoor
