#pragma once

#include "engine/DiskReadAhead.h"
#include "engine/PieceProgress.h"
#include "engine/PosixFile.h"
#include "engine/Result.h"
#include "engine/ZStreams.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace boxmoor {

// Delivers one entry's bytes piece by piece. Each piece read from the source
// first tests cancel and is then reported as a share of the source consumed.
class IContentReader {
public:
    virtual ~IContentReader() = default;
    // Fills up to capacity bytes; got is 0 only at the end. E_FAIL when
    // cancelled or the source cannot deliver what it promised.
    [[nodiscard]] virtual HRESULT Next(std::byte* buffer, std::size_t capacity,
                                       std::size_t& got) = 0;
    // True once everything the source holds has been read.
    virtual bool Finished() const = 0;
};

// The first size bytes of a disk file, read from it or taken from the
// read-ahead that opened it; a file that ends sooner just ends.
class DiskContentReader final : public IContentReader {
public:
    DiskContentReader(PosixFile& file, std::uint64_t size, const std::atomic<bool>& cancel,
                      SubPosReporter& report);
    DiskContentReader(DiskReadAhead& ahead, std::uint64_t size, const std::atomic<bool>& cancel,
                      SubPosReporter& report);
    [[nodiscard]] HRESULT Next(std::byte* buffer, std::size_t capacity, std::size_t& got) override;
    bool Finished() const override { return m_done >= m_size; }
    std::uint64_t Done() const { return m_done; }

private:
    PosixFile* m_file = nullptr;
    DiskReadAhead* m_ahead = nullptr;
    std::uint64_t m_size;
    std::uint64_t m_done = 0;
    const std::atomic<bool>& m_cancel;
    SubPosReporter& m_report;
};

// The bytes from start to end of a disk file of total bytes, as one block of
// it; the reports are shares of the whole file. A file that ends sooner is
// E_FAIL: the blocks after it were planned on its size.
class DiskBlockReader final : public IContentReader {
public:
    DiskBlockReader(const PosixFile& file, std::uint64_t start, std::uint64_t end,
                    std::uint64_t total, const std::atomic<bool>& cancel, SubPosReporter& report)
        : m_file(file), m_position(start), m_end(end), m_total(total), m_cancel(cancel),
          m_report(report) {}
    [[nodiscard]] HRESULT Next(std::byte* buffer, std::size_t capacity, std::size_t& got) override;
    bool Finished() const override { return m_position >= m_end; }

private:
    const PosixFile& m_file;
    std::uint64_t m_position;
    std::uint64_t m_end;
    std::uint64_t m_total;
    const std::atomic<bool>& m_cancel;
    SubPosReporter& m_report;
};

// The data of an entry inside an archive file: its stored bytes as they lie,
// or, inflating, the content of its zlib stream. Data that ends before its
// stored size, a zlib stream that cannot go on, and (inflating) content
// longer or shorter than the entry's declared size are reported as E_FAIL;
// more than the declared size is never produced.
class ArchiveContentReader final : public IContentReader {
public:
    enum class Mode { Stored, Inflate };
    // Why Next failed.
    enum class Fault {
        None,
        Cancelled,
        ReadFailed,
        StreamDamaged,
        StreamCutShort,
        ContentTooLong, // the stream holds more than the declared size
        ContentTooShort // the stream ended before it; Produced() tells how far
    };
    // input is a 65,536-byte buffer for the compressed pieces (Inflate only);
    // size is the content size the entry declares (Inflate only).
    ArchiveContentReader(const PosixFile& archive, std::uint64_t dataOffset,
                         std::uint64_t storedSize, std::uint64_t size, Mode mode, std::byte* input,
                         const std::atomic<bool>& cancel, SubPosReporter& report);

    bool Started() const { return m_mode == Mode::Stored || m_inflate->Started(); }
    [[nodiscard]] HRESULT Next(std::byte* buffer, std::size_t capacity, std::size_t& got) override;
    bool Finished() const override { return m_mode == Mode::Stored ? m_remaining == 0 : m_ended; }
    // Back to the first byte of the content.
    bool Rewind();
    std::uint64_t Produced() const { return m_produced; }
    Fault LastFault() const { return m_fault; }
    // Stored bytes the zlib stream left over after its end.
    std::uint64_t Unused() const { return m_remaining + m_unusedInput; }

private:
    [[nodiscard]] HRESULT ReadStored(std::byte* buffer, std::size_t capacity, std::size_t& got);
    [[nodiscard]] HRESULT ReadInflated(std::byte* buffer, std::size_t capacity, std::size_t& got);
    [[nodiscard]] HRESULT ReadPiece(std::byte* buffer, std::size_t capacity, std::size_t& got);

    const PosixFile& m_archive;
    std::uint64_t m_dataOffset;
    std::uint64_t m_storedSize;
    std::uint64_t m_size;
    Mode m_mode;
    std::byte* m_input;
    const std::atomic<bool>& m_cancel;
    SubPosReporter& m_report;
    std::optional<InflateStream> m_inflate; // only when inflating
    std::uint64_t m_remaining;
    std::uint64_t m_produced = 0;
    bool m_ended = false; // inflating: the stream ended; stored: an empty entry was reported
    Fault m_fault = Fault::None;
    std::uint64_t m_unusedInput = 0;
};

} // namespace boxmoor
