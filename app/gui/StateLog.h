#pragma once

class QApplication;

namespace boxmoor {

// For the runs that drive the windows from outside with key presses: with
// BOXMOOR_STATE_LOG naming a file, what a key changed is written there, a
// line each, so that the run waits for it instead of for a while:
//   "focus WHAT"         the keyboard focus moved: "editor" (the in-place
//                        editor of a rename), "list", "tree", "button TEXT",
//                        a class name, or "none" (the program's windows lost
//                        it)
//   "current VIEW TEXT @ X,Y"  the current row of VIEW ("list", "tree") is
//                        TEXT, its middle at X,Y in the window
//   "rows VIEW COUNT"    VIEW shows COUNT rows, after another folder came or
//                        rows came or went
//   "menu TITLE"         a menu opened
//   "drag over VIEW TEXT"  a drag moves over the row TEXT of VIEW (TEXT
//                        empty: over no row)
//   "enabled NAME", "disabled NAME"  the command named NAME (as a tool
//                        button says it) can be run now, or no longer
//   "key TEXT"           the focus widget is given a key that types TEXT
void InstallStateLog(QApplication& application);

} // namespace boxmoor
