/*
 * Builds a popup menu from menu resources, shows it and sends the choice through the command
 * route. The route is asked for each state before the menu opens, and the command id travels in
 * the action's data, to be read back once the menu has closed.
 */
#include "views/ContextMenu.h"

#include "platform/CommandRouter.h"
#include "platform/QtText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>

namespace boxmoor {
namespace {

// The entry's text with the keys that run the command, its image and its
// prompt, as the window's own menus show them.
void ShowAsTheWindowDoes(QAction& action, const QAction* shown) {
    if (!shown)
        return;
    action.setIcon(shown->icon());
    action.setStatusTip(shown->statusTip());
    const QKeySequence keys = shown->shortcut();
    // The tab puts the keys in the menu's shortcut column: "Copy" becomes "Copy\tCtrl+C". They are
    // added as text, so no second live shortcut is made. A text that already has a tab keeps its
    // own.
    if (!keys.isEmpty() && !action.text().contains(u'\t'))
        action.setText(action.text() + u'\t' + keys.toString(QKeySequence::NativeText));
}

void FillMenu(QMenu& menu, std::span<const res::MenuItem> items, CommandRouter& route,
              const CommandLook& look, int defaultCommand) {
    for (const res::MenuItem& item : items) {
        switch (item.kind) {
        case res::MenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case res::MenuItem::Kind::Submenu:
            FillMenu(*menu.addMenu(ToQString(item.text)), item.items, route, look, defaultCommand);
            break;
        case res::MenuItem::Kind::Command: {
            QAction* action = menu.addAction(ToQString(item.text));
            const CommandState state = route.Query(item.command);
            action->setEnabled(state.enabled);
            // A state without a checked value gives a plain entry, not an unchecked one.
            action->setCheckable(state.checked.has_value());
            action->setChecked(state.checked.value_or(false));
            action->setData(item.command);
            if (look)
                ShowAsTheWindowDoes(*action, look(item.command));
            if (item.command == defaultCommand)
                menu.setDefaultAction(action);
            break;
        }
        }
    }
}

} // namespace

void RunContextMenu(std::span<const res::MenuItem> items, CommandRouter& route,
                    const CommandLook& look, QWidget* owner, const QPoint& globalPos,
                    int defaultCommand) {
    QMenu menu(owner);
    FillMenu(menu, items, route, look, defaultCommand);
    // exec blocks until the menu closes and gives null if nothing was chosen. The action belongs
    // to the menu, so it must be read before the menu goes out of scope.
    if (const QAction* chosen = menu.exec(globalPos))
        route.Run(chosen->data().toInt());
}

void AddContextMenuKey(QAbstractItemView& view) {
    // WidgetShortcut limits the key to the view that has the focus, so several views in one window
    // can each have it.
    auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &view, nullptr, nullptr,
                              Qt::WidgetShortcut);
    QObject::connect(key, &QShortcut::activated, &view, [&view] {
        // Without a current item the menu is that of the empty space.
        const QRect item = view.visualRect(view.currentIndex());
        // The point (-1, -1) lies outside the viewport, so no item is under it.
        const QPoint where = item.isValid() ? item.center() : QPoint(-1, -1);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, where,
                                view.viewport()->mapToGlobal(where));
        // Sent to the viewport, as the position is in its coordinates; the scroll area hands the
        // event on to the view.
        QCoreApplication::sendEvent(view.viewport(), &event);
    });
}

} // namespace boxmoor
