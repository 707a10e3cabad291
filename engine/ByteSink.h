#pragma once

#include <cstddef>

namespace boxmoor {

// Where a packer puts an entry's stored bytes: the save's output file, or the
// queue of a worker that packs ahead of it.
class IByteSink {
public:
    virtual ~IByteSink() = default;
    // False once the bytes cannot be taken; the packing then fails.
    virtual bool Write(const void* data, std::size_t count) = 0;
};

} // namespace boxmoor
