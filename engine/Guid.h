#pragma once

#include <cstdint>

namespace boxmoor {

// The binary GUID layout of the archive header: a 32-bit part, two 16-bit
// parts and eight single bytes.
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
};

// A random (version 4) GUID from the system's entropy source.
GUID GenerateRandomGuid();

} // namespace boxmoor
