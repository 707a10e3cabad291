/*
 * Finds overlaps by sorting the ranges and sweeping once, comparing each with the earlier one that
 * ends furthest.
 */
#include "engine/DataRanges.h"

#include <algorithm>
#include <tuple>

namespace boxmoor {

std::vector<RangeOverlap> OverlappingRanges(std::vector<DataRange> ranges) {
    std::erase_if(ranges, [](const DataRange& range) { return range.size == 0; });
    std::sort(ranges.begin(), ranges.end(), [](const DataRange& a, const DataRange& b) {
        return std::tie(a.offset, a.owner) < std::tie(b.offset, b.owner);
    });
    std::vector<RangeOverlap> overlaps;
    // The previous range is not enough: with 0 to 10, 2 to 5 and 6 to 8, the third misses the
    // second but lies inside the first, which still reaches furthest.
    const DataRange* reachesFurthest = nullptr;
    for (const DataRange& range : ranges) {
        // Ranges lie inside the file, so their ends do not wrap.
        const std::uint64_t end = range.offset + range.size;
        if (reachesFurthest) {
            const std::uint64_t furthest = reachesFurthest->offset + reachesFurthest->size;
            if (range.offset < furthest)
                overlaps.push_back({range.owner, reachesFurthest->owner});
            if (end <= furthest)
                continue;
        }
        reachesFurthest = &range;
    }
    return overlaps;
}

} // namespace boxmoor
