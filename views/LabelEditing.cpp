#include "views/LabelEditing.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QLineEdit>

namespace boxmoor {
namespace {

// The label editors open in the view: line edits on its viewport that show
// (a closed one is hidden until it goes).
QList<QLineEdit*> OpenEditors(const QAbstractItemView& view) {
    QList<QLineEdit*> open;
    for (QLineEdit* editor :
         view.viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isVisibleTo(view.viewport()))
            open.append(editor);
    }
    return open;
}

} // namespace

QModelIndex EditLabel(QAbstractItemView& view, const std::function<QModelIndex()>& locate) {
    view.setFocus(Qt::OtherFocusReason);
    QAbstractItemDelegate* delegate = view.itemDelegate();
    for (QLineEdit* editor : OpenEditors(view)) {
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    const QModelIndex index = locate();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable) || !OpenEditors(view).isEmpty())
        return {};
    view.edit(index);
    return index;
}

} // namespace boxmoor
