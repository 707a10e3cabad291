#pragma once

#include "controls/BarColors.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <ostream>
#include <vector>

namespace boxmoor::test {

// Palettes a user may run: a light one and two dark ones close to common
// dark desktop themes. The dark ones keep the placeholder colour of a light
// theme, as palette tools that do not know the role leave it.
struct PaletteCase {
    const char* name;
    QPalette palette;
};

inline void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

inline QPalette MakePalette(QColor window, QColor text, QColor button, QColor dark,
                            QColor highlight, QColor highlightedText, QColor disabledText,
                            QColor base, QColor placeholder) {
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::Dark, dark);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

inline std::vector<PaletteCase> Palettes() {
    const QColor lightPlaceholder(0, 0, 0, 128);
    return {
        {"light", MakePalette(QColor(239, 239, 239), Qt::black, QColor(239, 239, 239),
                              QColor(160, 160, 160), QColor(48, 140, 198), Qt::white,
                              QColor(190, 190, 190), Qt::white, lightPlaceholder)},
        {"dark grey", MakePalette(QColor(53, 53, 53), Qt::white, QColor(53, 53, 53),
                                  QColor(35, 35, 35), QColor(42, 130, 218), Qt::white,
                                  QColor(127, 127, 127), QColor(42, 42, 42), lightPlaceholder)},
        {"dark with light highlight",
         MakePalette(QColor(36, 36, 36), QColor(238, 238, 236), QColor(48, 48, 48),
                     QColor(26, 26, 26), QColor(120, 174, 237), QColor(36, 36, 36),
                     QColor(145, 145, 145), QColor(30, 30, 30), lightPlaceholder)},
    };
}

// The strongest contrast against `background` inside `area`: the core of the
// glyphs, whatever their antialiased edges do.
inline double InkContrast(const QImage& image, const QRect& area, const QColor& background) {
    double best = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
    return best;
}

} // namespace boxmoor::test
