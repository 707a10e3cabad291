#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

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

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Whichever candidate reads best on `background`, the first one that reaches
// 4.5:1 winning; black or white when none does.
QColor LegibleOn(const QColor& background, std::initializer_list<QColor> candidates);

// A fill on which `text` does not reach 4.5:1 moved towards black (under
// light text) or white (under dark text) until it reaches 7:1; a fill that
// reads stays.
QColor ReadableFill(const QColor& fill, const QColor& text);

// The colour between `text` and `background` that lies closest to the
// background while keeping 4.5:1 on it: faint text, such as a placeholder,
// that still reads.
QColor FaintInk(const QColor& text, const QColor& background);

// `colour` painted over the opaque `background`, its alpha applied.
QColor OverOpaque(const QColor& colour, const QColor& background);

// Every colour the bars and menus paint, derived from one palette. A light
// palette keeps the classic flat look (lighten towards white, darken towards
// black); a dark one mirrors each blend so that fills stay dark beside a dark
// menu bar, and text, marks and arrows are chosen for contrast on their fill.
struct BarLook {
    QColor bar;           // tool bar, gripper and menu icon column
    QColor menu;          // menu background
    QColor separator;     // separator line, disabled arrow, flat silhouette
    QColor frame;         // frame of hot, pressed, checked and selected
    QColor hotFill;       // hot or pressed button, selected menu item
    QColor checkedFill;   // checked button or menu icon column
    QColor disabledFrame; // checked but disabled menu item
    QColor disabledFill;  //
    QColor raisedShadow;  // the shape under a raised icon
    QColor gripperLine;   //
    QColor text;          // menu item text
    QColor selectedText;  // text of the selected menu item
    QColor disabledText;  //
    QColor ink;           // check mark and drop-down arrow
    QColor disabledInk;   // check mark of a disabled item
    QColor shadow;        // frames of menus and of an open drop-down
    bool dark = false;

    static BarLook From(const QPalette& palette);
};

} // namespace boxmoor
