#include "engine/ArchiveLoader.h"

#include "engine/ArchivePath.h"
#include "engine/ArchiveTables.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <memory>
#include <new>

namespace boxmoor {
namespace {

class Loader {
public:
    Loader(ArchiveState& state, PosixFile& file, std::uint64_t fileSize)
        : m_state(state), m_progress(state.progress), m_fileSize(fileSize), m_file(file) {}
    HRESULT Run();

private:
    HRESULT ReadTables();
    HRESULT AddFolder(std::uint32_t index, std::uint64_t& cursor);
    HRESULT AddFile(CArchiveFolderNode& folder, std::u16string_view folderPath,
                    const FileRecordFields& record);
    bool DataFits(std::uint64_t offset, std::uint64_t size) const {
        return offset <= m_fileSize && size <= m_fileSize - offset;
    }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    std::uint64_t m_fileSize;
    PosixFile& m_file;
    ArchiveTables m_tables;
};

HRESULT Loader::Run() {
    if (const HRESULT hr = ReadTables(); FAILED(hr))
        return hr;
    const std::uint32_t folderCount = m_tables.Header().folderCount;
    std::uint64_t cursor = 0;
    for (std::uint32_t i = 0; i < folderCount; ++i) {
        if (m_state.Cancelled())
            return E_FAIL;
        if (const HRESULT hr = AddFolder(i, cursor); FAILED(hr))
            return hr;
        m_progress.SetPos(static_cast<std::int32_t>(std::uint64_t{i} * 100 / folderCount));
    }
    return S_OK;
}

HRESULT Loader::ReadTables() {
    if (const HRESULT hr = m_tables.ReadHeader(m_file); FAILED(hr))
        return hr;
    const format::ArchiveHeader& header = m_tables.Header();
    m_state.headerGuid = header.guid;
    m_state.retail = header.retail != 0;
    m_state.download = header.download != 0;
    m_state.crc = header.crc != 0;
    if (m_state.Cancelled())
        return E_FAIL;
    if (const HRESULT hr = m_tables.ReadBlock(m_file, m_fileSize); FAILED(hr))
        return hr;
    return m_state.Cancelled() ? E_FAIL : S_OK;
}

HRESULT Loader::AddFolder(std::uint32_t index, std::uint64_t& cursor) {
    const auto [path, fileCount] = m_tables.Folder(index);
    if (!path || fileCount > m_tables.Header().fileCount - cursor)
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
        if (const HRESULT hr = AddFile(*folder, widePath, m_tables.File(cursor + j)); FAILED(hr))
            return hr;
    }
    cursor += fileCount;
    return S_OK;
}

HRESULT Loader::AddFile(CArchiveFolderNode& folder, std::u16string_view folderPath,
                        const FileRecordFields& record) {
    const auto& [name, dataOffset, storedSize, size, compression] = record;
    const auto level = static_cast<std::int32_t>(compression);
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
