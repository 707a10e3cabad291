#include "engine/ArchiveLoader.h"

#include "engine/ArchiveFormat.h"
#include "engine/ArchivePath.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace boxmoor {
namespace {

// The block of string, file and folder tables, with every access checked.
class TableBlock {
public:
    TableBlock(const format::ArchiveHeader& header, std::unique_ptr<std::byte[]> bytes)
        : m_header(header), m_bytes(std::move(bytes)) {}

    // A zero-terminated string inside the string table.
    std::optional<std::string_view> String(std::uint32_t offset) const {
        if (offset >= m_header.stringTableSize)
            return std::nullopt;
        const char* start = reinterpret_cast<const char*>(m_bytes.get()) + offset;
        const void* end = std::memchr(start, 0, m_header.stringTableSize - offset);
        if (!end)
            return std::nullopt;
        return std::string_view(start,
                                static_cast<std::size_t>(static_cast<const char*>(end) - start));
    }
    const std::byte* FileRecord(std::uint64_t index) const {
        return m_bytes.get() + m_header.stringTableSize + format::kFileRecordSize * index;
    }
    const std::byte* FolderRecord(std::uint64_t index) const {
        return FileRecord(m_header.fileCount) + format::kFolderRecordSize * index;
    }

private:
    const format::ArchiveHeader& m_header;
    std::unique_ptr<std::byte[]> m_bytes;
};

class Loader {
public:
    Loader(ArchiveState& state, PosixFile& file, std::uint64_t fileSize)
        : m_state(state), m_progress(state.progress), m_fileSize(fileSize), m_file(file) {}
    HRESULT Run();

private:
    HRESULT ReadHeader();
    HRESULT ReadBlock();
    HRESULT AddFolder(std::uint32_t index, std::uint64_t& cursor);
    HRESULT AddFile(CArchiveFolderNode& folder, std::u16string_view folderPath,
                    const std::byte* record);
    bool DataFits(std::uint64_t offset, std::uint64_t size) const {
        return offset <= m_fileSize && size <= m_fileSize - offset;
    }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    std::uint64_t m_fileSize;
    PosixFile& m_file;
    format::ArchiveHeader m_header;
    std::optional<TableBlock> m_block;
};

HRESULT Loader::Run() {
    if (const HRESULT hr = ReadHeader(); FAILED(hr))
        return hr;
    if (const HRESULT hr = ReadBlock(); FAILED(hr))
        return hr;
    std::uint64_t cursor = 0;
    for (std::uint32_t i = 0; i < m_header.folderCount; ++i) {
        if (m_state.Cancelled())
            return E_FAIL;
        if (const HRESULT hr = AddFolder(i, cursor); FAILED(hr))
            return hr;
        m_progress.SetPos(static_cast<std::int32_t>(std::uint64_t{i} * 100 / m_header.folderCount));
    }
    return S_OK;
}

HRESULT Loader::ReadHeader() {
    std::byte bytes[format::kHeaderSize];
    if (m_file.ReadAt(bytes, sizeof bytes, 0) != static_cast<std::int64_t>(sizeof bytes))
        return E_FAIL;
    if (!format::ParseHeader(bytes, m_header))
        return E_FAIL;
    m_state.headerGuid = m_header.guid;
    m_state.retail = m_header.retail != 0;
    m_state.download = m_header.download != 0;
    m_state.crc = m_header.crc != 0;
    return S_OK;
}

HRESULT Loader::ReadBlock() {
    if (m_state.Cancelled())
        return E_FAIL;
    const std::uint64_t blockSize = std::uint64_t{m_header.stringTableSize} +
                                    format::kFileRecordSize * std::uint64_t{m_header.fileCount} +
                                    format::kFolderRecordSize * std::uint64_t{m_header.folderCount};
    // The tables must lie inside the file, and the file table starts right
    // behind a string table padded to a multiple of 4.
    if (m_header.stringTableSize % 4 != 0 || blockSize > m_fileSize - format::kHeaderSize)
        return E_FAIL;
    std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[blockSize ? blockSize : 1]);
    if (!bytes)
        return E_OUTOFMEMORY;
    if (m_state.Cancelled())
        return E_FAIL;
    if (m_file.ReadAt(bytes.get(), blockSize, format::kHeaderSize) !=
        static_cast<std::int64_t>(blockSize))
        return E_FAIL;
    m_block.emplace(m_header, std::move(bytes));
    return S_OK;
}

