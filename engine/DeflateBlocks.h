#pragma once

#include "engine/ArchiveNode.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace boxmoor {

// How a large disk file is deflated on several workers: in fixed blocks,
// each a raw deflate primed with the 32 KiB before it and closed with a sync
// flush (the last with the end of the stream), between the zlib header and
// the Adler-32 of the whole content, so the entry stays one zlib stream that
// any inflate reads. The sizes are fixed, never taken from the thread count,
// so that a save makes the same bytes on any number of threads.
struct DeflateBlocks {
    // 1 MiB blocks change the output by less than 0.1 % against one stream
    // (bench/README has the measurements); from 4 blocks on a file is
    // split, below that the workers are busy with other files anyway.
    std::uint64_t blockSize = std::uint64_t{1} << 20;
    std::uint64_t threshold = std::uint64_t{4} << 20;

    bool Splits(const CArchiveFileNode& node) const {
        return node.source == EntrySource::Disk && node.level != 0 && node.size >= threshold;
    }
    std::uint64_t Count(std::uint64_t size) const { return (size + blockSize - 1) / blockSize; }
};

// The window a block's dictionary fills.
inline constexpr std::size_t kDeflateWindow = 32768;

// The check values of one block's content.
struct BlockSums {
    std::uint32_t adler = 1;
    std::uint32_t crc = 0;
};

// The check values of the blocks so far, joined block by block in order.
class JoinedSums {
public:
    void Add(const BlockSums& block, std::uint64_t length);
    std::uint32_t Adler() const { return m_sums.adler; }
    std::uint32_t Crc() const { return m_sums.crc; }

private:
    BlockSums m_sums;
    bool m_any = false;
};

// The two bytes zlib starts a stream at level with (no dictionary).
std::array<std::byte, 2> ZlibHeader(int level);
// The four bytes that end a zlib stream whose content has adler.
std::array<std::byte, 4> ZlibTrailer(std::uint32_t adler);

} // namespace boxmoor
