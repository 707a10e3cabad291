/*
 * Converts dialog template units to pixels for a font: a horizontal unit is a quarter of the
 * average character width, a vertical one an eighth of the font height.
 */
#include "progress/gui/DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace boxmoor {
namespace {

int Scaled(int units, int base, int divisor) {
    // Rounded to nearest, as the template's units are meant.
    return (units * base + divisor / 2) / divisor;
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages 52 letters with rounding: 312 pixels give 312 / 26 = 12, then (12 + 1) / 2 = 6.
    m_baseX = std::max(1, (alphabet / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
    return Scaled(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
    return Scaled(units, m_baseY, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

} // namespace boxmoor
