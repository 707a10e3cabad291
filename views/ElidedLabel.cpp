/*
 * Draws a label's text shortened to fit. The stored text stays whole, and ShownText works out the
 * short form anew for each paint and resize.
 */
#include "views/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace boxmoor {
namespace {

// Room enough for the ellipsis with a little on either side of it.
constexpr int kShortestInCharacters = 8;

} // namespace

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    // With characters averaging 7 pixels, a long text asks for 56 and one 30 wide keeps its 30.
    return {std::min(full.width(), fontMetrics().averageCharWidth() * kShortestInCharacters),
            full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Swaps left and right alignment in right-to-left layouts.
    const auto flags =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    setToolTip(ShownText() == text() ? QString() : text());
}

} // namespace boxmoor
