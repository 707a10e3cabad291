#pragma once

#include "engine/PosixFile.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boxmoor {

// Opens and reads a list of disk files on threads of their own, a few
// pieces ahead of the thread that packs them, so that the opens and reads of
// the next files overlap the writes of this one. The packing thread takes
// the files in list order, each piece as PosixFile::Read would have given it
// (same sizes, same short read at an early end), so what is packed does not
// change. Memory stays bounded: a fixed number of 65,536-byte pieces per
// thread.
class DiskReadAhead {
public:
    // The path of file index of the list; called on the reading threads.
    using PathOf = std::function<std::string(std::size_t index)>;

    // The files are dealt out to the threads in turn. Throws
    // std::system_error when a thread cannot be started.
    DiskReadAhead(std::size_t files, PathOf pathOf, unsigned threads,
                  const std::atomic<bool>& cancel);
    ~DiskReadAhead();
    DiskReadAhead(const DiskReadAhead&) = delete;
    DiskReadAhead& operator=(const DiskReadAhead&) = delete;

    // The next file of the list: false when it could not be opened as a
    // regular file, else its size at the open.
    bool OpenNext(std::uint64_t& size);
    // The next piece of the file opened last, of count bytes (as many as
    // are left, at most one piece); the bytes read, -1 on a read error,
    // on cancel or when asked for another count than was read.
    std::int64_t Read(void* buffer, std::size_t count);

private:
    class Lane;
    PathOf m_pathOf;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::size_t m_opened = 0; // files opened so far
    Lane* m_current = nullptr;
};

} // namespace boxmoor
