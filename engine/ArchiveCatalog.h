#pragma once

#include "engine/ArchiveTables.h"
#include "engine/ContentReader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

// One file of an archive's file table. The texts point into the catalog's
// tables, so a catalog with the paths of its entries costs no more memory
// than the tables themselves, however long the folder paths are.
struct CatalogEntry {
    std::uint64_t record = 0; // index in the file table
    std::string_view folder;  // folder path as recorded, empty for the root
    std::string_view name;    // file name as recorded
    std::uint64_t dataOffset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t level = 0;

    // The archive path without the leading backslash, 8-bit ANSI.
    std::string Path() const;
    // Its length, without building it.
    std::uint64_t PathLength() const;
};

// A folder record whose path names a string.
struct CatalogFolder {
    std::uint32_t record = 0;
    std::string_view path;
};

// A record of the tables that names no string: its files cannot be listed.
struct CatalogDamage {
    enum class Kind { FolderPath, FileName };
    Kind kind;
    std::uint64_t record;
};

// An archive file's files as its tables list them, in file-table order,
// read without building the tree: for listing and testing archives, damaged
// ones included, record by record.
class ArchiveCatalog {
public:
    enum class Failure {
        None,
        CannotOpen,    // missing, unreadable, not a regular file
        NotAnArchive,  // short header, wrong magic or version
        TablesDamaged, // the tables do not fit the file
        OutOfMemory,
        FilesOverrun // a folder's files run past the file table
    };

    // S_OK, also when records are damaged (Damage() lists them); otherwise
    // E_INVALIDARG when the file cannot be opened, E_OUTOFMEMORY, or E_FAIL
    // with the reason in LastFailure(). After FilesOverrun the entries before
    // the failing folder are kept.
    [[nodiscard]] HRESULT Read(std::u16string_view archivePath);

    Failure LastFailure() const { return m_failure; }
    // The tables were read, whole or up to a folder whose files overran.
    bool TablesRead() const {
        return m_failure == Failure::None || m_failure == Failure::FilesOverrun;
    }
    // The folder record where FilesOverrun stopped.
    std::uint32_t FailedFolder() const { return m_failedFolder; }

    const format::ArchiveHeader& Header() const { return m_tables.Header(); }
    const std::vector<CatalogEntry>& Entries() const { return m_entries; }
    // In table order, up to the one where FilesOverrun stopped.
    const std::vector<CatalogFolder>& Folders() const { return m_folders; }
    const std::vector<CatalogDamage>& Damage() const { return m_damage; }
    const PosixFile& File() const { return m_file; }
    std::uint64_t FileSize() const { return m_fileSize; }

    // The entry of the CRC data file that the header's GUID names, or null.
    const CatalogEntry* CrcDataFile() const;
    bool DataInsideFile(const CatalogEntry& entry) const {
        return entry.dataOffset <= m_fileSize && entry.storedSize <= m_fileSize - entry.dataOffset;
    }
    // The entry's content as extraction reads it: the stored bytes for level
    // 0, inflated for any other level. input: a 65,536-byte buffer.
    ArchiveContentReader ContentOf(const CatalogEntry& entry, std::byte* input,
                                   const std::atomic<bool>& cancel, SubPosReporter& report) const {
        return ArchiveContentReader(m_file, entry.dataOffset, entry.storedSize, entry.size,
                                    entry.level == 0 ? ArchiveContentReader::Mode::Stored
                                                     : ArchiveContentReader::Mode::Inflate,
                                    input, cancel, report);
    }

private:
    HRESULT Fail(Failure failure, HRESULT result) {
        m_failure = failure;
        return result;
    }

    PosixFile m_file;
    std::uint64_t m_fileSize = 0;
    ArchiveTables m_tables;
    std::vector<CatalogEntry> m_entries;
    std::vector<CatalogFolder> m_folders;
    std::vector<CatalogDamage> m_damage;
    Failure m_failure = Failure::None;
    std::uint32_t m_failedFolder = 0;
};

} // namespace boxmoor
