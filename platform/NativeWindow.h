#pragma once

#include <QtCore/QStringView>

#include <cstdint>

namespace boxmoor {

// The window id a command line names: "0x" or "0X" followed by hex digits, or
// a signed decimal number; reading stops at the first character that does not
// fit, and a text that does not start with a number reads as 0. 0 names no
// window. Too large a value reads as the largest one.
std::int64_t ParseWindowId(QStringView text);

// Whether an X server answers and knows the window. Where no X server
// answers (no DISPLAY, no libX11) no window can be found.
bool NativeWindowExists(std::int64_t id);

// Which displays answer now, each asked with a short timeout: the X server
// DISPLAY names (and libX11 connects to it), the Wayland compositor of
// WAYLAND_DISPLAY.
struct DisplayAnswers {
    bool x = false;
    bool wayland = false;
    bool Any() const { return x || wayland; }
};
DisplayAnswers ProbeDisplays();

// Whether a display can show windows: one of the two answers.
bool DisplayUsable();

// Whether DISPLAY or WAYLAND_DISPLAY names a display at all.
bool DisplayNamed();

// From now on as on a machine without a display: DISPLAY and
// WAYLAND_DISPLAY are removed, so that neither this process nor a program
// it starts (the desktop's tools ask the display for a session bus) waits
// on one.
void ForgetDisplays();

} // namespace boxmoor
