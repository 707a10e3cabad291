#pragma once

#include <cstddef>
#include <cstdint>

namespace boxmoor {

// The standard reflected CRC-32 (polynomial 0xEDB88320, zlib's crc32):
// continues crc over count bytes. Uses carry-less multiplication where the
// processor has it, zlib elsewhere; both give the same values.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t count);

} // namespace boxmoor
