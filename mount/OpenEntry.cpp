/*
 * Reads from any offset of an archive entry through a reader that moves forward. Read clamps the
 * request and picks the stored or the inflated path. For the latter, m_window is the run of bytes
 * that ends at the reader's position; each step must keep the two in line, as offsets are computed
 * from them.
 */
#include "mount/OpenEntry.h"

#include <algorithm>
#include <cstring>

namespace boxmoor::mount {

OpenEntry::OpenEntry(const ReadOnlyArchive& archive, std::size_t entry)
    : m_stored(archive.Entries()[entry].level == 0), m_reader(archive, entry) {}

std::int64_t OpenEntry::Read(std::byte* buffer, std::size_t size, std::uint64_t offset) {
    const std::lock_guard guard(m_lock);
    if (offset >= m_reader.Size())
        return 0;
    // Subtracting avoids an overflow of offset + size: with 100 bytes of content, 20 asked at 90
    // become 10.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_reader.Size() - offset));
    return m_stored ? ReadStored(buffer, size, offset) : ReadInflated(buffer, size, offset);
}

std::int64_t OpenEntry::ReadStored(std::byte* buffer, std::size_t size, std::uint64_t offset) {
    if (m_reader.Position() != offset && FAILED(m_reader.Seek(offset)))
        return -1;
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = 0;
        if (FAILED(m_reader.Next(buffer + done, size - done, got)))
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

bool OpenEntry::InflateTo(std::uint64_t end) {
    std::byte piece[65536];
    while (m_reader.Position() < end) {
        std::size_t got = 0;
        if (FAILED(m_reader.Next(piece, sizeof piece, got)))
            return false;
        if (got == 0)
            return true;
        m_window.insert(m_window.end(), piece, piece + got);
        // Trimming only past 2 MiB moves the kept 1 MiB once in a while instead of after each 64
        // KiB piece.
        if (m_window.size() > 2 * kWindow)
            m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(
                                                                    m_window.size() - kWindow));
    }
    return true;
}

std::int64_t OpenEntry::ReadInflated(std::byte* buffer, std::size_t size, std::uint64_t offset) {
    const std::uint64_t windowStart = m_reader.Position() - m_window.size();
    // With the position at 3 MiB and a 1 MiB window, offset 1 MiB lies before the start, 2 MiB,
    // and forces a restart.
    if (offset < windowStart) {
        if (FAILED(m_reader.Seek(0)))
            return -1;
        m_window.clear();
    }
    if (!InflateTo(offset + size))
        return -1;
    const std::uint64_t start = m_reader.Position() - m_window.size();
    if (offset < start)
        return -1; // cannot happen: the window holds at least the last request
    const auto from = static_cast<std::size_t>(offset - start);
    const std::size_t count = std::min(size, m_window.size() - std::min(from, m_window.size()));
    std::memcpy(buffer, m_window.data() + from, count);
    return static_cast<std::int64_t>(count);
}

} // namespace boxmoor::mount
