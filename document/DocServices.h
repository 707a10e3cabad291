#pragma once

#include <cstdint>

namespace boxmoor {

// The window that owns the progress windows a document operation opens
// (the batch caller's window); 0 for none.
using OwnerWindow = std::uintptr_t;

// The platform services the document talks to the user through. The default
// set is the process's own (console or window); tests give doubles.
struct DocServices {
};

} // namespace boxmoor
