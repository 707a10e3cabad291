#pragma once

#include "engine/ArchiveCatalog.h"
#include "engine/ArchiveState.h"
#include "engine/CatalogCrcs.h"
#include "engine/CatalogIndex.h"
#include "engine/IArchiveFile.h"
#include "engine/ProgressBroadcaster.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace boxmoor {

// Why the disk file at path cannot be read, in words.
std::string UnreadableReason(const std::string& path);

// An archive file opened for reading by other programs. The program's own
// loader opens it first, so whatever the program refuses is refused here too;
// its tables are then kept as listed, with the CRCs of its CRC data file.
// Content is read with positioned reads on one shared handle: any number of
// threads may read entries at once, each with its own reader and buffer.
class ReadOnlyArchive {
public:
    // S_OK, or the loader's result with the reason in words.
    [[nodiscard]] HRESULT Open(std::u16string_view path, std::string& reason);

    const std::vector<CatalogEntry>& Entries() const { return m_catalog.Entries(); }
    const format::ArchiveHeader& Header() const { return m_catalog.Header(); }
    CatalogCrcs::Listing Crc(std::size_t entry) const { return m_crcs.Of(entry); }
    // The entry of an archive path ('\' or '/' first, letters in any case).
    std::optional<std::size_t> Find(std::u16string_view archivePath) const;

    // The loaded archive, for extraction to disk. One thread at a time.
    IArchiveFile& Loaded() { return *m_loaded; }

    // Makes reader deliver the content from a position on: stored entries
    // start there directly, compressed ones always at 0. input: 65,536 bytes.
    void ContentFrom(const CatalogEntry& entry, std::uint64_t offset, std::byte* input,
                     const std::atomic<bool>& cancel, SubPosReporter& report,
                     std::optional<ArchiveContentReader>& reader) const;

    // False once the file at the path is no longer the one opened: replaced,
    // grown, shrunk or written to.
    bool Unchanged() const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static std::optional<Stamp> StampOf(const std::string& path);

    std::string m_path;
    Stamp m_stamp;
    std::unique_ptr<IArchiveFile> m_loaded = CreateArchiveFile();
    ArchiveCatalog m_catalog;
    CatalogIndex m_index;
    CatalogCrcs m_crcs;
};

// One entry's content read from a position on, with its own buffer and
// reader: exactly the entry's size, and a failure with its reason where the
// data would deliver more, less or other bytes.
class EntryReader {
public:
    EntryReader(const ReadOnlyArchive& archive, std::size_t entry);
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    std::uint64_t Size() const { return m_entry.size; }
    std::uint64_t Position() const { return m_position; }
    // Up to capacity bytes (at most 1 GiB a call); got is 0 only at the end.
    // E_FAIL with Reason().
    [[nodiscard]] HRESULT Next(std::byte* buffer, std::size_t capacity, std::size_t& got);
    // Stored entries move there at once; compressed ones inflate again from
    // the start when going back, and skip forward by inflating.
    [[nodiscard]] HRESULT Seek(std::uint64_t position);
    const char* Reason() const { return m_reason; }

private:
    [[nodiscard]] HRESULT Fail(const char* reason);

    const ReadOnlyArchive& m_archive;
    const CatalogEntry& m_entry;
    WorkBuffer m_input;
    std::atomic<bool> m_cancel = false;
    CArchiveProgressBroadcaster m_quiet;
    SubPosReporter m_report{m_quiet};
    std::optional<ArchiveContentReader> m_reader;
    std::uint64_t m_position = 0;
    const char* m_reason = "";
};

} // namespace boxmoor
