#pragma once

#include <Qt>

namespace boxmoor {

// The cut state of a row or tree item (bool): the document holds it as cut
// and the views draw it dimmed.
inline constexpr int kCutRole = Qt::UserRole + 1;

} // namespace boxmoor
