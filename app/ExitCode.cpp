/*
 * Reduces a result code to its low byte: 0x80070057 exits with 87.
 */
#include "app/ExitCode.h"

#include <cstdint>

namespace boxmoor {

int ExitStatusFromResult(HRESULT result) {
    const int lowByte = static_cast<int>(static_cast<std::uint32_t>(result) & 0xFFu);
    if (result != S_OK && lowByte == 0)
        return 1;
    return lowByte;
}

} // namespace boxmoor
