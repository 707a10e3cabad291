#pragma once

#include "resources/Menus.h"

#include <QObject>

#include <map>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace boxmoor {

class CommandRouter;

// One QAction per command of the menus, tool bars and accelerators, made
// once: its text from the menus, its keys from the accelerator table, its
// status prompt and tool tip from the string table, its picture from the
// tool bar strips. Triggering an action routes its command; Update asks the
// route for every command's enable and check state, as a menu opens and when
// the program is idle. Each action is named "command.<id>" so that other
// windows of the frame can find it.
class CommandActions : public QObject {
public:
    // The actions belong to the window; their keys work anywhere in it.
    CommandActions(QWidget& window, CommandRouter& router);

    QAction* Action(int command) const;
    void Update();

    // A menu of the resources built from the actions; its submenus too, and
    // each of them runs Update before it opens. The recent-file placeholder
    // is an ordinary action here.
    QMenu* BuildMenu(std::span<const res::MenuItem> items, const QString& title, QWidget* parent);

    // The picture of a tool bar image, with the bars' normal, hot and
    // disabled looks.
    static QIcon StripImage(std::u16string_view stripPath, int index);

private:
    QAction* Ensure(int command);
    void AddMenuTexts(std::span<const res::MenuItem> items);
    void AddShortcuts();
    // The keys a menu text names for a command whose keys run another one.
    void AddKeyHints(std::span<const res::MenuItem> items);
    void AddToolBarImages(res::ToolBarId bar, std::u16string_view stripPath);

    QWidget& m_window;
    CommandRouter& m_router;
    std::map<int, QAction*> m_actions;
};

// The key sequence of an accelerator entry.
QKeySequence AcceleratorKeys(const res::Accelerator& accelerator);

} // namespace boxmoor
