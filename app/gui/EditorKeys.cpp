/*
 * Accepts the shortcut override event of a line edit inside one of the given views, so that Qt
 * delivers the key to the editor as ordinary input.
 */
#include "app/gui/EditorKeys.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace boxmoor {

EditorKeys::EditorKeys(QObject* parent, std::initializer_list<QWidget*> views)
    : QObject(parent), m_views(views) {
    // Installed on the application, the filter also sees edit boxes that a view creates later.
    QApplication::instance()->installEventFilter(this);
}

bool EditorKeys::IsEditorInAView(const QObject* object) const {
    const auto* editor = qobject_cast<const QLineEdit*>(object);
    if (!editor)
        return false;
    for (const QWidget* view : m_views) {
        if (view->isAncestorOf(editor))
            return true;
    }
    return false;
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event) {
    // Accepting the override hands the key to the editor instead of a shortcut.
    if (event->type() == QEvent::ShortcutOverride && IsEditorInAView(watched))
        event->accept();
    return QObject::eventFilter(watched, event);
}

} // namespace boxmoor
