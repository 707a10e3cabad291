/*
 * Blends one colour channel at a time, with red, green and blue going through the same function
 * and alpha passing unchanged.
 */
#include "controls/BarColors.h"

#include <cmath>

namespace boxmoor {
namespace {

template <typename Channel> QColor PerChannel(const QColor& colour, Channel channel) {
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                  colour.alpha());
}

// Rounded to nearest in integers: (a * b + 127) / 255 for a non-negative product.
int RoundedScale(int value, int numerator) {
    // Lighten on channel 100 with amount 100 scales the distance 155: (15500 + 127) / 255 = 61,
    // giving 161.
    return (value * numerator + 127) / 255;
}

} // namespace

QColor Lighten(const QColor& colour, int amount) {
    return PerChannel(colour, [amount](int x) { return x + RoundedScale(255 - x, amount); });
}

QColor Darken(const QColor& colour, int amount) {
    return PerChannel(colour, [amount](int x) { return RoundedScale(x, 255 - amount); });
}

QColor Tint(const QColor& colour, double fraction) {
    // Written as a negated range test so that NaN, too, returns the colour unchanged.
    if (!(fraction > 0.0 && fraction <= 1.0))
        return colour;
    // Channel 100 at 0.3 gains floor(46.5) = 46 and becomes 146.
    return PerChannel(colour, [fraction](int x) {
        return x + static_cast<int>(std::floor(fraction * static_cast<double>(255 - x)));
    });
}

BarColors BarColors::From(const QPalette& palette) {
    return {palette.color(QPalette::Button), palette.color(QPalette::Dark),
            palette.color(QPalette::Highlight), palette.color(QPalette::Window),
            palette.color(QPalette::Disabled, QPalette::WindowText)};
}

} // namespace boxmoor
