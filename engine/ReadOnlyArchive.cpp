/*
 * Opens an archive for reading, finds entries by path and delivers their content piece by piece.
 * Open runs the loader first, then reads the tables into the catalog, builds the index over it and
 * adds the CRCs; the lookups and readers rest on that order. An EntryReader takes its entry from
 * the opened archive and has ContentFrom set up a content reader over the catalog's file handle.
 * Its Next and Seek share m_position, which counts content bytes and not stored ones.
 */
#include "engine/ReadOnlyArchive.h"

#include "engine/MessageKeeper.h"
#include "engine/ProgressBroadcaster.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// Lack of memory is tested first, so it is named even when the loader also left a message.
std::string LoadFailureReason(HRESULT result, const MessageKeeper& messages) {
    if (result == E_OUTOFMEMORY)
        return "its tables do not fit in memory";
    if (!messages.LastMessage().empty())
        return WideToNative(messages.LastMessage());
    return "it is not an archive, or it is damaged";
}

} // namespace

std::string UnreadableReason(const std::string& path) {
    struct stat info {};
    // Links are followed, so the type tests below judge the target. They come before the access
    // test because a folder may well be readable and still be no archive.
    if (::stat(path.c_str(), &info) != 0)
        return SystemErrorText(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return SystemErrorText(errno);
    return "it cannot be read";
}

HRESULT ReadOnlyArchive::Open(std::u16string_view path, std::string& reason) {
    m_path = WideToNative(path);
    // Taken before anything is read: a later change to the file then differs from this stamp, both
    // in the check below and in Unchanged.
    const std::optional<Stamp> before = StampOf(m_path);
    MessageKeeper messages;
    std::uint32_t cookie = 0;
    static_cast<void>(m_loaded->Advise(&messages, &cookie));
    const HRESULT loaded = m_loaded->Open(path);
    // The broadcaster does not own its sinks, and messages lives only in this call, so it has to
    // be taken out again before any return.
    static_cast<void>(m_loaded->Unadvise(cookie));
    // Without a message the file could not even be opened.
    if (loaded == E_INVALIDARG && messages.LastMessage().empty()) {
        reason = UnreadableReason(m_path);
        return loaded;
    }
    if (FAILED(loaded)) {
        reason = LoadFailureReason(loaded, messages);
        return loaded;
    }
    // The listing reads the same tables again; what the loader accepted
    // lists whole, unless the file changed in between.
    const HRESULT listed = m_catalog.Read(path);
    struct stat opened {};
    // Device and inode show that the catalog's handle is on the file that was at the path before
    // loading; a file swapped in between fails here.
    const bool same = before && ::fstat(m_catalog.File().Fd(), &opened) == 0 &&
                      before->device == opened.st_dev && before->inode == opened.st_ino;
    if (FAILED(listed) || !m_catalog.Damage().empty() || !same) {
        reason = "it changed while it was being opened";
        return E_FAIL;
    }
    m_stamp = *before;
    if (!m_index.Build(m_catalog).empty()) {
        reason = "it holds one path twice";
        return E_FAIL;
    }
    // No sink is registered, so progress and messages from reading the CRCs go nowhere.
    CArchiveProgressBroadcaster quiet;
    const std::atomic<bool> cancel = false;
    // A missing or damaged CRC data file only leaves files without a CRC.
    static_cast<void>(m_crcs.Read(m_catalog, m_index, quiet, cancel, [](const CheckProblem&) {}));
    return S_OK;
}

std::optional<std::size_t> ReadOnlyArchive::Find(std::u16string_view archivePath) const {
    if (archivePath.empty() || (archivePath[0] != u'\\' && archivePath[0] != u'/'))
        return std::nullopt;
    // Paths are indexed without their leading separator: \data\a.txt is looked up as data\a.txt.
    const std::string ansi = WideToAnsi(archivePath.substr(1));
    // A character the code page cannot hold names no file.
    if (AnsiToWide(ansi) != archivePath.substr(1))
        return std::nullopt;
    return m_index.Find(ansi);
}

void ReadOnlyArchive::ContentFrom(const CatalogEntry& entry, std::uint64_t offset, std::byte* input,
                                  const std::atomic<bool>& cancel, SubPosReporter& report,
                                  std::optional<ArchiveContentReader>& reader) const {
    // The offset is not used here, since a zlib stream can be inflated only from its start. The
    // caller has to skip forward itself, as EntryReader::Seek does.
    if (entry.level != 0) {
        reader.emplace(m_catalog.File(), entry.dataOffset, entry.storedSize, entry.size,
                       ArchiveContentReader::Mode::Inflate, input, cancel, report);
        return;
    }
    // Capped so that the unsigned subtractions below cannot wrap. With 100 bytes stored, offset 30
    // leaves 70 to read, and offset 150 becomes 100 and leaves none.
    const std::uint64_t skip = std::min(offset, entry.storedSize);
    reader.emplace(m_catalog.File(), entry.dataOffset + skip, entry.storedSize - skip,
                   entry.size - std::min(skip, entry.size), ArchiveContentReader::Mode::Stored,
                   input, cancel, report);
}

bool ReadOnlyArchive::Unchanged() const {
    const std::optional<Stamp> now = StampOf(m_path);
    // A file that is gone or cannot be queried counts as changed.
    return now && *now == m_stamp;
}

std::optional<ReadOnlyArchive::Stamp> ReadOnlyArchive::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Stamp{info.st_dev, info.st_ino, info.st_size,
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     info.st_mtim.tv_nsec};
}

