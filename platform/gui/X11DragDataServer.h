#pragma once

#include "platform/DragDataServer.h"

#include <memory>

namespace boxmoor {

// The drag data server of a drag this program runs on an X11 display; null
// on other platforms.
std::unique_ptr<IDragDataServer> CreateDragDataServer();

} // namespace boxmoor
