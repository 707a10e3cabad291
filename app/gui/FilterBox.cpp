#include "app/gui/FilterBox.h"

#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Strings.h"

#include <QKeyEvent>
#include <QToolButton>

namespace boxmoor {
namespace {

// Room for a pattern like "*texture_07*.tga" without crowding the bar.
constexpr int kWidthInCharacters = 26;
// A pasted page of text stops here, so that each key stays quick.
constexpr int kLongestText = 1024;

} // namespace

FilterBox::FilterBox(QWidget* parent, std::function<void(const QString&)> changed,
                     std::function<void()> done)
    : QLineEdit(parent), m_done(std::move(done)) {
    setObjectName(QStringLiteral("filter"));
    setPlaceholderText(LoadQString(res::StringId::IDS_FILTER_PLACEHOLDER));
    setToolTip(ToQString(res::StatusPrompt(res::ID_EDIT_FILTER)));
    setClearButtonEnabled(true);
    setAccessibleName(LoadQString(res::StringId::IDS_ACCESSIBLE_FILTER));
    // The clear button is the line edit's own and has no text of its own.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setAccessibleName(LoadQString(res::StringId::IDS_ACCESSIBLE_FILTER_CLEAR));
    setMaxLength(kLongestText);
    setFixedWidth(fontMetrics().averageCharWidth() * kWidthInCharacters);
    connect(this, &QLineEdit::textChanged, this,
            [changed = std::move(changed)](const QString& text) { changed(text); });
}

void FilterBox::Enter() {
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void FilterBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        clear();
        m_done();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        m_done();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace boxmoor
