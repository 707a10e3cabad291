/*
 * Resolves an owner to either a parent widget or a wrapped foreign window; the widget wins if both
 * are present.
 */
#include "platform/gui/OwnerWindow.h"

#include <QWidget>
#include <QWindow>

namespace boxmoor {

OwnerWindow::OwnerWindow(const WindowRef& owner)
    : m_parent(qobject_cast<QWidget*>(owner.Widget())) {
    if (!m_parent && owner.NativeId() != 0)
        m_foreign.reset(QWindow::fromWinId(static_cast<WId>(owner.NativeId())));
}

OwnerWindow::~OwnerWindow() = default;

void OwnerWindow::Attach(QWidget& dialog) const {
    if (!m_foreign)
        return;
    // Forces the native window into being, since windowHandle() can be null before that.
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(m_foreign.get());
}

} // namespace boxmoor
