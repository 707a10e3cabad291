#pragma once

#include "platform/WindowRef.h"

#include <memory>

class QWidget;
class QWindow;

namespace boxmoor {

// Makes a dialog belong to its owner: a widget of ours becomes its parent; a
// foreign native window (a caller's) becomes the transient parent of the
// dialog's window. Keeps the foreign window's handle alive with the dialog.
class OwnerWindow {
public:
    explicit OwnerWindow(const WindowRef& owner);
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    // The parent to construct the dialog with; null for a foreign owner.
    QWidget* Parent() const { return m_parent; }
    // Call once the dialog exists.
    void Attach(QWidget& dialog) const;

private:
    QWidget* m_parent = nullptr;
    std::unique_ptr<QWindow> m_foreign;
};

} // namespace boxmoor
