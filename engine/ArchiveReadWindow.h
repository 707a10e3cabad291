#pragma once

#include "engine/ContentReader.h"
#include "engine/PieceProgress.h"
#include "engine/PosixFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace boxmoor {

// Reads an archive file a window at a time for a save that copies its
// entries in the order they lie: a million small entries cost a few hundred
// reads instead of one each.
class ArchiveReadWindow {
public:
    static constexpr std::size_t kSize = std::size_t{1} << 20;

    explicit ArchiveReadWindow(const PosixFile& file) : m_file(file) {}

    // The count bytes at offset (count at most kSize); nullptr when the file
    // ends before them or cannot be read.
    const std::byte* View(std::uint64_t offset, std::size_t count);

private:
    const PosixFile& m_file;
    std::unique_ptr<std::byte[]> m_bytes; // made at the first view
    std::uint64_t m_start = 0;
    std::size_t m_filled = 0;
};

// An entry's stored bytes as ArchiveContentReader's Stored mode delivers
// them, taken from a read window.
class WindowedStoredReader final : public IContentReader {
public:
    WindowedStoredReader(ArchiveReadWindow& window, std::uint64_t dataOffset,
                         std::uint64_t storedSize, const std::atomic<bool>& cancel,
                         SubPosReporter& report)
        : m_window(window), m_dataOffset(dataOffset), m_storedSize(storedSize),
          m_remaining(storedSize), m_cancel(cancel), m_report(report) {}
    [[nodiscard]] HRESULT Next(std::byte* buffer, std::size_t capacity, std::size_t& got) override;
    bool Finished() const override { return m_remaining == 0; }

private:
    ArchiveReadWindow& m_window;
    std::uint64_t m_dataOffset;
    std::uint64_t m_storedSize;
    std::uint64_t m_remaining;
    const std::atomic<bool>& m_cancel;
    SubPosReporter& m_report;
    bool m_ended = false; // an empty entry was reported
};

} // namespace boxmoor
