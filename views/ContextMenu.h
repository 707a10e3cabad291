#pragma once

#include "resources/Menus.h"

#include <QPoint>

#include <functional>
#include <span>

class QAbstractItemView;
class QAction;
class QWidget;

namespace boxmoor {

class CommandRouter;

// How the window shows a command in its own menus: its image, keys and
// status-bar prompt. Null for a command it does not show.
using CommandLook = std::function<const QAction*(int command)>;

// Shows a popup menu of the resources at a screen point and runs the chosen
// command. Each entry's enable and check state is asked of the command
// route as the menu opens, and the choice runs through it, as a menu
// command would; each looks as look shows the command (may be empty).
// defaultCommand (0 for none) is shown as the default entry.
void RunContextMenu(std::span<const res::MenuItem> items, CommandRouter& route,
                    const CommandLook& look, QWidget* owner, const QPoint& globalPos,
                    int defaultCommand);

// Shift+F10 in view opens its context menu at its current item, as the
// menu key does.
void AddContextMenuKey(QAbstractItemView& view);

} // namespace boxmoor
