#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace boxmoor {

// While something is dragged over a view: every 100 ms, a cursor within a
// scroll bar's breadth of an edge of the view scrolls it one line or one
// column that way, also while the cursor rests.
class DragAutoScroll : public QObject {
public:
    explicit DragAutoScroll(QObject* parent);

    // The view the drag is over now.
    void Start(QAbstractScrollArea& area);
    void Stop();

private:
    void Step();

    QPointer<QAbstractScrollArea> m_area;
    QTimer m_timer;
};

} // namespace boxmoor
