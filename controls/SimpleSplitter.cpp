/*
 * Places a draggable bar between two sibling widgets and shares their common area by a ratio. One
 * set of code serves both directions: Span builds rectangles from a start and a length along the
 * moving axis. A press fixes the limits, moves compute a clamped bar position, and that position
 * is applied at once in live mode or on release otherwise. Applying it also updates the ratio,
 * which LayoutPanes uses for later layouts.
 */
#include "controls/SimpleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <qdrawutil.h>

namespace boxmoor {
namespace {

// Where the bar would go during a drag with feedback: drawn over the panes,
// which move only on release.
class TrackFeedback : public QWidget {
public:
    TrackFeedback(QWidget* parent, const QBrush& brush) : QWidget(parent), m_brush(brush) {
        // The overlay lies above the panes, so mouse events must pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_brush); }

private:
    QBrush m_brush;
};

float ClampedRatio(float ratio) {
    return std::clamp(ratio, 0.0f, 1.0f);
}

} // namespace

CSimpleSplitter* CSimpleSplitter::Create(QWidget* first, QWidget* second, int flags) {
    // Both panes must share a parent, because the bar becomes its child and all three are placed
    // in its coordinates.
    if (!first || !second || first->parentWidget() != second->parentWidget())
        return nullptr;
    if (!(flags & (Horizontal | Vertical))) {
        const QPoint delta = second->pos() - first->pos();
        // Without a direction flag the positions decide: a second pane offset by (0, 100) is
        // below, giving a horizontal bar, and (200, 0) gives a vertical one. Equal distances give
        // a vertical bar.
        flags |= std::abs(delta.x()) < std::abs(delta.y()) ? Horizontal : Vertical;
    }
    if (flags & Horizontal)
        return new CSimpleSplitterHorz(first, second, flags);
    return new CSimpleSplitterVert(first, second, flags);
}

// The first pane is dereferenced in the initialisers, so it must not be null; Create checks this
// beforehand.
CSimpleSplitter::CSimpleSplitter(QWidget* first, QWidget* second, int flags, bool vertical)
    : QWidget(first->parentWidget()), m_flags(flags), m_alongX(vertical), m_first(first),
      m_second(second), m_background(palette().brush(QPalette::Button)) {
    // The second pane starts right after the first pane and the bar and keeps its far edge.
    const QRect firstRect = first->geometry();
    const QRect secondRect = second->geometry();
    // With the first pane ending at 100 and a bar 4 thick, the second starts at 104. If its far
    // edge lies before that, its length becomes 0.
    const int secondStart = End(firstRect) + m_thickness;
    second->setGeometry(Span(secondRect, secondStart, std::max(0, End(secondRect) - secondStart)));

    // Uniting the panes makes the bar long enough to cover both when they differ in size across
    // it.
    const QRect across = firstRect.united(second->geometry());
    setGeometry(Span(across, End(firstRect), m_thickness));
    // Qt then skips erasing the background, so paintEvent must fill the whole bar.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    show();
}

QRect CSimpleSplitter::Span(const QRect& across, int start, int length) const {
    if (m_alongX)
        return QRect(start, across.top(), length, across.height());
    return QRect(across.left(), start, across.width(), length);
}

void CSimpleSplitter::SetRatio(float ratio) {
    // Clamping would let NaN through, since its comparisons are all false, and the pane lengths
    // would become meaningless.
    if (std::isnan(ratio))
        return;
    m_ratio = ClampedRatio(ratio);
    LayoutPanes();
}

void CSimpleSplitter::SetThickness(std::uint8_t thickness) {
    m_thickness = thickness;
    LayoutPanes();
}

void CSimpleSplitter::SetMinimums(std::uint16_t first, std::uint16_t second) {
    // Minimums are read when a drag begins, so a change moves nothing now and LayoutPanes does not
    // apply them.
    m_minFirst = first;
    m_minSecond = second;
}

void CSimpleSplitter::SetBackground(const QBrush& brush) {
    m_background = brush;
    update();
}

void CSimpleSplitter::LayoutPanes(std::optional<QRect> area) {
    QWidget* const first = m_first;
    QWidget* const second = m_second;
    if (!first || !second)
        return;
    // Without an explicit area, the space the panes now cover is divided again.
    const QRect whole = area.value_or(first->geometry().united(second->geometry()));
    const int start = Start(whole);
    // The fraction is dropped: 301 at ratio 0.5 gives the first pane 150. With a bar 4 thick the
    // second gets the remaining 147.
    const int firstLength = static_cast<int>(static_cast<float>(Length(whole)) * m_ratio);
    // With no room left the second pane shrinks to nothing at the far edge,
    // so that the panes never claim more than the area.
    const int secondStart = std::min(start + firstLength + m_thickness, End(whole));
    first->setGeometry(Span(whole, start, firstLength));
    setGeometry(Span(whole, start + firstLength, m_thickness));
    second->setGeometry(Span(whole, secondStart, End(whole) - secondStart));
}

void CSimpleSplitter::ApplyTrackedPosition() {
    QWidget* const first = m_first;
    QWidget* const second = m_second;
    // A press empties the tracked rectangle, so a click without a move changes nothing and sends
    // no signal.
    if (m_tracked.isEmpty() || !first || !second)
        return;
    setGeometry(m_tracked);
    update();
    // The panes' outer edges are kept; only the edges facing the bar move.
    const QRect firstBefore = first->geometry();
    const QRect secondBefore = second->geometry();
    const QRect firstRect =
        Span(firstBefore, Start(firstBefore), std::max(0, Start(m_tracked) - Start(firstBefore)));
    const int secondStart = End(m_tracked);
    const QRect secondRect =
        Span(secondBefore, secondStart, std::max(0, End(secondBefore) - secondStart));
    first->setGeometry(firstRect);
    second->setGeometry(secondRect);

    const int wholeStart = std::min(Start(firstRect), Start(secondRect));
    const int wholeEnd = std::max(End(firstRect), End(secondRect));
    // Panes at 0 to 120 and 124 to 300 give 120 / 300 = 0.4, with the bar counted in the whole.
    // The test prevents a division by zero.
    if (wholeEnd > wholeStart)
        m_ratio = ClampedRatio(static_cast<float>(Length(firstRect)) /
                               static_cast<float>(wholeEnd - wholeStart));
    // Sent last, so receivers see the new geometry and ratio.
    Notify(&CSimpleSplitter::PositionApplied);
}

QCursor CSimpleSplitter::GetSplitCursor() const {
    return cursor();
}

void CSimpleSplitter::SetSplitCursor(const QCursor& splitCursor) {
    setCursor(splitCursor);
}

void CSimpleSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QRect edge = rect().adjusted(1, 1, -1, -1);
    // The raised edge sits one pixel inside the bar and is left out when the bar is too thin to
    // hold it.
    if (!(m_flags & NoEdge) && !edge.isEmpty())
        qDrawShadePanel(&painter, edge, palette(), false, 1);
}

void CSimpleSplitter::mousePressEvent(QMouseEvent* event) {
    QWidget* const first = m_first;
    QWidget* const second = m_second;
    if (event->button() != Qt::LeftButton || !first || !second) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Remembering where the bar was grabbed stops it from jumping to the pointer on the first
    // move.
    m_clickOffset = Along(event->position().toPoint());
    // The bar stays between the panes' far edges less their minimums,
    // wherever in the bar it was grabbed.
    m_trackLow = Start(first->geometry()) + m_minFirst;
    // For panes from 0 to 300, minimums 50 and 60 and a bar 4 thick, the range is 50 to 236. The
    // max keeps the upper limit from falling below the lower one, which std::clamp requires.
    m_trackHigh = std::max(m_trackLow, End(second->geometry()) - m_minSecond - m_thickness);
    m_tracked = QRect();
    // Created on the first drag that needs it and reused afterwards; the parent widget owns it.
    if (!IsLive() && !m_feedback) {
        const bool halftone = m_flags & HalftoneFeedback;
        m_feedback =
            new TrackFeedback(parentWidget(), halftone ? QBrush(Qt::black, Qt::Dense4Pattern)
                                                       : palette().brush(QPalette::WindowText));
    }
    // The press grabs the mouse implicitly until the release.
    m_tracking = true;
    Notify(&CSimpleSplitter::DragBegun);
}

void CSimpleSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    // Measured in the parent, because the bar itself moves during a live drag and its own
    // coordinates would shift with it.
    const QPoint inParent = parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
    // In that example, grabbed 2 pixels in, a pointer at 180 puts the bar at 178, and one at 290
    // stops it at 236.
    const int start = std::clamp(Along(inParent) - m_clickOffset, m_trackLow, m_trackHigh);
    m_tracked = Span(geometry(), start, m_thickness);
    if (IsLive())
        ApplyTrackedPosition();
    else
        ShowFeedback();
}

void CSimpleSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    // The overlay goes before the panes move, so it does not linger over the new layout.
    if (m_feedback)
        m_feedback->hide();
    ApplyTrackedPosition();
    // Cleared after the position is applied but before DragEnded, whose receivers find the drag
    // finished.
    m_tracking = false;
    Notify(&CSimpleSplitter::DragEnded);
}

void CSimpleSplitter::ShowFeedback() {
    m_feedback->setGeometry(m_tracked);
    // The panes are siblings of the overlay, so it is raised to stay above them.
    m_feedback->raise();
    m_feedback->show();
}

void CSimpleSplitter::Notify(void (CSimpleSplitter::*signal)(CSimpleSplitter*)) {
    // Without the NotifyParent flag none of the drag signals are sent.
    if (m_flags & NotifyParent)
        (this->*signal)(this);
}

// The opposite direction bit is removed so that the stored flags agree with the axis passed on,
// even if the caller set both.
CSimpleSplitterVert::CSimpleSplitterVert(QWidget* first, QWidget* second, int flags)
    : CSimpleSplitter(first, second, (flags & ~Horizontal) | Vertical, true) {}

CSimpleSplitterHorz::CSimpleSplitterHorz(QWidget* first, QWidget* second, int flags)
    : CSimpleSplitter(first, second, (flags & ~Vertical) | Horizontal, false) {}

} // namespace boxmoor
