#pragma once

#include "engine/ReadOnlyArchive.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace boxmoor::mount {

// One open file of the mount. A stored entry is read where asked; a
// compressed one is inflated forward, keeping the last kWindow bytes it
// produced, so that a sequential reader, also one whose requests arrive a
// little out of order, never makes it inflate a byte twice. Reading further
// back starts the inflation again from the first byte. Memory stays at the
// window and the reader's buffers, whatever the file's size.
class OpenEntry {
public:
    static constexpr std::size_t kWindow = 1 << 20;

    OpenEntry(const ReadOnlyArchive& archive, std::size_t entry);

    // Up to size bytes from offset into buffer; the count, or -1 when the
    // data is damaged. Calls may come from several threads.
    std::int64_t Read(std::byte* buffer, std::size_t size, std::uint64_t offset);

private:
    std::int64_t ReadStored(std::byte* buffer, std::size_t size, std::uint64_t offset);
    std::int64_t ReadInflated(std::byte* buffer, std::size_t size, std::uint64_t offset);
    // Inflates until the window reaches end (or the content ends).
    bool InflateTo(std::uint64_t end);

    std::mutex m_lock;
    const bool m_stored;
    EntryReader m_reader;
    std::vector<std::byte> m_window; // the bytes before m_reader's position
};

} // namespace boxmoor::mount
