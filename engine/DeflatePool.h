#pragma once

#include "engine/ArchiveState.h"
#include "engine/ByteSink.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace boxmoor {

// The number of threads a save deflates on: the cap when above 0, else one
// per core.
unsigned DeflateThreads(unsigned cap);

// Packs the entries that need deflate on worker threads, ahead of the save's
// own thread, which drains them one by one in file-table order: each entry's
// reports and bytes come out as packing it there would have made them, so the
// archive is the same at any number of threads. Memory stays bounded whatever
// the file sizes: a worker starts an entry only a fixed number of entries
// ahead of the one being drained and holds at most a few pieces of its output.
class DeflatePool {
public:
    // nodes: the entries to deflate, in file-table order. Throws
    // std::system_error when not even one worker can be started.
    DeflatePool(ArchiveState& state, std::vector<CArchiveFileNode*> nodes, unsigned threads);
    // Stops the workers (a running entry ends at its next piece) and waits.
    ~DeflatePool();
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    // The next entry: its reports go to progress and its bytes into out; the
    // result is that of packing it. Waits for the workers, testing cancel
    // (E_FAIL) every few milliseconds.
    HRESULT DrainNext(IArchiveProgress& progress, IByteSink& out, std::uint64_t& storedSize);

private:
    struct Job;
    class Channel;
    using Lock = std::unique_lock<std::mutex>;

    void Work();
    void RunJob(Job& job, class WorkerBuffers& buffers);
    Job& Slot(std::size_t index) { return *m_slots[index % m_slots.size()]; }
    bool MayStart() const { return m_next < m_nodes.size() && m_next < m_drained + m_slots.size(); }

    ArchiveState& m_state;
    std::vector<CArchiveFileNode*> m_nodes;
    std::vector<std::unique_ptr<Job>> m_slots; // the entries in flight, by index modulo count
    std::vector<std::unique_ptr<std::byte[]>> m_freePieces;
    std::mutex m_mutex;
    std::condition_variable m_workerWake;
    std::condition_variable m_writerWake;
    std::size_t m_next = 0;    // the next entry a worker starts
    std::size_t m_drained = 0; // entries drained so far
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace boxmoor
