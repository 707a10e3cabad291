/*
 * Delivers the bytes of a disk file, of a block of one, or of an archive entry in pieces of the
 * caller's size. A read is cut to what is left, then moves the position on and reports the share
 * consumed. A short read is the end for a whole disk file but a failure for the other two. In the
 * archive reader all reading goes through ReadPiece: ReadStored passes it the caller's buffer,
 * while ReadInflated fills the input buffer and feeds zlib from there across calls.
 */
#include "engine/ContentReader.h"

#include "engine/ArchiveState.h"

#include <algorithm>

namespace boxmoor {

DiskContentReader::DiskContentReader(PosixFile& file, std::uint64_t size,
                                     const std::atomic<bool>& cancel, SubPosReporter& report)
    : m_file(&file), m_size(size), m_cancel(cancel), m_report(report) {}

DiskContentReader::DiskContentReader(DiskReadAhead& ahead, std::uint64_t size,
                                     const std::atomic<bool>& cancel, SubPosReporter& report)
    : m_ahead(&ahead), m_size(size), m_cancel(cancel), m_report(report) {}

HRESULT DiskContentReader::Next(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (m_cancel.load(std::memory_order_relaxed))
        return E_FAIL;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - m_done));
    // With nothing left no read is made, but the report below still goes out, so an empty file is
    // reported too.
    const std::int64_t n = want == 0 ? 0
                           : m_ahead ? m_ahead->Read(buffer, want)
                                     : m_file->Read(buffer, want);
    if (n < 0)
        return E_FAIL;
    got = static_cast<std::size_t>(n);
    m_done += got;
    // A file that ended early counts as consumed, so the bar still ends.
    m_report.ReportShare(got < want ? m_size : m_done, m_size);
    // Shrinking the size makes Finished() true and the next call ask for nothing. With size 100,
    // 64 bytes done and 10 of the remaining 36 delivered, the size becomes 74.
    if (got < want)
        m_size = m_done;
    return S_OK;
}

HRESULT DiskBlockReader::Next(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (m_cancel.load(std::memory_order_relaxed))
        return E_FAIL;
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_end - m_position));
    const std::int64_t n = want == 0 ? 0 : m_file.ReadAt(buffer, want, m_position);
    // Catches a read error as well as a short read; the position then stays where it was.
    if (n != static_cast<std::int64_t>(want))
        return E_FAIL;
    got = want;
    m_position += got;
    m_report.ReportShare(m_position, m_total);
    return S_OK;
}

ArchiveContentReader::ArchiveContentReader(const PosixFile& archive, std::uint64_t dataOffset,
                                           std::uint64_t storedSize, std::uint64_t size, Mode mode,
                                           std::byte* input, const std::atomic<bool>& cancel,
                                           SubPosReporter& report)
    : m_archive(archive), m_dataOffset(dataOffset), m_storedSize(storedSize), m_size(size),
      m_mode(mode), m_input(input), m_cancel(cancel), m_report(report), m_remaining(storedSize) {
    if (mode == Mode::Inflate)
        m_inflate.emplace();
}

bool ArchiveContentReader::Rewind() {
    m_remaining = m_storedSize;
    m_produced = 0;
    m_ended = false;
    m_fault = Fault::None;
    m_unusedInput = 0;
    if (m_mode == Mode::Stored)
        return true;
    // Input left from the old position must go, or inflate would continue with it instead of the
    // first piece of the data.
    m_inflate->Z().avail_in = 0;
    return m_inflate->Reset();
}

HRESULT ArchiveContentReader::Next(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    const HRESULT hr = m_mode == Mode::Stored ? ReadStored(buffer, capacity, got)
                                              : ReadInflated(buffer, capacity, got);
    // Counted on failure too: content that ends too soon sets got before failing, and Produced()
    // then includes those bytes.
    m_produced += got;
    return hr;
}

HRESULT ArchiveContentReader::ReadPiece(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    if (m_cancel.load(std::memory_order_relaxed)) {
        m_fault = Fault::Cancelled;
        return E_FAIL;
    }
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_remaining));
    // For data at 1000 with 300 bytes stored and 100 remaining, the next piece starts at 1000 +
    // 200 = 1200.
    const std::uint64_t at = m_dataOffset + (m_storedSize - m_remaining);
    if (m_archive.ReadAt(buffer, want, at) != static_cast<std::int64_t>(want)) {
        m_fault = Fault::ReadFailed; // the archive ends inside this entry's data
        return E_FAIL;
    }
    got = want;
    m_remaining -= want;
    m_report.ReportShare(m_storedSize - m_remaining, m_storedSize);
    return S_OK;
}

HRESULT ArchiveContentReader::ReadStored(std::byte* buffer, std::size_t capacity,
                                         std::size_t& got) {
    // For an empty entry m_ended only marks that the report was made, so repeated calls do not
    // send it again.
    if (m_storedSize == 0 && !m_ended) {
        m_ended = true; // nothing to read: the bar still ends
        m_report.ReportShare(0, 0);
    }
    if (m_remaining == 0 || capacity == 0)
        return S_OK;
    return ReadPiece(buffer, capacity, got);
}

HRESULT ArchiveContentReader::ReadInflated(std::byte* buffer, std::size_t capacity,
                                           std::size_t& got) {
    if (!m_inflate->Started())
        return E_FAIL;
    // One byte of room beyond the declared size shows a stream that holds
    // more, without inflating what follows.
    const std::uint64_t allowed = m_size - m_produced;
    // With 10 bytes declared, 8 produced and a capacity of 64, room is 3: a third byte proves the
    // content too long. When allowed equals the capacity there is no spare byte, and the next call
    // makes the test with a room of 1.
    const std::size_t room = allowed < capacity ? static_cast<std::size_t>(allowed) + 1 : capacity;
    z_stream& z = m_inflate->Z();
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(room);
    while (z.avail_out > 0 && !m_ended) {
        // Refilled only when zlib has used up the last piece. Its next_in points into m_input
        // between calls, so that buffer must not be changed while the entry is being read.
        if (z.avail_in == 0 && m_remaining > 0) {
            std::size_t piece = 0;
            // got is still 0 here, so bytes already inflated in this call are not counted as
            // produced.
            if (const HRESULT hr = ReadPiece(m_input, kPieceSize, piece); FAILED(hr))
                return hr;
            z.next_in = reinterpret_cast<Bytef*>(m_input);
            z.avail_in = static_cast<uInt>(piece);
        }
        // Once the last piece is loaded, Z_FINISH makes inflate answer Z_BUF_ERROR if it cannot
        // reach the stream's end. With the output full that only means another call is needed;
        // with room left the input has run out, which is a stream cut short.
        const int result = inflate(&z, m_remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            m_ended = true;
            // If 20 bytes of this piece are left and 100 were not yet read, Unused() gives 120.
            // Leftover bytes do not make Next fail.
            m_unusedInput = z.avail_in;
        } else if (result == Z_BUF_ERROR && z.avail_out == 0)
            break;
        else if (result != Z_OK) {
            m_fault = result == Z_BUF_ERROR ? Fault::StreamCutShort : Fault::StreamDamaged;
            return E_FAIL;
        }
    }
    const std::size_t produced = room - z.avail_out;
    if (produced > allowed) {
        m_fault = Fault::ContentTooLong;
        return E_FAIL;
    }
    // Set before the length test so that Produced() is right on failure: a stream declared as 100
    // bytes that ends at 70 fails with 70 counted.
    got = produced;
    if (m_ended && produced != allowed) {
        m_fault = Fault::ContentTooShort;
        return E_FAIL;
    }
    return S_OK;
}

} // namespace boxmoor
