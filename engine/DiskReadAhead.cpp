#include "engine/DiskReadAhead.h"

#include "engine/ArchiveState.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace boxmoor {

DiskReadAhead::DiskReadAhead(std::vector<std::string> paths, const std::atomic<bool>& cancel)
    : m_paths(std::move(paths)), m_cancel(cancel), m_thread([this] { Run(); }) {}

DiskReadAhead::~DiskReadAhead() {
    {
        const Lock lock(m_mutex);
        m_stop = true;
    }
    m_readerWake.notify_one();
    m_thread.join();
}

void DiskReadAhead::Run() {
    for (const std::string& path : m_paths) {
        if (!ReadFile(path))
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
bool DiskReadAhead::ReadFile(const std::string& path) {
    std::uint64_t size = 0;
    PosixFile file = PosixFile::OpenForRead(path, &size);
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

DiskReadAhead::Piece* DiskReadAhead::FreePiece() {
    Lock lock(m_mutex);
    if (m_made - m_taken == kPieces) {
        m_readerWaits = true;
        m_readerWake.wait(lock, [this] { return m_stop || m_made - m_taken <= kPieces - kBatch; });
        m_readerWaits = false;
    }
    return m_stop ? nullptr : &m_pieces[m_made % kPieces];
}

void DiskReadAhead::Publish() {
    Lock lock(m_mutex);
    ++m_made;
    const bool wake = m_packerWaits && m_made - m_taken >= kBatch;
    lock.unlock();
    if (wake)
        m_packerWake.notify_one();
}

DiskReadAhead::Piece* DiskReadAhead::TakePiece(bool watchCancel) {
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

void DiskReadAhead::Release() {
    Lock lock(m_mutex);
    ++m_taken;
    const bool wake = m_readerWaits && m_made - m_taken <= kPieces - kBatch;
    lock.unlock();
    if (wake)
        m_readerWake.notify_one();
}

bool DiskReadAhead::OpenNext(std::uint64_t& size) {
    Piece* piece = TakePiece(false);
    if (!piece)
        return false;
    size = piece->size;
    // An empty file, or one that did not open, has no piece for Read.
    if (piece->opened && piece->wanted > 0) {
        m_first = piece;
        return true;
    }
    const bool opened = piece->opened;
    Release();
    return opened;
}

std::int64_t DiskReadAhead::Read(void* buffer, std::size_t count) {
    Piece* piece = m_first ? m_first : TakePiece(true);
    m_first = nullptr;
    if (!piece)
        return -1;
    std::int64_t got = piece->wanted == count ? piece->got : -1;
    if (got > 0)
        std::memcpy(buffer, piece->bytes.get(), static_cast<std::size_t>(got));
    Release();
    return got;
}

} // namespace boxmoor
