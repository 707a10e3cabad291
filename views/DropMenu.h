#pragma once

#include <cstdint>

class QDropEvent;
class QWidget;

namespace boxmoor {

// The effect a drop of the program's own items takes. A drag with the right
// mouse button asks, where it fell, with "Move Here", "Copy Here" and
// "Cancel" (the default entry is effect, what a left drag would do);
// any other drop takes effect. DROPEFFECT_NONE stays so, and Cancel or a
// menu closed without a choice gives it.
std::uint32_t ChosenDropEffect(const QDropEvent& drop, QWidget& target, std::uint32_t effect);

} // namespace boxmoor
