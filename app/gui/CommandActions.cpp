/*
 * Keeps one QAction per command number and shares it between menus, tool bars and keys, so that
 * its enabled state, check mark and text agree wherever it appears. The constructor fills the
 * actions from the resource tables; Ensure creates an action the first time a command is met. A
 * triggered action runs its command through the router, and Update then asks the router for the
 * state of each command in the map. Menus made by BuildMenu also call Update as they open.
 */
#include "app/gui/CommandActions.h"

#include "controls/BarImages.h"
#include "platform/CommandRouter.h"
#include "platform/QtText.h"
#include "resources/Commands.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

namespace boxmoor {
namespace {

// The menu text without its tab hint: the shown keys are the actions' own.
QString MenuLabel(std::u16string_view text) {
    const QString label = ToQString(text);
    // In "&Open\tCtrl+O" the tab is at 5, which leaves "&Open".
    const qsizetype tab = label.indexOf(u'\t');
    return tab < 0 ? label : label.left(tab);
}

// Letters and digits have the same values in Qt, and the function keys are consecutive in both
// sets, so VK_F5 becomes Qt::Key_F1 + 4. A key outside the cases gives Key_unknown.
int QtKey(std::uint16_t key) {
    using namespace res;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    if (key >= VK_F1 && key <= VK_F24)
        return Qt::Key_F1 + (key - VK_F1);
    switch (key) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return Qt::Key_unknown;
    }
}

} // namespace

QKeySequence AcceleratorKeys(const res::Accelerator& accelerator) {
    Qt::KeyboardModifiers modifiers;
    if (accelerator.modifiers & res::kCtrl)
        modifiers |= Qt::ControlModifier;
    if (accelerator.modifiers & res::kShift)
        modifiers |= Qt::ShiftModifier;
    if (accelerator.modifiers & res::kAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(QtKey(accelerator.key))));
}

CommandActions::CommandActions(QWidget& window, CommandRouter& router)
    : QObject(&window), m_window(window), m_router(router) {
    // The order matters. The first text given to a command stays, so the main menu's wording goes
    // before that of the context menus. Shortcuts come before key hints, because AddKeyHints
    // writes a hint only for an action without a shortcut.
    AddMenuTexts(res::LoadMenu(res::MenuId::Main));
    AddMenuTexts(res::LoadMenu(res::MenuId::ListItem));
    AddMenuTexts(res::LoadMenu(res::MenuId::ListSpace));
    AddMenuTexts(res::LoadMenu(res::MenuId::Tree));
    AddToolBarImages(res::ToolBarId::Standard, res::kToolBarImagesPath);
    AddToolBarImages(res::ToolBarId::View, res::kViewBarImagesPath);
    AddShortcuts();
    AddKeyHints(res::LoadMenu(res::MenuId::Main));
    for (const auto& [command, action] : m_actions) {
        // Without a tip of its own an action shows one that Qt derives from its text, so an empty
        // string is not set.
        const QString tip = ToQString(res::ToolTip(command));
        if (!tip.isEmpty())
            action->setToolTip(tip);
        action->setStatusTip(ToQString(res::StatusPrompt(command)));
    }
}

