#pragma once

#include "engine/PosixFile.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace boxmoor {

// Writes the buffers a file is filled with on a thread of its own, in the
// order they were handed over, while the caller fills the next one. Memory
// stays bounded: a fixed number of buffers; a caller that is that far ahead
// waits for one to be written.
class WriteBehind {
public:
    using Buffer = std::unique_ptr<std::byte[]>;
    static constexpr std::size_t kBufferSize = 262144;

    // The file stays the caller's, untouched by it between Drain and the
    // next HandOver. Throws std::system_error when the thread cannot be
    // started.
    explicit WriteBehind(PosixFile& file);
    // Stops the thread; what it was handed and has not written yet is dropped.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // An empty buffer of kBufferSize bytes to fill.
    Buffer FreeBuffer();
    // The first used bytes of full go to the file after what was handed
    // over before. Null (and nothing more is written) once a write failed.
    Buffer HandOver(Buffer full, std::size_t used);
    // Waits until everything handed over is written: 0, or the errno of the
    // first write that failed.
    int Drain();

private:
    using Lock = std::unique_lock<std::mutex>;
    static constexpr std::size_t kBuffers = 8;

    void Run();
    // With the lock held: a free buffer, waiting for one when all are in use.
    Buffer TakeFree(Lock& lock);

    PosixFile& m_file;
    std::mutex m_mutex;
    std::condition_variable m_writerWake;
    std::condition_variable m_callerWake;
    std::vector<std::pair<Buffer, std::size_t>> m_queue; // handed over, oldest first
    std::size_t m_queueHead = 0;
    std::vector<Buffer> m_free;
    std::size_t m_made = 0; // buffers made so far, at most kBuffers
    bool m_writing = false; // the thread writes a buffer it took from the queue
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace boxmoor
