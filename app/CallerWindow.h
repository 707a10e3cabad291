#pragma once

#include "platform/WindowRef.h"

namespace boxmoor {

class CArchiveCommandLineInfo;

// The window the Window switch names, when it exists; null otherwise. A
// number that names no window is reported unless the run is silent; a text
// that reads as no number at all is no window and no message.
WindowRef FindCallerWindow(const CArchiveCommandLineInfo& info);

} // namespace boxmoor
