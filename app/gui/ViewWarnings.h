#pragma once

namespace boxmoor {

// For the smoke runs: with BOXMOOR_FATAL_VIEW_WARNINGS set, Qt's complaints
// that the views were handed an index their model does not own ("checkIndex")
// or asked to edit an item that cannot be edited ("edit: editing failed")
// end the program at once, with the message on stderr, so that a run which
// provokes one fails. Every other message goes where it went before.
void InstallFatalViewWarnings();

// Whether a message is one of those complaints.
bool IsViewMisuseWarning(const char* category, const char* text);

} // namespace boxmoor
