/*
 * Fills sixteen bytes from four random words, stamps the version and variant bits, then packs the
 * bytes into the GUID's fields.
 */
#include "engine/Guid.h"

#include <random>

namespace boxmoor {

GUID GenerateRandomGuid() {
    // std::random_device reads the kernel's entropy source on Linux.
    std::random_device device;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t word = device();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // The low nibble stays random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    GUID guid;
    // Packed high byte first, so the version nibble in bytes[6] becomes the top hex digit of
    // Data3.
    guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
                 static_cast<std::uint32_t>(bytes[1]) << 16 |
                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int k = 0; k < 8; ++k)
        guid.Data4[k] = bytes[8 + k];
    return guid;
}

} // namespace boxmoor
