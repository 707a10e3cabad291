#pragma once

#include "engine/Result.h"

namespace boxmoor {

// The process exit status for a result code. Only 8 bits reach the caller,
// so a failure whose low byte is 0 still exits with 1 rather than success.
int ExitStatusFromResult(HRESULT result);

} // namespace boxmoor
