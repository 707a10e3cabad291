#pragma once

namespace boxmoor::test {

// Gives this test program a home of its own: HOME, the XDG folders (the
// runtime one private to the user, as the desktop makes it) and TMPDIR, all
// inside one temporary folder that goes, with everything in it, when the
// program ends. Settings, desktop registrations and temporary files of the
// code under test, and of the programs it starts, then never reach the
// user's own. Call it before a Qt application exists, since Qt keeps some
// of the paths it read first; later calls change nothing.
void EnterProcessHome();

} // namespace boxmoor::test