// Looks the command up without creating it, unlike Ensure; null when the command has no action
// yet.
QAction* CommandActions::Action(int command) const {
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CommandActions::Update() {
    for (const auto& [command, action] : m_actions) {
        const CommandState state = m_router.Query(command);
        action->setEnabled(state.enabled);
        // Being checkable follows from whether the state carries a check value, and is set first
        // so that the mark lands on an action that can show it. setChecked does not emit
        // triggered, so the refresh does not run the command.
        action->setCheckable(state.checked.has_value());
        if (state.checked)
            action->setChecked(*state.checked);
        if (state.text && action->text() != *state.text)
            action->setText(*state.text);
    }
}

QMenu* CommandActions::BuildMenu(std::span<const res::MenuItem> items, const QString& title,
                                 QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    // Nested calls connect their own menus too, so a submenu refreshes the states again when it
    // opens.
    connect(menu, &QMenu::aboutToShow, this, &CommandActions::Update);
    for (const res::MenuItem& item : items) {
        switch (item.kind) {
        case res::MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case res::MenuItem::Kind::Submenu:
            menu->addMenu(BuildMenu(item.items, MenuLabel(item.text), menu));
            break;
        case res::MenuItem::Kind::Command:
            // The menu does not take ownership: the action belongs to the window, may stand in
            // several menus and outlives each of them.
            menu->addAction(Ensure(item.command));
            break;
        }
    }
    return menu;
}

QIcon CommandActions::StripImage(std::u16string_view stripPath, int index) {
    if (index < 0)
        return {};
    // The strip and its sharper twins for dense screens ("toolbar@2x.png"),
    // each cut at its own scale so that Qt never has to blur one.
    const QString path = ToQString(stripPath);
    // Without a dot the scale suffix goes at the end of the path.
    const qsizetype dot = path.contains(u'.') ? path.lastIndexOf(u'.') : path.size();
    QList<QPixmap> scales;
    for (int scale = 1; scale <= 3; ++scale) {
        const QString scaledPath =
            scale == 1 ? path
                       : path.left(dot) + u'@' + QString::number(scale) + u'x' + path.mid(dot);
        const QPixmap strip(scaledPath);
        const int size = res::kToolImageSize * scale;
        // A strip that is missing, of another height or too short for this picture is passed over,
        // and the other scales still count. Index 4 needs a strip at least five pictures wide.
        if (strip.isNull() || strip.height() != size || strip.width() < (index + 1) * size)
            continue;
        QPixmap image = strip.copy(index * size, 0, size, size);
        // Gives the cuts of all scales the same logical size, so that Qt can choose between them
        // by screen density.
        image.setDevicePixelRatio(scale);
        scales.append(image);
    }
    if (scales.isEmpty())
        return {};
    return BarIcon(scales, QGuiApplication::palette());
}

QAction* CommandActions::Ensure(int command) {
    // A reference into the map: a new command gets a null entry here, which the assignment below
    // fills.
    QAction*& action = m_actions[command];
    if (!action) {
        action = new QAction(&m_window);
        action->setObjectName(QStringLiteral("command.%1").arg(command));
        // Stays disabled until Update has asked the router, so an early key press does not reach
        // the command.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, command] { m_router.Run(command); });
        // Then what the command changed (a step to undo, a selection gone)
        // shows at once: a key pressed right after it must not meet the old
        // state. Not run when the command took these actions away.
        connect(action, &QAction::triggered, this, &CommandActions::Update);
        // Keys of actions that no menu shows (Ctrl+S, F6) must work too.
        m_window.addAction(action);
    }
    return action;
}

void CommandActions::AddMenuTexts(std::span<const res::MenuItem> items) {
    // Only an empty text is filled, so a command found in several menus keeps the label it met
    // first.
    for (const res::MenuItem& item : items) {
        if (item.kind == res::MenuItem::Kind::Submenu)
            AddMenuTexts(item.items);
        else if (item.kind == res::MenuItem::Kind::Command &&
                 Ensure(item.command)->text().isEmpty())
            Ensure(item.command)->setText(MenuLabel(item.text));
    }
}

void CommandActions::AddKeyHints(std::span<const res::MenuItem> items) {
    for (const res::MenuItem& item : items) {
        if (item.kind == res::MenuItem::Kind::Submenu) {
            AddKeyHints(item.items);
            continue;
        }
        QAction* action =
            item.kind == res::MenuItem::Kind::Command ? Action(item.command) : nullptr;
        const QString text = ToQString(item.text);
        // Save's Ctrl+S belongs to the document's save command, which no
        // menu shows; the menu names the key all the same. The tool button
        // (and the name a reader hears) keeps the plain label.
        if (action && action->shortcuts().isEmpty() && text.contains(u'\t')) {
            // Read before setText, because an icon text that was not set explicitly is derived
            // from the text and would change with it.
            const QString plain = action->iconText();
            action->setText(text);
            action->setIconText(plain);
        }
    }
}

void CommandActions::AddShortcuts() {
    // Collected by command first, because setShortcuts replaces the whole list: set one at a time,
    // a command with two accelerators would keep only the last.
    std::map<int, QList<QKeySequence>> keys;
    for (const res::Accelerator& accelerator : res::MainAccelerators())
        keys[accelerator.command].push_back(AcceleratorKeys(accelerator));
    for (const auto& [command, sequences] : keys) {
        QAction* action = Ensure(command);
        action->setShortcuts(sequences);
        // A command that got no text from the menus takes its tool tip as its name.
        if (action->text().isEmpty())
            action->setText(ToQString(res::ToolTip(command)));
    }
}

void CommandActions::AddToolBarImages(res::ToolBarId bar, std::u16string_view stripPath) {
    // Buttons with command 0 get no action. An icon already present stays, so a command on both
    // bars keeps the picture of the Standard bar; if StripImage found none there, the View bar's
    // strip gets its turn.
    for (const res::ToolBarButton& button : res::LoadToolBar(bar)) {
        if (button.command != 0 && Ensure(button.command)->icon().isNull())
            Ensure(button.command)->setIcon(StripImage(stripPath, button.image));
        if (button.command != 0 && Ensure(button.command)->text().isEmpty())
            Ensure(button.command)->setText(ToQString(res::ToolTip(button.command)));
    }
}

} // namespace boxmoor
