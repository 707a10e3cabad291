#pragma once

#include <string>

namespace boxmoor {

// The system's text for an errno value. Workers report failures too, and
// strerror may hand two threads the same buffer.
std::string SystemErrorText(int error);

} // namespace boxmoor
