#pragma once

#include <QLineEdit>

#include <functional>

namespace boxmoor {

// The tool bar's filter box: what is typed narrows the list at once. Esc
// empties it and Enter keeps it; both hand the keyboard back to the list.
class FilterBox : public QLineEdit {
public:
    FilterBox(QWidget* parent, std::function<void(const QString&)> changed,
              std::function<void()> done);

    // Ctrl+F: the keyboard comes here with the text selected, so that
    // typing replaces it.
    void Enter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Themes that do not set the placeholder colour leave a light theme's
    // grey, dark on a dark box.
    void KeepPlaceholderReadable();

    std::function<void()> m_done;
};

} // namespace boxmoor
