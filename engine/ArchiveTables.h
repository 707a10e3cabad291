#pragma once

#include "engine/ArchiveFormat.h"
#include "engine/PosixFile.h"
#include "engine/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace boxmoor {

// A folder record as it lies; path is empty when its offset names no string.
struct FolderRecordFields {
    std::optional<std::string_view> path;
    std::uint32_t fileCount = 0;
};

// A file record as it lies; name is empty when its offset names no string.
struct FileRecordFields {
    std::optional<std::string_view> name;
    std::uint64_t dataOffset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t compression = 0;
};

// The header and the block of string, file and folder tables of an archive
// file, with every access checked: nothing reads outside what was read.
class ArchiveTables {
public:
    // E_FAIL for a short read, a wrong magic or version.
    HRESULT ReadHeader(const PosixFile& file);
    // E_FAIL when the tables do not fit the file or cannot be read,
    // E_OUTOFMEMORY when they cannot be held.
    HRESULT ReadBlock(const PosixFile& file, std::uint64_t fileSize);

    const format::ArchiveHeader& Header() const { return m_header; }
    // A zero-terminated string inside the string table.
    std::optional<std::string_view> String(std::uint32_t offset) const;
    // index < Header().folderCount, resp. fileCount.
    FolderRecordFields Folder(std::uint32_t index) const;
    FileRecordFields File(std::uint64_t index) const;

private:
    const std::byte* FileRecord(std::uint64_t index) const;

    format::ArchiveHeader m_header;
    std::unique_ptr<std::byte[]> m_block;
};

} // namespace boxmoor