EntryReader::EntryReader(const ReadOnlyArchive& archive, std::size_t entry)
    : m_archive(archive), m_entry(archive.Entries()[entry]) {
    // The content reader gets m_input, m_cancel and m_report of this object, which is why it is
    // made once they exist. m_entry refers into the archive's list, so the archive has to outlive
    // this reader.
    m_archive.ContentFrom(m_entry, 0, m_input.data(), m_cancel, m_report, m_reader);
}

HRESULT EntryReader::Fail(const char* reason) {
    // Only the pointer is kept, so the text has to outlive the reader, as string literals do.
    m_reason = reason;
    return E_FAIL;
}

HRESULT EntryReader::Next(std::byte* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    // A stored entry is its content byte for byte, so 100 bytes stored for a size of 90 cannot be
    // delivered as promised. The test sits here so that the first read reports it with a reason.
    if (m_entry.level == 0 && m_entry.storedSize != m_entry.size)
        return Fail("its stored size differs from its size");
    if (m_entry.level > 9)
        return Fail("its compression level is unknown");
    // zlib counts its room in 32 bits: a larger buffer fills over several calls.
    capacity = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    // Whatever code the content reader returns, the caller sees E_FAIL; its last fault only picks
    // the words.
    if (const HRESULT hr = m_reader->Next(buffer, capacity, got); FAILED(hr)) {
        switch (m_reader->LastFault()) {
        case ArchiveContentReader::Fault::ReadFailed:
            return Fail("its data lies beyond the end of the archive file");
        case ArchiveContentReader::Fault::StreamCutShort:
            return Fail("its zlib stream is cut short");
        case ArchiveContentReader::Fault::ContentTooLong:
            return Fail("its zlib stream holds more than its size");
        case ArchiveContentReader::Fault::ContentTooShort:
            return Fail("its zlib stream holds less than its size");
        default:
            return Fail("its zlib stream is damaged");
        }
    }
    m_position += got;
    return S_OK;
}

HRESULT EntryReader::Seek(std::uint64_t position) {
    // The end itself is a valid position; only what lies beyond it is refused.
    if (position > m_entry.size)
        return Fail("the position lies past its end");
    if (m_entry.level == 0) {
        // A fresh reader replaces the old one, so going back and going forward cost the same.
        m_archive.ContentFrom(m_entry, position, m_input.data(), m_cancel, m_report, m_reader);
        m_position = position;
        return S_OK;
    }
    // Going from 500 to 200 rewinds and then discards 200 bytes; going from 200 to 500 discards
    // the next 300 without a rewind.
    if (position < m_position) {
        if (!m_reader->Rewind())
            return Fail("its zlib stream cannot start again");
        m_position = 0;
    }
    WorkBuffer skipped;
    while (m_position < position) {
        std::size_t got = 0;
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, position - m_position));
        // Next moves m_position itself, which is what brings this loop to its end.
        if (const HRESULT hr = Next(skipped.data(), want, got); FAILED(hr))
            return hr;
        // A successful read of 0 bytes moves nothing, so without this test the loop would never
        // finish.
        if (got == 0)
            return Fail("its zlib stream holds less than its size");
    }
    return S_OK;
}

} // namespace boxmoor
