#include "engine/DiskReadAhead.h"

#include "engine/ArchiveState.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace boxmoor {
namespace {

// Opens the files of a folder by name in it, so that the path to the folder
// is resolved once for all of them, not once per file.
class FolderOpener {
public:
    PosixFile Open(const std::string& path, std::uint64_t& size) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return PosixFile::OpenForRead(path, &size);
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        if (folder != m_path) {
            m_path = folder;
            m_folder = PosixFile::OpenFolder(m_path);
        }
        // Without the folder the path itself tells why the file cannot be had.
        return m_folder.IsOpen()
                   ? PosixFile::OpenForReadIn(m_folder, path.c_str() + slash + 1, &size)
                   : PosixFile::OpenForRead(path, &size);
    }

private:
    std::string m_path;
    PosixFile m_folder;
};

} // namespace

// One reading thread and its ring of pieces: the reader fills pieces in
// file order, the packer takes them in the same order.
class DiskReadAhead::Lane {
public:
    // Files first, first + step, ... below files.
    Lane(std::size_t first, std::size_t step, std::size_t files, const PathOf& pathOf,
         const std::atomic<bool>& cancel)
        : m_first(first), m_step(step), m_files(files), m_pathOf(pathOf), m_cancel(cancel),
          m_thread([this] { Run(); }) {}
    ~Lane() {
        {
            const Lock lock(m_mutex);
            m_stop = true;
        }
        m_readerWake.notify_one();
        m_thread.join();
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    bool OpenNext(std::uint64_t& size);
    std::int64_t Read(void* buffer, std::size_t count);

private:
    struct Piece {
        bool opened = false; // whether the file opened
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
    bool ReadFile(const std::string& path);
    Piece* FreePiece();
    void Publish();
    // The next piece the reader made, or null when it stopped (or, watching
    // cancel, when cancel is set and none is ready).
    Piece* TakePiece(bool watchCancel);
    void Release();

    std::size_t m_first;
    std::size_t m_step;
    std::size_t m_files;
    const PathOf& m_pathOf;
    const std::atomic<bool>& m_cancel;
    FolderOpener m_opener;
    std::array<Piece, kPieces> m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_readerWake;
    std::condition_variable m_packerWake;
    std::size_t m_made = 0;  // pieces the reader made so far
    std::size_t m_taken = 0; // pieces the packer took
    bool m_stop = false;     // the packer is gone
    bool m_ended = false;    // the reader stopped
    bool m_readerWaits = false;
    bool m_packerWaits = false;
    Piece* m_unread = nullptr; // the first piece of the file opened last, not yet read
    std::thread m_thread;
};

void DiskReadAhead::Lane::Run() {
    for (std::size_t i = m_first; i < m_files; i += m_step) {
        if (!ReadFile(m_pathOf(i)))
            break;
    }
    {
        const Lock lock(m_mutex);
        m_ended = true;
    }
    m_packerWake.notify_one();
}

// The first piece of every file tells whether it opened, whatever cancel
// says: the packer learns that before it tests cancel, as when it opens the
// file itself. Reads stop at the first failure, as the save does.
bool DiskReadAhead::Lane::ReadFile(const std::string& path) {
    std::uint64_t size = 0;
    PosixFile file = m_opener.Open(path, size);
    std::uint64_t done = 0;
    for (Piece* piece = FreePiece(); piece; piece = FreePiece()) {
        piece->opened = file.IsOpen();
        piece->size = size;
        piece->wanted =
            piece->opened
                ? static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, size - done))
                : 0;
        piece->got = 0;
        if (piece->wanted > 0) {
            if (!piece->bytes)
                piece->bytes = std::make_unique<std::byte[]>(kPieceSize);
            piece->got = m_cancel.load(std::memory_order_relaxed)
                             ? -1
                             : file.Read(piece->bytes.get(), piece->wanted);
        }
        const bool read = piece->opened && piece->got >= 0;
        const bool more = read && piece->got == static_cast<std::int64_t>(piece->wanted) &&
                          done + piece->wanted < size;
        done += static_cast<std::uint64_t>(std::max<std::int64_t>(piece->got, 0));
        Publish();
        if (!more)
            return read;
    }
    return false;
}

DiskReadAhead::Lane::Piece* DiskReadAhead::Lane::FreePiece() {
    Lock lock(m_mutex);
    if (m_made - m_taken == kPieces) {
        m_readerWaits = true;
        m_readerWake.wait(lock, [this] { return m_stop || m_made - m_taken <= kPieces - kBatch; });
        m_readerWaits = false;
    }
    return m_stop ? nullptr : &m_pieces[m_made % kPieces];
}

void DiskReadAhead::Lane::Publish() {
    Lock lock(m_mutex);
    ++m_made;
    const bool wake = m_packerWaits && m_made - m_taken >= kBatch;
    lock.unlock();
    if (wake)
        m_packerWake.notify_one();
}

DiskReadAhead::Lane::Piece* DiskReadAhead::Lane::TakePiece(bool watchCancel) {
    // Cancel is a plain flag nobody signals: look at it every few milliseconds.
    constexpr auto kCancelCheck = std::chrono::milliseconds(20);
    Lock lock(m_mutex);
    for (;;) {
        if (m_made > m_taken)
            return &m_pieces[m_taken % kPieces];
        if (m_ended || (watchCancel && m_cancel.load(std::memory_order_relaxed)))
            return nullptr;
        m_packerWaits = true;
        m_packerWake.wait_for(lock, kCancelCheck,
                              [this] { return m_ended || m_made - m_taken >= kBatch; });
        m_packerWaits = false;
    }
}

void DiskReadAhead::Lane::Release() {
    Lock lock(m_mutex);
    ++m_taken;
    const bool wake = m_readerWaits && m_made - m_taken <= kPieces - kBatch;
    lock.unlock();
    if (wake)
        m_readerWake.notify_one();
}

bool DiskReadAhead::Lane::OpenNext(std::uint64_t& size) {
    Piece* piece = TakePiece(false);
    if (!piece)
        return false;
    size = piece->size;
    // An empty file, or one that did not open, has no piece for Read.
    if (piece->opened && piece->wanted > 0) {
        m_unread = piece;
        return true;
    }
    const bool opened = piece->opened;
    Release();
    return opened;
}

std::int64_t DiskReadAhead::Lane::Read(void* buffer, std::size_t count) {
    Piece* piece = m_unread ? m_unread : TakePiece(true);
    m_unread = nullptr;
    if (!piece)
        return -1;
    const std::int64_t got = piece->wanted == count ? piece->got : -1;
    if (got > 0)
        std::memcpy(buffer, piece->bytes.get(), static_cast<std::size_t>(got));
    Release();
    return got;
}

DiskReadAhead::DiskReadAhead(std::size_t files, PathOf pathOf, unsigned threads,
                             const std::atomic<bool>& cancel)
    : m_pathOf(std::move(pathOf)) {
    const std::size_t lanes = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(files, 1));
    for (std::size_t lane = 0; lane < lanes; ++lane)
        m_lanes.push_back(std::make_unique<Lane>(lane, lanes, files, m_pathOf, cancel));
}

DiskReadAhead::~DiskReadAhead() = default;

bool DiskReadAhead::OpenNext(std::uint64_t& size) {
    m_current = m_lanes[m_opened++ % m_lanes.size()].get();
    return m_current->OpenNext(size);
}

std::int64_t DiskReadAhead::Read(void* buffer, std::size_t count) {
    return m_current ? m_current->Read(buffer, count) : -1;
}

} // namespace boxmoor
