#include "app/gui/FilterBox.h"

#include "controls/BarColors.h"
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Strings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace boxmoor {
namespace {

// Room for a pattern like "*texture_07*.tga" without crowding the bar.
constexpr int kWidthInCharacters = 26;
// A pasted page of text stops here, so that each key stays quick.
constexpr int kLongestText = 1024;
// What text needs to read.
constexpr double kPlaceholderContrast = 4.5;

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
    KeepPlaceholderReadable();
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
        // Clearing comes first, so the list has its full content again before it gets the
        // keyboard.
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

void FilterBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        KeepPlaceholderReadable();
}

void FilterBox::KeepPlaceholderReadable() {
    const QPalette shown = palette();
    const QColor base = shown.color(QPalette::Base);
    const QColor placeholder = OverOpaque(shown.color(QPalette::PlaceholderText), base);
    const QColor readable = FaintInk(shown.color(QPalette::Text), base);
    if (ContrastRatio(placeholder, base) >= kPlaceholderContrast || placeholder == readable)
        return;
    // Only this role is the box's own; the rest keeps following the program's palette.
    QPalette own = shown;
    own.setResolveMask(0);
    own.setColor(QPalette::PlaceholderText, readable);
    setPalette(own);
}

} // namespace boxmoor
