#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boxmoor {

// Where a file's data lies in the archive file; owner: the caller's number
// for the file.
struct DataRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::size_t owner = 0;
};

// A range whose bytes another range holds too, and one of those others.
struct RangeOverlap {
    std::size_t owner;
    std::size_t overlapped;
};

// Every writer lays the data of its files back to back, so no two files
// share a byte; shared bytes would let a small archive extract to many
// times its size. Each range that overlaps one before it (in the order of
// offset, then owner), found in one sorted pass; an empty range overlaps
// nothing, wherever it lies.
std::vector<RangeOverlap> OverlappingRanges(std::vector<DataRange> ranges);

} // namespace boxmoor
