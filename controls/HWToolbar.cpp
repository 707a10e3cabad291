/*
 * Tracks hover positions over the bar to switch its cursor at the gripper, and turns an action's
 * button into one with a menu.
 */
#include "controls/HWToolbar.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMenu>
#include <QStyleOptionToolBar>
#include <QToolButton>

namespace boxmoor {

CHWToolbar::CHWToolbar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
    // Without this attribute Qt sends no hover events and the cursor code in event() would not
    // run.
    setAttribute(Qt::WA_Hover);
}

void CHWToolbar::SetDropDown(QAction* action, QMenu* menu) {
    // The action must already be in the bar; otherwise no button is found and nothing happens.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QRect CHWToolbar::GripperArea() const {
    if (isFloating() || !isMovable())
        return {};
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const QRect gripper = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (gripper.isEmpty())
        return {};
    // A gripper spanning x 8 to 17 gives an area from 1 to 18, reaching further left than right.
    return gripper.adjusted(-4, -6, 4, 6).translated(-3, 0);
}

bool CHWToolbar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // An empty area contains no point, so a floating or fixed bar keeps its normal cursor.
        if (GripperArea().contains(static_cast<QHoverEvent*>(event)->position().toPoint()))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        break;
    case QEvent::HoverLeave:
        unsetCursor();
        break;
    default:
        break;
    }
    return QToolBar::event(event);
}

} // namespace boxmoor
