#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace boxmoor {

// While something is dragged over a view: every 100 ms, a cursor within a
// scroll bar's breadth of an edge of the view scrolls it one line or one
// column that way, also while the cursor rests. It starts only once the
// cursor has stayed at the edge for a moment: a drag leaving the view
// crosses the edge on its way out, and would scroll the view as it went.
class DragAutoScroll : public QObject {
public:
    explicit DragAutoScroll(QObject* parent);

    // The view the drag is over now.
    void Start(QAbstractScrollArea& area);
    void Stop();

private:
    void Step();

    QPointer<QAbstractScrollArea> m_area;
    QTimer m_timer{this};
    int m_ticksAtEdge = 0;
};

} // namespace boxmoor
