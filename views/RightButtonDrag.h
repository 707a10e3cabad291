#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QAbstractItemView;
class QContextMenuEvent;

namespace boxmoor {

// Lets the items of a view be dragged with the right mouse button, as in
// file managers: the context menu of a right press on an item waits for the
// release, and does not come at all once the mouse has moved far enough for
// a drag.
class RightButtonDrag : public QObject {
public:
    // startDrag drags what lies at the viewport point where the press was.
    RightButtonDrag(QAbstractItemView& view, std::function<void(const QPoint&)> startDrag);
    ~RightButtonDrag() override;

    // Whether a drag started this way is running: the drop it ends in may
    // carry no buttons, the right one having just been let go.
    static bool Running();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& m_view;
    const QObject* m_viewport; // compared only, never called
    std::function<void(const QPoint&)> m_startDrag;
    bool m_pending = false;
    QPoint m_pressed;
    // The menu request the press brought, for the release.
    std::unique_ptr<QContextMenuEvent> m_menuRequest;
};

} // namespace boxmoor
