#pragma once

#include "engine/PosixFile.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boxmoor {

// Opens and reads a list of disk files on a thread of its own, a few pieces
// ahead of the thread that packs them, so that the opens and reads of the
// next files overlap the writes of this one. The packing thread takes the
// files in list order, each piece as PosixFile::Read would have given it
// (same sizes, same short read at an early end), so what is packed does not
// change. Memory stays bounded: a fixed number of 65,536-byte pieces.
class DiskReadAhead {
public:
    // Throws std::system_error when the thread cannot be started.
    DiskReadAhead(std::vector<std::string> paths, const std::atomic<bool>& cancel);
    // Stops the thread and waits for it.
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
    struct Piece {
        bool opened = false; // the first piece of a file: whether it opened
        std::uint64_t size = 0;
        std::size_t wanted = 0;
        std::int64_t got = 0;
        std::unique_ptr<std::byte[]> bytes;
    };
    static constexpr std::size_t kPieces = 32;
    // A waiting thread is woken only once this many pieces are ready (or
    // free), so that the two hand over batches, not single pieces.
    static constexpr std::size_t kBatch = 8;
    using Lock = std::unique_lock<std::mutex>;

    void Run();
    // Reads one file into pieces; false when the thread stops.
    bool ReadFile(const std::string& path);
    Piece* FreePiece();
    void Publish();
    // The next piece the reader made, or null when it stopped (or, watching
    // cancel, when cancel is set and none is ready).
    Piece* TakePiece(bool watchCancel);
    void Release();

    std::vector<std::string> m_paths;
    const std::atomic<bool>& m_cancel;
    std::array<Piece, kPieces> m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_readerWake;
    std::condition_variable m_packerWake;
    std::size_t m_made = 0;  // pieces the reader made so far
    std::size_t m_taken = 0; // pieces the packer took
    bool m_stop = false;     // the packer is gone
    bool m_readerWaits = false;
    bool m_packerWaits = false;
    bool m_ended = false;     // the reader stopped
    Piece* m_first = nullptr; // the first piece of the file opened last, not yet read
    std::thread m_thread;
};

} // namespace boxmoor
