/*
 * Plays right-button presses, moves and releases on a list and checks whether RightButtonDrag
 * starts a drag or lets the context menu through. Each case gets its own list, and its events are
 * sent directly to the viewport, so their effects can be counted as soon as each call returns.
 */
#include "views/RightButtonDrag.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

namespace boxmoor {
namespace {

struct RightPressCase {
    const char* name;
    bool onItem;
    int moveBy; // pixels to the right while the button is held
    bool drags;
    int menusBeforeRelease;
    int menusAfterRelease;
};

// A right press waits for the release before its menu comes, so that the
// mouse can still drag; a press on blank space has nothing to drag.
TEST(RightButtonDragTest, ARightPressOnAnItemDragsOrShowsItsMenuAtTheRelease) {
    // The drag threshold is a platform setting, so the long move is measured from it. The
    // one-pixel move stands for a hand that shakes during a click.
    const int far = QApplication::startDragDistance() + 4;
    const RightPressCase cases[] = {
        {"dragged", true, far, true, 0, 0},
        {"clicked", true, 0, false, 0, 1},
        {"shaken a little", true, 1, false, 0, 1},
        {"blank space", false, far, false, 1, 1},
    };
    for (const RightPressCase& c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget list;
        list.resize(200, 300);
        list.addItem(QStringLiteral("one"));
        list.setContextMenuPolicy(Qt::CustomContextMenu);
        int menus = 0;
        QObject::connect(&list, &QWidget::customContextMenuRequested, [&] { ++menus; });
        std::optional<QPoint> dragFrom;
        bool runningInDrag = false;
        new RightButtonDrag(list, [&](const QPoint& at) {
            dragFrom = at;
            runningInDrag = RightButtonDrag::Running();
        });
        QWidget* port = list.viewport();
        // The list has a single row at its top, so a point 250 pixels down is below it.
        const QPoint at = c.onItem ? list.visualItemRect(list.item(0)).center() : QPoint(100, 250);
        const QPoint to = at + QPoint(c.moveBy, 0);
        const auto mouse = [&](QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                               Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(pos), QPointF(port->mapToGlobal(pos)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(port, &event);
        };
        mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        // Some platforms ask for the menu at the press, before it is known whether a drag follows.
        // On an item this request must be held back; on blank space it counts at once, and the
        // release must not add a second menu.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &request);
        // In a move event no button has changed, so the right button appears only among those
        // held.
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
        EXPECT_EQ(menus, c.menusBeforeRelease);
        mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);

        EXPECT_EQ(menus, c.menusAfterRelease);
        EXPECT_EQ(dragFrom.has_value(), c.drags);
        if (c.drags) {
            // The drag is reported from the point of the press, not from where the mouse passed
            // the threshold.
            EXPECT_EQ(*dragFrom, at);
            EXPECT_TRUE(runningInDrag);
        }
        EXPECT_FALSE(RightButtonDrag::Running());
    }
}

} // namespace
} // namespace boxmoor
