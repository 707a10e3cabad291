#pragma once

#include <QColor>
#include <QPalette>

namespace boxmoor {

// The blends the flat bar and menu look derives all its colours from.
// lighten: x + (255 - x) * n / 255; darken: x * (255 - n) / 255, both
// rounded to nearest; tint: x + f * (255 - x) rounded down, and only for f
// in (0, 1]. Alpha is kept.
QColor Lighten(const QColor& colour, int amount);
QColor Darken(const QColor& colour, int amount);
QColor Tint(const QColor& colour, double fraction);

// The system colours the blends start from, taken from a palette.
struct BarColors {
    QColor face;     // button face
    QColor shadow;   // button shadow
    QColor hilite;   // selection highlight
    QColor menu;     // menu background
    QColor grayText; // disabled text

    static BarColors From(const QPalette& palette);
};

} // namespace boxmoor
