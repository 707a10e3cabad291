/*
 * Reads an archive's header and the block of tables behind it, and decodes single records on
 * request. ReadHeader must succeed before ReadBlock, which takes its sizes from the header, and
 * ReadBlock before any string or record is asked for. Returned strings point into the block and
 * last only as long as it does.
 */
#include "engine/ArchiveTables.h"

#include <cstring>
#include <new>

namespace boxmoor {

HRESULT ArchiveTables::ReadHeader(const PosixFile& file) {
    std::byte bytes[format::kHeaderSize];
    if (file.ReadAt(bytes, sizeof bytes, 0) != static_cast<std::int64_t>(sizeof bytes))
        return E_FAIL;
    return format::ParseHeader(bytes, m_header) ? S_OK : E_FAIL;
}

HRESULT ArchiveTables::ReadBlock(const PosixFile& file, std::uint64_t fileSize) {
    // Each count is widened before its multiplication, so large 32-bit counts give the true size
    // instead of wrapping to a small one that would pass the test below.
    const std::uint64_t blockSize = std::uint64_t{m_header.stringTableSize} +
                                    format::kFileRecordSize * std::uint64_t{m_header.fileCount} +
                                    format::kFolderRecordSize * std::uint64_t{m_header.folderCount};
    // The tables must lie inside the file, and the file table starts right
    // behind a string table padded to a multiple of 4.
    if (m_header.stringTableSize % 4 != 0 || fileSize < format::kHeaderSize ||
        blockSize > fileSize - format::kHeaderSize)
        return E_FAIL;
    // The size is already limited by the file's own. An archive with empty tables still gets one
    // byte.
    m_block.reset(new (std::nothrow) std::byte[blockSize ? blockSize : 1]);
    if (!m_block)
        return E_OUTOFMEMORY;
    if (file.ReadAt(m_block.get(), blockSize, format::kHeaderSize) !=
        static_cast<std::int64_t>(blockSize)) {
        m_block.reset();
        return E_FAIL;
    }
    return S_OK;
}

std::optional<std::string_view> ArchiveTables::String(std::uint32_t offset) const {
    // In a table of 8 bytes, offset 8 is refused; offset 7 gives an empty string if that byte is
    // zero, and nothing otherwise, as the search stops at the table's end.
    if (offset >= m_header.stringTableSize)
        return std::nullopt;
    const char* start = reinterpret_cast<const char*>(m_block.get()) + offset;
    const void* end = std::memchr(start, 0, m_header.stringTableSize - offset);
    if (!end)
        return std::nullopt;
    return std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(end) - start));
}

const std::byte* ArchiveTables::FileRecord(std::uint64_t index) const {
    return m_block.get() + m_header.stringTableSize + format::kFileRecordSize * index;
}

FolderRecordFields ArchiveTables::Folder(std::uint32_t index) const {
    // The folder table follows the last file record, so the file record at index fileCount, one
    // past the end, marks its start.
    const std::byte* record = FileRecord(m_header.fileCount) + format::kFolderRecordSize * index;
    return {String(format::Get32(record + format::folder_record::kPathOffset)),
            format::Get32(record + format::folder_record::kFileCount)};
}

FileRecordFields ArchiveTables::File(std::uint64_t index) const {
    const std::byte* record = FileRecord(index);
    return {String(format::Get32(record + format::file_record::kNameOffset)),
            format::Get64(record + format::file_record::kDataOffset),
            format::Get64(record + format::file_record::kStoredSize),
            format::Get64(record + format::file_record::kSize),
            format::Get32(record + format::file_record::kCompression)};
}

} // namespace boxmoor
