#include "engine/EntryPool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace boxmoor {
namespace {

// Entries in flight per worker. The drain takes them in order, so the window
// must outlast an entry that takes long (a big file, a worker the system
// preempts) while the others go on with the files after it.
constexpr std::size_t kEntriesPerWorker = 16;
// Output pieces the entries after the one being drained may hold together,
// per worker and at most: enough for the workers to run ahead through files
// of a few MiB while one is drained, and a fixed bound whatever the sizes.
constexpr std::size_t kHeldPiecesPerWorker = 64;
constexpr std::size_t kHeldPiecesAtMost = 512;
// The entry being drained holds at most this many; the drain keeps up.
constexpr std::size_t kPiecesPerDrainedEntry = 4;
// How often a waiting save looks at cancel.
constexpr std::chrono::milliseconds kCancelPoll{20};

struct Piece {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

// One progress report, kept for the drain.
struct Report {
    enum class Kind { Title, Status, SubStatus, Range, Pos, SubRange, SubPos, Message };
    Kind kind;
    std::u16string text;
    std::u16string caption;
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::uint32_t type = 0;

    void SendTo(IArchiveProgress& progress) const {
        switch (kind) {
        case Kind::Title:
            progress.SetTitle(text);
            break;
        case Kind::Status:
            progress.SetStatus(text);
            break;
        case Kind::SubStatus:
            progress.SetSubStatus(text);
            break;
        case Kind::Range:
            progress.SetRange(low, high);
            break;
        case Kind::Pos:
            progress.SetPos(low);
            break;
        case Kind::SubRange:
            progress.SetSubRange(low, high);
            break;
        case Kind::SubPos:
            progress.SetSubPos(low);
            break;
        case Kind::Message:
            progress.ShowMessage(text, caption, type, nullptr);
            break;
        }
    }
};

using Item = std::variant<Piece, Report>;

bool IsSubPos(const Item& item) {
    const auto* report = std::get_if<Report>(&item);
    return report && report->kind == Report::Kind::SubPos;
}

// Passes the reports on and writes the pieces, in the order they were made.
// A cancel that a report brought (the sink's answer to it) stops the writing
// before the next piece, as it would stop the work on this thread.
HRESULT Replay(const std::deque<Item>& items, IArchiveProgress& progress, IByteSink& out,
               const std::atomic<bool>& cancel) {
    for (const Item& item : items) {
        if (const auto* piece = std::get_if<Piece>(&item)) {
            if (cancel.load(std::memory_order_relaxed))
                return E_FAIL;
            if (!out.Write(piece->bytes.get(), piece->size))
                return E_OUTOFMEMORY;
        } else {
            std::get<Report>(item).SendTo(progress);
        }
    }
    return S_OK;
}

} // namespace

struct EntryPool::Job {
    std::deque<Item> items;
    std::size_t pieces = 0;
    std::condition_variable room; // the worker waits here for the drain to take pieces
    bool waiting = false;         // for room
    bool done = false;
    HRESULT hr = S_OK;
    std::uint64_t counted = 0;

    void Reset() {
        items.clear();
        pieces = 0;
        done = false;
        hr = S_OK;
        counted = 0;
    }
};

// What a worker's work reports to and writes into: the job's queue. Reports
// wait here and go to the queue with the next piece or the end, so that a
// small file costs a couple of hand-overs, not one per report.
class EntryPool::Channel final : public IArchiveProgress, public IByteSink {
public:
    Channel(EntryPool& pool, Job& job) : m_pool(pool), m_job(job) {}

    // Hands the waiting reports over; the pool's lock is held.
    void Publish() {
        for (Item& item : m_pending)
            m_job.items.push_back(std::move(item));
        m_pending.clear();
        if (&m_job == &m_pool.Slot(m_pool.m_drained))
            m_pool.m_writerWake.notify_one();
    }

    bool Write(const void* data, std::size_t count) override {
        if (count == 0)
            return true;
        Lock lock(m_pool.m_mutex);
        while (!m_pool.m_stop && !m_pool.HasRoom(m_job)) {
            m_job.waiting = true;
            ++m_pool.m_roomWaiters;
            m_job.room.wait(lock);
            --m_pool.m_roomWaiters;
            m_job.waiting = false;
        }
        if (m_pool.m_stop)
            return false;
        ++m_pool.m_heldPieces;
        Piece piece;
        if (!m_pool.m_freePieces.empty()) {
            piece.bytes = std::move(m_pool.m_freePieces.back());
            m_pool.m_freePieces.pop_back();
        }
        lock.unlock();
        if (!piece.bytes)
            piece.bytes = std::make_unique_for_overwrite<std::byte[]>(kPieceSize);
        // The work writes at most one piece at a time.
        std::memcpy(piece.bytes.get(), data, count);
        piece.size = count;
        lock.lock();
        m_pending.emplace_back(std::move(piece));
        ++m_job.pieces;
        Publish();
        return true;
    }

