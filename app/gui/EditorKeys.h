#pragma once

#include <QObject>

class QWidget;

namespace boxmoor {

// While a name is being edited in place in one of the given views, every
// key goes to the edit box: the window's shortcuts (Delete, F2, the
// clipboard keys, Alt+Left...) stay quiet until the edit ends.
class EditorKeys : public QObject {
public:
    EditorKeys(QObject* parent, std::initializer_list<QWidget*> views);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsEditorInAView(const QObject* object) const;

    std::vector<QWidget*> m_views;
};

} // namespace boxmoor
