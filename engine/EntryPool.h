#pragma once

#include "engine/ArchiveState.h"
#include "engine/ByteSink.h"
#include "engine/ZStreams.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace boxmoor {

// The number of worker threads of a save or an extraction: the cap when
// above 0, else one per core.
unsigned WorkerThreads(unsigned cap);

// A worker's three buffers, as the archive's own thread has them, and its
// deflate stream.
struct WorkerBuffers {
    WorkBuffer input, output, intermediate;
    ReusedDeflateStream deflater;
};

// Works on entries on worker threads, ahead of the caller's thread, which
// drains them one by one in their order: each entry's reports and bytes come
// out as doing the work on the caller's thread would have made them, so the
// result is the same at any number of threads. Memory stays bounded whatever
// the entry sizes: a worker starts an entry only a fixed number of entries
// ahead of the one being drained, and the output waiting for the drain is a
// fixed number of pieces.
class EntryPool {
public:
    // The work on entry index: reports go to progress, bytes (at most one
    // piece per write) into out; counted is what the work counts (a packer:
    // the bytes it stored). Runs on a worker thread.
    using Task =
        std::function<HRESULT(std::size_t index, IArchiveProgress& progress, IByteSink& out,
                              WorkerBuffers& buffers, std::uint64_t& counted)>;

    // Throws std::system_error when not even one worker can be started.
    EntryPool(std::size_t entries, Task task, unsigned threads, const std::atomic<bool>& cancel);
    // Stops the workers (a running entry ends at its next piece) and waits.
    ~EntryPool();
    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;

    // The next entry: its reports go to progress and its bytes into out; the
    // result is that of its work, E_OUTOFMEMORY when out refuses bytes.
    // Tests cancel (E_FAIL) before each piece it writes and every few
    // milliseconds while it waits for the workers.
    HRESULT DrainNext(IArchiveProgress& progress, IByteSink& out, std::uint64_t& counted);

private:
    struct Job;
    class Channel;
    using Lock = std::unique_lock<std::mutex>;

    void Work();
    void RunJob(std::size_t index, Job& job, WorkerBuffers& buffers);
    Job& Slot(std::size_t index) const { return *m_slots[index % m_slots.size()]; }
    bool MayStart() const { return m_next < m_entries && m_next < m_drained + m_slots.size(); }
    // Whether the job's worker may add a piece; the lock is held.
    bool HasRoom(const Job& job) const;
    // Wakes the workers that wait for room and now have it; the lock is held.
    void WakeForRoom();

    std::size_t m_entries;
    Task m_task;
    const std::atomic<bool>& m_cancel;
    std::vector<std::unique_ptr<Job>> m_slots; // the entries in flight, by index modulo count
    std::vector<std::unique_ptr<std::byte[]>> m_freePieces;
    std::mutex m_mutex;
    std::condition_variable m_startWake; // idle workers wait here for an entry
    std::condition_variable m_writerWake;
    std::size_t m_next = 0;       // the next entry a worker starts
    std::size_t m_drained = 0;    // entries drained so far
    std::size_t m_heldPieces = 0; // pieces made and not yet written back
    std::size_t m_heldBudget = 0; // the bound on those of entries not being drained
    std::size_t m_roomWaiters = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace boxmoor