HRESULT Loader::AddFolder(std::uint32_t index, std::uint64_t& cursor) {
    const std::byte* record = m_block->FolderRecord(index);
    const auto path = m_block->String(format::Get32(record + format::folder_record::kPathOffset));
    const std::uint32_t fileCount = format::Get32(record + format::folder_record::kFileCount);
    if (!path || fileCount > m_header.fileCount - cursor)
        return E_FAIL;

    const std::u16string widePath = path->empty() ? std::u16string() : u"\\" + AnsiToWide(*path);
    CArchiveFolderNode* folder = nullptr;
    if (const HRESULT hr = CreateFolders(*m_state.root, SplitAnsiPath(*path), folder); FAILED(hr)) {
        m_progress.ShowError(std::u16string(texts::kFolderCreateFailedText) +
                                 (path->empty() ? u"\\" : widePath),
                             texts::kFolderCreateFailed);
        return hr;
    }
    m_progress.SetStatus(std::u16string(texts::kImporting) + widePath + u"\\");
    for (std::uint32_t j = 0; j < fileCount; ++j) {
        if (m_state.Cancelled())
            return E_FAIL;
        if (const HRESULT hr = AddFile(*folder, widePath, m_block->FileRecord(cursor + j));
            FAILED(hr))
            return hr;
    }
    cursor += fileCount;
    return S_OK;
}

HRESULT Loader::AddFile(CArchiveFolderNode& folder, std::u16string_view folderPath,
                        const std::byte* record) {
    const auto name = m_block->String(format::Get32(record + format::file_record::kNameOffset));
    const std::uint64_t dataOffset = format::Get64(record + format::file_record::kDataOffset);
    const std::uint64_t storedSize = format::Get64(record + format::file_record::kStoredSize);
    const std::uint64_t size = format::Get64(record + format::file_record::kSize);
    const auto level =
        static_cast<std::int32_t>(format::Get32(record + format::file_record::kCompression));
    // Stored data is the content itself, so its sizes must agree.
    if (!name || !DataFits(dataOffset, storedSize) || (level == 0 && storedSize != size))
        return E_FAIL;

    HRESULT hr = E_INVALIDARG;
    const bool nameOk =
        IsAcceptableName(*name) && name->find_first_of("\\/") == std::string_view::npos;
    if (nameOk) {
        NodeRef<CArchiveFileNode> node(new (std::nothrow) CArchiveFileNode);
        if (!node) {
            hr = E_OUTOFMEMORY;
        } else {
            node->name = std::string(*name);
            node->source = EntrySource::Archive;
            node->dataOffset = dataOffset;
            node->storedSize = storedSize;
            node->size = size;
            node->storedLevel = level;
            node->level = level;
            hr = folder.InsertFile(std::move(node)) ? S_OK : E_FAIL;
        }
    }
    if (FAILED(hr)) {
        m_progress.ShowError(std::u16string(texts::kFileCreateFailedText) +
                                 std::u16string(folderPath) + u"\\" + AnsiToWide(*name),
                             texts::kFileCreateFailed);
    }
    return hr;
}

} // namespace

HRESULT LoadArchive(ArchiveState& state, std::u16string_view archivePath) {
    state.cancel->store(false);
    const std::string path = WideToNative(archivePath);
    std::uint64_t fileSize = 0;
    PosixFile file = PosixFile::OpenForRead(path, &fileSize);
    if (!file.IsOpen())
        return E_INVALIDARG;

    state.progress.SetTitle(texts::kLoad);
    state.progress.SetStatus(texts::kReadingFileHeader);
    state.progress.SetRange(0, 100);
    state.progress.SetPos(0);

    Loader loader(state, file, fileSize);
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = loader.Run();
    } catch (const std::bad_alloc&) {
    }
    if (FAILED(hr))
        return hr;
    state.archive.file = std::move(file);
    state.archive.path = path;
    state.archive.size = fileSize;
    state.modified = false;
    return S_OK;
}

} // namespace boxmoor
