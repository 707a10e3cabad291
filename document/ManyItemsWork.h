#pragma once

#include "document/DocumentServices.h"
#include "resources/Strings.h"

#include <cstddef>
#include <functional>

namespace boxmoor {

class CProgressContext;

// Work on this many items or more takes long enough to want a window that
// shows it going on.
inline constexpr std::size_t kItemsWithProgress = 20000;

// Runs work on items in place when they are few, else behind a modal
// progress window with the title: one bar over the items, and a Cancel the
// work sees through the context when it can stop half way, a busy bar and
// no Cancel when it cannot. The work gets the context, or null in place.
void RunOnItems(const DocumentServices& services, std::size_t items, res::StringId title,
                bool canStop, const std::function<void(CProgressContext*)>& work);

} // namespace boxmoor
