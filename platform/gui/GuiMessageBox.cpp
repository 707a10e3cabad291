/*
 * Translates a numeric message box type into a QMessageBox and the clicked button back into an
 * answer code. The box starts without buttons, gets them in the type's order, is tied to its owner
 * and then blocks in exec(). The pairs recorded while adding buttons are the way back from button
 * to code.
 */
#include "platform/gui/GuiMessageBox.h"

#include "platform/gui/OwnerWindow.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace boxmoor {
namespace {

QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    // IDOK lands here, as does any code without a case of its own.
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int GuiMessageBoxService::Show(const WindowRef& owner, const QString& text, const QString& caption,
                               MessageBoxType type) {
    const OwnerWindow window(owner);
    QMessageBox box(IconOf(MessageBoxIcon(type)), caption, text, QMessageBox::NoButton,
                    window.Parent());
    // The text is ours or a path: never markup.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    const std::vector<int> buttons = MessageBoxButtons(type);
    for (int answer : buttons)
        answers.emplace_back(box.addButton(ButtonOf(answer)), answer);
    // Looks the button up among those already in the box, so it has to follow the loop.
    box.setDefaultButton(ButtonOf(MessageBoxDefaultAnswer(type)));
    // Sets with several buttons but no Cancel, such as Yes and No, leave Escape to Qt's own rules.
    if (buttons.size() == 1)
        box.setEscapeButton(ButtonOf(buttons.front()));
    else if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end())
        box.setEscapeButton(QMessageBox::Cancel);
    window.Attach(box);
    box.exec();
    for (const auto& [button, answer] : answers)
        if (button == box.clickedButton())
            return answer;
    // Reached when clickedButton() is null or matches none of the buttons added above.
    return MessageBoxSafeAnswer(type);
}

} // namespace boxmoor