    HRESULT SetTitle(std::u16string_view text) override {
        return Add({Report::Kind::Title, std::u16string(text), {}});
    }
    HRESULT SetStatus(std::u16string_view text) override {
        return Add({Report::Kind::Status, std::u16string(text), {}});
    }
    HRESULT SetSubStatus(std::u16string_view text) override {
        return Add({Report::Kind::SubStatus, std::u16string(text), {}});
    }
    HRESULT SetRange(std::int32_t low, std::int32_t high) override {
        return Add({Report::Kind::Range, {}, {}, low, high});
    }
    HRESULT SetPos(std::int32_t pos) override { return Add({Report::Kind::Pos, {}, {}, pos}); }
    HRESULT SetSubRange(std::int32_t low, std::int32_t high) override {
        return Add({Report::Kind::SubRange, {}, {}, low, high});
    }
    HRESULT SetSubPos(std::int32_t pos) override {
        return Add({Report::Kind::SubPos, {}, {}, pos});
    }
    HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                        std::int32_t*) override {
        return Add(
            {Report::Kind::Message, std::u16string(text), std::u16string(caption), 0, 0, type});
    }
    HRESULT Advise(IArchiveProgressSink*, std::uint32_t*) override { return E_NOTIMPL; }
    HRESULT Unadvise(std::uint32_t) override { return E_NOTIMPL; }

private:
    HRESULT Add(Report report) {
        // Of a run of positions not handed over yet, the first and the
        // latest are kept, as a sink's throttle would keep them.
        if (report.kind == Report::Kind::SubPos && m_pending.size() >= 2 &&
            IsSubPos(m_pending.back()) && IsSubPos(m_pending[m_pending.size() - 2])) {
            std::get<Report>(m_pending.back()).low = report.low;
            return S_OK;
        }
        m_pending.emplace_back(std::move(report));
        return S_OK;
    }

    EntryPool& m_pool;
    Job& m_job;
    std::deque<Item> m_pending;
};

unsigned WorkerThreads(unsigned cap) {
    if (cap > 0)
        return cap;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

EntryPool::EntryPool(std::size_t entries, Task task, unsigned threads,
                     const std::atomic<bool>& cancel)
    : m_entries(entries), m_task(std::move(task)), m_cancel(cancel) {
    m_slots.resize(kEntriesPerWorker * threads);
    m_heldBudget = std::min(kHeldPiecesPerWorker * threads, kHeldPiecesAtMost);
    for (auto& slot : m_slots)
        slot = std::make_unique<Job>();
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (m_threads.empty())
                throw;
            break; // fewer workers serve as well
        }
    }
}

EntryPool::~EntryPool() {
    {
        const Lock lock(m_mutex);
        m_stop = true;
    }
    m_startWake.notify_all();
    for (auto& slot : m_slots)
        slot->room.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void EntryPool::Work() {
    WorkerBuffers buffers;
    for (;;) {
        Lock lock(m_mutex);
        m_startWake.wait(lock, [this] { return m_stop || MayStart() || m_next >= m_entries; });
        if (m_stop || m_next >= m_entries)
            return;
        const std::size_t index = m_next++;
        lock.unlock();
        RunJob(index, Slot(index), buffers);
    }
}

void EntryPool::RunJob(std::size_t index, Job& job, WorkerBuffers& buffers) {
    Channel channel(*this, job);
    std::uint64_t counted = 0;
    HRESULT hr = E_FAIL;
    try {
        hr = m_task(index, channel, channel, buffers, counted);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    const Lock lock(m_mutex);
    job.done = true;
    job.hr = hr;
    job.counted = counted;
    channel.Publish();
}

bool EntryPool::HasRoom(const Job& job) const {
    if (&job == &Slot(m_drained))
        return job.pieces < kPiecesPerDrainedEntry;
    return m_heldPieces < m_heldBudget;
}

void EntryPool::WakeForRoom() {
    // The entries nearest the drain first, as many as the budget has room
    // for: they are written first.
    std::size_t waiters = m_roomWaiters;
    std::size_t room = m_heldBudget > m_heldPieces ? m_heldBudget - m_heldPieces : 0;
    if (waiters > 0 && Slot(m_drained).waiting) {
        --waiters;
        if (HasRoom(Slot(m_drained)))
            Slot(m_drained).room.notify_one();
    }
    for (std::size_t index = m_drained + 1; waiters > 0 && room > 0 && index < m_next; ++index) {
        Job& job = Slot(index);
        if (job.waiting) {
            --waiters;
            --room;
            job.room.notify_one();
        }
    }
}

HRESULT EntryPool::DrainNext(IArchiveProgress& progress, IByteSink& out, std::uint64_t& counted) {
    Job& job = Slot(m_drained);
    std::deque<Item> taken;
    // Puts the written pieces back for reuse, which may give the workers room.
    const auto recycle = [this, &taken] {
        const Lock lock(m_mutex);
        for (Item& item : taken) {
            if (auto* piece = std::get_if<Piece>(&item)) {
                m_freePieces.push_back(std::move(piece->bytes));
                --m_heldPieces;
            }
        }
        taken.clear();
        WakeForRoom();
    };
    for (;;) {
        bool done = false;
        bool roomMade = false;
        HRESULT hr = S_OK;
        {
            Lock lock(m_mutex);
            while (job.items.empty() && !job.done) {
                if (m_cancel.load(std::memory_order_relaxed))
                    return E_FAIL;
                m_writerWake.wait_for(lock, kCancelPoll);
            }
            taken.swap(job.items);
            roomMade = job.pieces > 0;
            job.pieces = 0;
            done = job.done;
            if (done) {
                counted = job.counted;
                hr = job.hr;
                job.Reset();
                ++m_drained;
                // The next entry is drained now: it may write past the budget.
                WakeForRoom();
            }
        }
        if (done)
            m_startWake.notify_one(); // one more entry may start
        else if (roomMade)
            job.room.notify_one();
        const HRESULT replayed = Replay(taken, progress, out, m_cancel);
        recycle();
        if (FAILED(replayed))
            return replayed;
        if (done)
            return hr;
    }
}

} // namespace boxmoor
