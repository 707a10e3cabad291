/*
 * Serves sequential reads from one buffered stretch of the archive: Next turns its progress into a
 * file offset, View answers from memory or refills, and Next copies at once because a refill
 * overwrites the bytes.
 */
#include "engine/ArchiveReadWindow.h"

#include <algorithm>
#include <cstring>

namespace boxmoor {

const std::byte* ArchiveReadWindow::View(std::uint64_t offset, std::size_t count) {
    if (count > kSize)
        return nullptr;
    // With 500 bytes held from offset 1000, 100 bytes at 1400 hit but 101 miss.
    if (offset >= m_start && offset - m_start + count <= m_filled)
        return m_bytes.get() + (offset - m_start);
    if (!m_bytes)
        m_bytes = std::make_unique<std::byte[]>(kSize);
    const std::int64_t got = m_file.ReadAt(m_bytes.get(), kSize, offset);
    m_start = offset;
    // A failed read empties the window, so overwritten bytes are not served later.
    m_filled = got < 0 ? 0 : static_cast<std::size_t>(got);
    return m_filled >= count ? m_bytes.get() : nullptr;
}

HRESULT WindowedStoredReader::Next(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (m_storedSize == 0 && !m_ended) {
        m_ended = true; // nothing to read: the bar still ends
        m_report.ReportShare(0, 0);
    }
    if (m_remaining == 0 || capacity == 0)
        return S_OK;
    if (m_cancel.load(std::memory_order_relaxed))
        return E_FAIL;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_remaining));
    // With 40 of 100 bytes remaining, this starts 60 bytes in; a want above kSize fails.
    const std::byte* bytes = m_window.View(m_dataOffset + (m_storedSize - m_remaining), want);
    if (!bytes)
        return E_FAIL; // the archive ends inside this entry's data
    std::memcpy(buffer, bytes, want);
    got = want;
    m_remaining -= want;
    m_report.ReportShare(m_storedSize - m_remaining, m_storedSize);
    return S_OK;
}

} // namespace boxmoor
