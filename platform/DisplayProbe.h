#pragma once

#include <QtCore/QByteArray>

#include <chrono>

namespace boxmoor {

// Whether the server behind a display name answers the first words of its
// protocol within the timeout, so that a socket which accepts and then says
// nothing (a desktop that died, a stale forwarding) cannot hold a start.
// They only connect, ask, read the first reply and close: no window, no
// authorisation.

// An X display as DISPLAY names it: ":N", "unix:N" or "host:N", with an
// optional ".screen". False for any other form.
bool XDisplayAnswers(const QByteArray& display, std::chrono::milliseconds timeout);

// A Wayland socket as WAYLAND_DISPLAY names it: an absolute path, or a name
// in runtimeDir.
bool WaylandDisplayAnswers(const QByteArray& display, const QByteArray& runtimeDir,
                           std::chrono::milliseconds timeout);

} // namespace boxmoor
