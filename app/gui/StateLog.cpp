/*
 * Writes a line of text for each change a user could notice: focus, typed keys, drags, opened
 * menus, current rows, row counts and commands that become enabled or disabled. An event filter on
 * the application finds the views and actions as they appear, and signal connections then follow
 * each of them. It only observes and lets every event pass on.
 */
#include "app/gui/StateLog.h"

#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDragMoveEvent>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace boxmoor {
namespace {

// The views by what they are to a user; other widgets by their class.
QString ViewName(const QWidget* widget) {
    if (dynamic_cast<const CArchiveTreeView*>(widget))
        return QStringLiteral("tree");
    // The list shows its modes through views of its own inside it, so the search climbs the
    // parents until it meets the list.
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (dynamic_cast<const CArchiveListView*>(up))
            return QStringLiteral("list");
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

QString FocusName(const QWidget* widget) {
    // The mnemonic mark goes, so "&Open" is written as "button Open".
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return QStringLiteral("button ") + button->text().remove(u'&');
    // An item view's in-place editor lives in its viewport.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        // The search starts at the parent, so a focused view itself is not taken for an editor.
        if (qobject_cast<const QAbstractItemView*>(up))
            return QStringLiteral("editor");
    }
    return ViewName(widget);
}

class StateLog final : public QObject {
public:
    // The application owns the log. If the file cannot be opened, neither the filter nor the focus
    // connection is made and the object stays idle.
    StateLog(QApplication& application, const QString& path) : QObject(&application), m_file(path) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
        application.installEventFilter(this);
        connect(&application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            Write(QStringLiteral("focus ") + (now ? FocusName(now) : QStringLiteral("none")));
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // Once: a key the focus widget leaves goes on to its parents.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys that yield no text or a control character, such as arrows or Enter, are not
            // written.
            if (watched == QApplication::focusWidget() && !text.isEmpty() && text.at(0).isPrint())
                Write(QStringLiteral("key ") + text);
            return false;
        }
        if (event->type() == QEvent::DragMove) {
            // Drags come to the views' viewports.
            if (const auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
                view && view->viewport() == watched) {
                // Column 0 stands for the whole row, whichever column the pointer is over. Over
                // empty space the index is invalid and the line ends after the view's name.
                const QPoint at = static_cast<QDragMoveEvent*>(event)->position().toPoint();
                Write(QStringLiteral("drag over %1 %2")
                          .arg(ViewName(view),
                               view->indexAt(at).siblingAtColumn(0).data().toString()));
            }
            return false;
        }
        if (event->type() == QEvent::ActionAdded) {
            FollowCommand(static_cast<QActionEvent*>(event)->action());
            return false;
        }
        if (event->type() != QEvent::Show)
            return false;
        if (const auto* menu = qobject_cast<QMenu*>(watched))
            Write(QStringLiteral("menu ") + menu->title());
        else if (auto* view = qobject_cast<QAbstractItemView*>(watched);
                 view && !qobject_cast<QHeaderView*>(view))
            Follow(view); // a tree's header shares its selection, not its rows
        return false;
    }

private:
    // The views' selection models are set once they show. Views that share
    // one (the list's modes) say it once, about the one shown.
    void Follow(QAbstractItemView* view) {
        // A view without a selection model is skipped and gets another chance the next time it
        // shows.
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection)
            return;
        // The selection model is the key. A further view on the same model is only added to the
        // list, because a second connection would write each line twice.
        auto known = m_views.find(selection);
        if (known != m_views.end()) {
            if (!known->contains(view))
                known->append(view);
            return;
        }
        m_views.insert(selection, {view});
        const QString name = ViewName(view);
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this, name, selection](const QModelIndex& current) {
                    const QAbstractItemView* shown = ShownView(selection);
                    if (!shown)
                        return;
                    // The view has scrolled to the row by now.
                    const QPoint centre = shown->viewport()->mapTo(
                        shown->window(), shown->visualRect(current).center());
                    // The position is the row's centre in window coordinates, for example "current
                    // list a.txt @ 400,220".
                    Write(QStringLiteral("current %1 %2 @ %3,%4")
                              .arg(name, current.siblingAtColumn(0).data().toString())
                              .arg(centre.x())
                              .arg(centre.y()));
                });
        // Counts only the rows directly below the view's root, so rows inside a tree's folders are
        // not included.
        const auto writeRows = [this, name, selection] {
            if (const QAbstractItemView* shown = ShownView(selection))
                Write(QStringLiteral("rows %1 %2")
                          .arg(name)
                          .arg(shown->model()->rowCount(shown->rootIndex())));
        };
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, writeRows);
        connect(model, &QAbstractItemModel::rowsInserted, this, writeRows);
        connect(model, &QAbstractItemModel::rowsRemoved, this, writeRows);
    }

    const QAbstractItemView* ShownView(QItemSelectionModel* selection) const {
        for (const QPointer<QAbstractItemView>& view : m_views.value(selection)) {
            const QAbstractItemView* alive = view.data();
            // A view that was deleted leaves a null pointer and is passed over, as are the hidden
            // modes of the list.
            if (alive != nullptr && alive->isVisible())
                return alive;
        }
        return nullptr;
    }

    // Commands are enabled at the frame's idle time, a while after what
    // they act on changed: a key pressed before does nothing.
    void FollowCommand(QAction* action) {
        // An action placed in several menus or bars is announced for each of them but followed
        // once.
        if (m_enabled.contains(action))
            return;
        m_enabled.insert(action, action->isEnabled());
        connect(action, &QAction::changed, this, [this, action] {
            const bool enabled = action->isEnabled();
            // The changed signal also comes for a new text or icon, so the last known state
            // decides whether there is something to write.
            if (m_enabled.value(action) == enabled)
                return;
            m_enabled.insert(action, enabled);
            Write(QStringLiteral("%1 %2").arg(enabled ? QStringLiteral("enabled")
                                                      : QStringLiteral("disabled"),
                                              action->iconText()));
        });
        // Forgotten on deletion; otherwise a new action at the same address would pass for one
        // already followed.
        connect(action, &QObject::destroyed, this, [this, action] { m_enabled.remove(action); });
    }

    void Write(const QString& line) {
        m_file.write(line.toUtf8() + '\n');
        // Flushed line by line, so that another program reading the file sees each event as it
        // happens.
        m_file.flush();
    }

    QFile m_file;
    QHash<QItemSelectionModel*, QList<QPointer<QAbstractItemView>>> m_views;
    QHash<QAction*, bool> m_enabled;
};

} // namespace

void InstallStateLog(QApplication& application) {
    // Unset or empty, the variable leaves the program without a log and without the event filter.
    const QString path = qEnvironmentVariable("BOXMOOR_STATE_LOG");
    if (!path.isEmpty())
        new StateLog(application, path);
}

} // namespace boxmoor
