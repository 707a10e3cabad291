#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

namespace boxmoor::x11 {

// Qt's own connection to the X server; null on other platforms.
xcb_connection_t* QtConnection();

// The atom of a name, made when missing; XCB_ATOM_NONE when the server
// does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);
// The window that owns the selection now; XCB_WINDOW_NONE for none. A drag
// owns the drag selection through its source window, the window its
// messages to receivers name.
xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection);
// The name of an atom; empty for one the server does not know.
QByteArray AtomName(xcb_connection_t* connection, xcb_atom_t atom);

} // namespace boxmoor::x11
