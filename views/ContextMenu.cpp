/*
 * Builds a popup menu from resource entries, shows it and sends the choice back through the same
 * route that supplied each command's state. The id travels in the action's data, so no table links
 * actions to commands.
 */
#include "views/ContextMenu.h"

#include "platform/CommandRouter.h"
#include "platform/QtText.h"

#include <QAction>
#include <QMenu>

namespace boxmoor {
namespace {

void FillMenu(QMenu& menu, std::span<const res::MenuItem> items, CommandRouter& route,
              int defaultCommand) {
    for (const res::MenuItem& item : items) {
        switch (item.kind) {
        case res::MenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case res::MenuItem::Kind::Submenu:
            FillMenu(*menu.addMenu(ToQString(item.text)), item.items, route, defaultCommand);
            break;
        case res::MenuItem::Kind::Command: {
            QAction* action = menu.addAction(ToQString(item.text));
            const CommandState state = route.Query(item.command);
            action->setEnabled(state.enabled);
            // Checkable comes first, because Qt ignores a check set on an action that isn't
            // checkable. An empty checked value makes a plain entry.
            action->setCheckable(state.checked.has_value());
            action->setChecked(state.checked.value_or(false));
            action->setData(item.command);
            if (item.command == defaultCommand)
                menu.setDefaultAction(action);
            break;
        }
        }
    }
}

} // namespace

void RunContextMenu(std::span<const res::MenuItem> items, CommandRouter& route, QWidget* owner,
                    const QPoint& globalPos, int defaultCommand) {
    QMenu menu(owner);
    FillMenu(menu, items, route, defaultCommand);
    // Null means the menu was dismissed, and nothing runs. The action belongs to the menu, so its
    // data is read while the menu lives.
    if (const QAction* chosen = menu.exec(globalPos))
        route.Run(chosen->data().toInt());
}

} // namespace boxmoor
