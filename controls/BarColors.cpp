/*
 * Derives the colours of the bars and menus from a palette and picks text colours by measured
 * contrast. BarLook::From takes the base colours from BarColors::From, decides between light and
 * dark, blends the fills and lines, then hands finished fills to LegibleOn. ReadableFill and
 * FaintInk instead search step by step, with ContrastRatio as their stopping test. The functions
 * keep no state, so a result depends on the arguments alone.
 */
#include "controls/BarColors.h"

#include <algorithm>
#include <cmath>

namespace boxmoor {
namespace {

// The callback must return 0 to 255, because QColor turns invalid on a component outside that
// range. Alpha bypasses it and is copied.
template <typename Channel> QColor PerChannel(const QColor& colour, Channel channel) {
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                  colour.alpha());
}

// Rounded to nearest in integers: (a * b + 127) / 255 for a non-negative product.
int RoundedScale(int value, int numerator) {
    // Adding 127 before the truncating division rounds to nearest: 200 scaled by 205 is 41127 /
    // 255 = 161. A negative product would round wrongly, so callers pass 0 to 255 for both
    // factors.
    return (value * numerator + 127) / 255;
}

constexpr double kReadable = 4.5;
constexpr double kComfortable = 7.0;

// a + (b - a) * t per channel, opaque.
QColor Mix(const QColor& a, const QColor& b, double t) {
    // lround handles both directions, since to - from may be negative: from 255 to 0 at t = 0.55
    // gives 114.75, hence 115.
    const auto channel = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

} // namespace

QColor Lighten(const QColor& colour, int amount) {
    // Scales the distance to white, so the result cannot pass 255 while amount is within 0 to 255.
    // With x = 200 and amount 100 the step is 5627 / 255 = 22, giving 222.
    return PerChannel(colour, [amount](int x) { return x + RoundedScale(255 - x, amount); });
}

QColor Darken(const QColor& colour, int amount) {
    return PerChannel(colour, [amount](int x) { return RoundedScale(x, 255 - amount); });
}

QColor Tint(const QColor& colour, double fraction) {
    // Written as a negated range test so that NaN, which fails every comparison, also returns the
    // colour unchanged.
    if (!(fraction > 0.0 && fraction <= 1.0))
        return colour;
    return PerChannel(colour, [fraction](int x) {
        // At fraction 0.3 a channel of 100 gains floor(46.5) = 46 and becomes 146.
        return x + static_cast<int>(std::floor(fraction * static_cast<double>(255 - x)));
    });
}

BarColors BarColors::From(const QPalette& palette) {
    // The values follow the declaration order of the members. Disabled text names its colour group
    // explicitly; the other roles come from the palette's current group.
    return {palette.color(QPalette::Button), palette.color(QPalette::Dark),
            palette.color(QPalette::Highlight), palette.color(QPalette::Window),
            palette.color(QPalette::Disabled, QPalette::WindowText)};
}

double ContrastRatio(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is made linear first, then weighted by its share of
    // perceived brightness. Alpha is ignored, so blend translucent colours with OverOpaque
    // beforehand.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(static_cast<double>(c.redF())) +
               0.7152 * linear(static_cast<double>(c.greenF())) +
               0.0722 * linear(static_cast<double>(c.blueF()));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker makes the argument order irrelevant. The 0.05 keeps the divisor above
    // zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& background, std::initializer_list<QColor> candidates) {
    for (const QColor& candidate : candidates)
        if (ContrastRatio(candidate, background) >= kReadable)
            return candidate;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The ratios of black and white against one background multiply to 21, so the larger is at
    // least 4.58 and this fallback always passes kReadable.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

BarLook BarLook::From(const QPalette& palette) {
    const BarColors c = BarColors::From(palette);
    const QColor windowText = palette.color(QPalette::WindowText);
    BarLook look;
    // Only the relative lightness of text and menu counts; when both are equal the palette is
    // treated as light.
    look.dark = c.menu.lightness() < windowText.lightness();
    look.menu = c.menu;
    look.shadow = c.shadow;
    look.raisedShadow = Darken(c.shadow, 30);
    look.gripperLine = Tint(c.shadow, 0.2);
    look.disabledText = c.grayText;
    if (!look.dark) {
        look.bar = Lighten(c.face, 100);
        look.separator = Darken(c.face, 50);
        look.frame = Darken(c.hilite, 40);
        look.hotFill = Lighten(c.hilite, 150);
        look.checkedFill = Lighten(c.hilite, 200);
        look.disabledFrame = Darken(c.shadow, 40);
        look.disabledFill = Lighten(c.shadow, 200);
        look.ink = QColor(Qt::black);
        look.disabledInk = QColor(0x60, 0x60, 0x60);
    } else {
        // Mirrored: fills move towards black, lines towards white. The steps
        // are smaller than their light twins: the bar stays close to the
        // window colour and a highlight stays lighter than the menu.
        look.bar = Darken(c.face, 40);
        look.separator = Lighten(c.face, 50);
        look.frame = Lighten(c.hilite, 40);
        look.hotFill = Darken(c.hilite, 60);
        look.checkedFill = Darken(c.hilite, 110);
        look.disabledFrame = Lighten(c.shadow, 40);
        look.disabledFill = Darken(c.shadow, 200);
        // Reads checkedFill, so it must come after that fill is set.
        look.ink = LegibleOn(look.checkedFill, {windowText});
        look.disabledInk = c.grayText;
    }
    // Both text colours depend on fills chosen above, so they stay behind the branches. The window
    // text colour is tried first and kept if it reads.
    look.text = LegibleOn(look.menu, {windowText, palette.color(QPalette::Text)});
    look.selectedText =
        LegibleOn(look.hotFill, {windowText, palette.color(QPalette::HighlightedText)});
    return look;
}

QColor ReadableFill(const QColor& fill, const QColor& text) {
    const QColor black(Qt::black);
    // Contrast against black grows with luminance, so this asks whether the text is lighter than
    // the fill. The fill then moves away from the text, never across it.
    const bool lightText = ContrastRatio(text, black) > ContrastRatio(fill, black);
    QColor readable = fill;
    // Small antialiased glyphs seldom reach their full colour, so a fill
    // that must change aims at more than the minimum. Each step takes a
    // sixteenth of what is left; 48 of them reach black or white.
    if (ContrastRatio(readable, text) >= kReadable)
        return readable;
    // The step limit ends the search for mid-tone text that cannot reach 7 even on pure black or
    // white. One darkening step takes a channel of 200 to 187.
    for (int step = 0; step < 48 && ContrastRatio(readable, text) < kComfortable; ++step)
        readable = lightText ? Darken(readable, 16) : Lighten(readable, 16);
    return readable;
}

QColor FaintInk(const QColor& text, const QColor& background) {
    // From the background towards the text, the first step that reads.
    for (int step = 1; step < 20; ++step) {
        // Black text on white stops at step 11: step 10 gives grey 128 with a ratio near 3.9, step
        // 11 gives 115 with about 4.7.
        const QColor ink = Mix(background, text, step / 20.0);
        if (ContrastRatio(ink, background) >= kReadable)
            return ink;
    }
    // Step 20 would be the text colour itself, so it is returned without a test, even if it falls
    // short of 4.5.
    return text;
}

QColor OverOpaque(const QColor& colour, const QColor& background) {
    // Alpha becomes the blend weight, and the result is opaque: black at alpha 51 over white gives
    // 204.
    return Mix(background, QColor(colour.red(), colour.green(), colour.blue()),
               static_cast<double>(colour.alphaF()));
}

} // namespace boxmoor
