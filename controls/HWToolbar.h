#pragma once

#include <QToolBar>

class QMenu;

namespace boxmoor {

// The main window's tool bar: buttons in the bar look of the style, one
// button that cycles with a separate drop-down arrow, and the four-way move
// cursor over the gripper of a docked bar, on a slightly larger area than
// the gripper itself so that it is easy to catch.
class CHWToolbar : public QToolBar {
    Q_OBJECT

public:
    CHWToolbar(const QString& title, QWidget* parent = nullptr);

    // Gives the action's button a drop-down arrow that opens `menu` below it.
    void SetDropDown(QAction* action, QMenu* menu);

    // Where a press starts moving the bar; empty for a floating bar.
    QRect GripperArea() const;

protected:
    bool event(QEvent* event) override;
};

} // namespace boxmoor
