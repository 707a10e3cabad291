#pragma once

#include "resources/Menus.h"

#include <QPoint>

#include <span>

class QWidget;

namespace boxmoor {

class CommandRouter;

// Shows a popup menu of the resources at a screen point and runs the chosen
// command. Each entry's enable and check state is asked of the command
// route as the menu opens, and the choice runs through it, as a menu
// command would. defaultCommand (0 for none) is shown as the default entry.
void RunContextMenu(std::span<const res::MenuItem> items, CommandRouter& route, QWidget* owner,
                    const QPoint& globalPos, int defaultCommand);

} // namespace boxmoor
