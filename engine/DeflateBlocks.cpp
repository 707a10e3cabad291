/*
 * Makes the framing and the check values that turn separately deflated blocks into one zlib
 * stream.
 */
#include "engine/DeflateBlocks.h"

#include <zlib.h>

namespace boxmoor {

void JoinedSums::Add(const BlockSums& block, std::uint64_t length) {
    if (!m_any) {
        m_sums = block;
        m_any = true;
        return;
    }
    // The combine calls need the length of the block being appended, not of the content joined so
    // far.
    const auto combined = static_cast<z_off_t>(length);
    m_sums.adler = static_cast<std::uint32_t>(adler32_combine(m_sums.adler, block.adler, combined));
    m_sums.crc = static_cast<std::uint32_t>(crc32_combine(m_sums.crc, block.crc, combined));
}

std::array<std::byte, 2> ZlibHeader(int level) {
    // Deflate with a 32 KiB window, then the level class zlib records.
    unsigned header = (Z_DEFLATED + ((15 - 8) << 4)) << 8;
    const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    header |= levelClass << 6;
    // Rounds the header up to a multiple of 31, which inflate checks: level 6 gives 0x7880,
    // remainder 3, so 28 is added, making 0x789C.
    header += 31 - header % 31;
    return {static_cast<std::byte>(header >> 8), static_cast<std::byte>(header & 0xFF)};
}

// The zlib format stores the Adler-32 with its most significant byte first.
std::array<std::byte, 4> ZlibTrailer(std::uint32_t adler) {
    return {static_cast<std::byte>(adler >> 24), static_cast<std::byte>(adler >> 16),
            static_cast<std::byte>(adler >> 8), static_cast<std::byte>(adler)};
}

} // namespace boxmoor
