/*
 * Filters the events of a view's viewport to hold back the menu of a right press until it is clear
 * whether a drag follows. A press on an item sets m_pending; then either enough movement starts
 * the drag and drops the stored menu request, or the release sends that request on.
 */
#include "views/RightButtonDrag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

namespace boxmoor {
namespace {

bool g_running = false;

} // namespace

RightButtonDrag::RightButtonDrag(QAbstractItemView& view,
                                 std::function<void(const QPoint&)> startDrag)
    : QObject(&view), m_view(view), m_viewport(view.viewport()), m_startDrag(std::move(startDrag)) {
    view.viewport()->installEventFilter(this);
}

RightButtonDrag::~RightButtonDrag() = default;

bool RightButtonDrag::Running() {
    return g_running;
}

bool RightButtonDrag::eventFilter(QObject* watched, QEvent* event) {
    // Not the view's viewport(): the viewport still has events while the view
    // is being destroyed, when the view is no longer an item view.
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        m_pending = press.button() == Qt::RightButton &&
                    m_view.indexAt(press.position().toPoint()).isValid();
        m_pressed = press.position().toPoint();
        m_menuRequest.reset();
        return false;
    }
    case QEvent::ContextMenu: {
        const auto& request = static_cast<const QContextMenuEvent&>(*event);
        if (!m_pending || request.reason() != QContextMenuEvent::Mouse)
            return false;
        // Copied, as the event itself lives only while it is delivered. Where the menu request
        // comes after the release, m_pending is already false and it passes through untouched.
        m_menuRequest = std::make_unique<QContextMenuEvent>(
            request.reason(), request.pos(), request.globalPos(), request.modifiers());
        return true;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(*event);
        if (!m_pending || !move.buttons().testFlag(Qt::RightButton) ||
            (move.position().toPoint() - m_pressed).manhattanLength() <
                QApplication::startDragDistance())
            return m_pending;
        // Cleared before the drag, which may process further events while it runs: they must not
        // start a second one.
        m_pending = false;
        m_menuRequest.reset();
        g_running = true;
        m_startDrag(m_pressed);
        g_running = false;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& release = static_cast<const QMouseEvent&>(*event);
        if (!m_pending || release.button() != Qt::RightButton)
            return false;
        // m_pending must be false before the stored request is sent, since that passes through
        // this filter again and would otherwise be stored once more rather than open the menu.
        m_pending = false;
        if (const std::unique_ptr<QContextMenuEvent> request = std::move(m_menuRequest))
            QApplication::sendEvent(m_view.viewport(), request.get());
        return false;
    }
    default:
        return false;
    }
}

} // namespace boxmoor
