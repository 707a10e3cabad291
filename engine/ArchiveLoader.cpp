#include "engine/ArchiveLoader.h"

#include "engine/ArchivePath.h"
#include "engine/ArchiveTables.h"
#include "engine/DataRanges.h"
#include "engine/FolderResolver.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <memory>
#include <new>
#include <vector>

namespace boxmoor {
namespace {

// The tree as the load builds it. Records come in any order, so the
// resolver finds folders by hash, and children are only sorted once all are
// there: loading stays near linear however the names are ordered.
class GrowingTree {
public:
    GrowingTree(CArchiveFolderNode& root, std::uint64_t pathBudget) : m_folders(pathBudget) {
        m_grown.push_back({&root, {}, {}});
    }

    // Finds or makes the folder of a record's path; E_INVALIDARG for a name
    // the tree refuses or a path longer than it holds, E_FAIL when the paths
    // would outgrow the budget. repeated: the record's text was met before.
    HRESULT Folder(std::string_view path, std::uint32_t& folder, bool& repeated);
    CArchiveFolderNode& Node(std::uint32_t folder) { return *m_grown[folder].node; }
    std::size_t PathLength(std::uint32_t folder) const { return m_folders.PathLength(folder); }
    // Room for the files of a folder's first record; the records of a folder
    // named again grow it as they come.
    void ReserveFiles(std::uint32_t folder, std::size_t count) {
        if (auto& files = m_grown[folder].files; files.empty())
            files.reserve(count);
    }
    void AddFile(std::uint32_t folder, NodeRef<CArchiveFileNode> file) {
        m_grown[folder].files.push_back(std::move(file));
    }
    // Hands every folder its children in name order. False, with the
    // folder and the name, when a folder holds two files of one name or a
    // file and a folder of one name.
    bool Finish(const CArchiveFolderNode*& folder, std::string& duplicate);

private:
    struct Grown {
        CArchiveFolderNode* node;
        std::vector<NodeRef<CArchiveFolderNode>> subfolders;
        std::vector<NodeRef<CArchiveFileNode>> files;
    };

    FolderResolver m_folders;
    std::vector<Grown> m_grown; // by the resolver's number
};

HRESULT GrowingTree::Folder(std::string_view path, std::uint32_t& folder, bool& repeated) {
    const FolderResolver::Resolved resolved = m_folders.Resolve(path);
    // Nodes for the folders the resolver made, parents first.
    for (auto id = static_cast<std::uint32_t>(m_grown.size()); id < m_folders.Count(); ++id) {
        NodeRef<CArchiveFolderNode> created(new CArchiveFolderNode);
        Grown& parent = m_grown[m_folders.Parent(id)];
        created->name = m_folders.Name(id);
        created->parent = parent.node;
        CArchiveFolderNode* node = created.get();
        parent.subfolders.push_back(std::move(created));
        m_grown.push_back({node, {}, {}});
    }
    folder = resolved.folder;
    repeated = resolved.repeated;
    switch (resolved.outcome) {
    case FolderResolver::Outcome::Ok:
        return S_OK;
    case FolderResolver::Outcome::OverBudget:
        return E_FAIL;
    case FolderResolver::Outcome::NameRefused:
    case FolderResolver::Outcome::TooLong:
        break;
    }
    return E_INVALIDARG;
}

bool GrowingTree::Finish(const CArchiveFolderNode*& folder, std::string& duplicate) {
    for (std::uint32_t id = 0; id < m_grown.size(); ++id) {
        Grown& grown = m_grown[id];
        folder = grown.node;
        for (const auto& file : grown.files) {
            if (m_folders.Child(id, file->name)) {
                duplicate = std::string_view(file->name);
                return false;
            }
        }
        if (!grown.node->AdoptChildren(std::move(grown.subfolders), std::move(grown.files),
                                       duplicate))
            return false;
    }
    return true;
}

class Loader {
public:
    Loader(ArchiveState& state, PosixFile& file, std::uint64_t fileSize)
        : m_state(state), m_progress(state.progress), m_fileSize(fileSize), m_file(file),
          m_tree(*state.root, FolderPathBudget(fileSize)) {}
    HRESULT Run();

private:
    HRESULT ReadTables();
    HRESULT AddFolder(std::uint32_t index, std::uint64_t& cursor);
    HRESULT AddFile(std::uint32_t folder, std::string_view folderPath,
                    const FileRecordFields& record);
    HRESULT CheckDataRanges();
    HRESULT FileFailed(std::string_view folderPath, std::string_view name, HRESULT hr);
    // A refusal that shows no message keeps its reason for the caller.
    HRESULT Refused(CheckFault fault, HRESULT hr) {
        m_state.loadProblem = CheckProblem{fault, CheckProblem::kNoEntry};
        return hr;
    }
    bool DataFits(std::uint64_t offset, std::uint64_t size) const {
        return offset <= m_fileSize && size <= m_fileSize - offset;
    }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    std::uint64_t m_fileSize;
    PosixFile& m_file;
    ArchiveTables m_tables;
    GrowingTree m_tree;
    std::vector<const CArchiveFileNode*> m_files; // in file-table order
    std::vector<DataRange> m_ranges;              // owner: the index in m_files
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
    const CArchiveFolderNode* folder = nullptr;
    std::string duplicate;
    if (!m_tree.Finish(folder, duplicate))
        return FileFailed(FullPath(*folder).substr(folder->parent ? 1 : 0), duplicate, E_FAIL);
    return CheckDataRanges();
}

HRESULT Loader::ReadTables() {
    if (const HRESULT hr = m_tables.ReadHeader(m_file); FAILED(hr))
        return Refused(CheckFault::NotAnArchive, hr);
    const format::ArchiveHeader& header = m_tables.Header();
    m_state.headerGuid = header.guid;
    m_state.retail = header.retail != 0;
    m_state.download = header.download != 0;
    m_state.crc = header.crc != 0;
    if (m_state.Cancelled())
        return E_FAIL;
    if (const HRESULT hr = m_tables.ReadBlock(m_file, m_fileSize); FAILED(hr))
        return hr == E_OUTOFMEMORY ? hr : Refused(CheckFault::TablesDamaged, hr);
    return m_state.Cancelled() ? E_FAIL : S_OK;
}

HRESULT Loader::AddFolder(std::uint32_t index, std::uint64_t& cursor) {
    const FolderRecordFields record = m_tables.Folder(index);
    const std::optional<std::string_view>& path = record.path;
    const std::uint32_t fileCount = record.fileCount;
    if (!path || fileCount > m_tables.Header().fileCount - cursor)
        return E_FAIL;

    const auto widePath = [&path] {
        return path->empty() ? std::u16string() : u"\\" + AnsiToWide(*path);
    };
    std::uint32_t folder = FolderResolver::kRoot;
    bool repeated = false;
    if (const HRESULT hr = m_tree.Folder(*path, folder, repeated); FAILED(hr)) {
        m_progress.ShowError(std::u16string(texts::kFolderCreateFailedText) +
                                 (path->empty() ? u"\\" : widePath()),
                             texts::kFolderCreateFailed);
        return hr;
    }
    // A record naming a path met before adds files to a folder already
    // shown; only hostile archives have such records, and they may have a
    // million of them.
    if (!repeated)
        m_progress.SetStatus(std::u16string(texts::kImporting) + widePath() + u"\\");
    m_tree.ReserveFiles(folder, fileCount);
    for (std::uint32_t j = 0; j < fileCount; ++j) {
        if (m_state.Cancelled())
            return E_FAIL;
        if (const HRESULT hr = AddFile(folder, *path, m_tables.File(cursor + j)); FAILED(hr))
            return hr;
    }
    cursor += fileCount;
    return S_OK;
}

HRESULT Loader::AddFile(std::uint32_t folder, std::string_view folderPath,
                        const FileRecordFields& record) {
    const auto& [name, dataOffset, storedSize, size, compression] = record;
    const auto level = static_cast<std::int32_t>(compression);
    // Stored data is the content itself, so its sizes must agree.
    if (!name || !DataFits(dataOffset, storedSize) || (level == 0 && storedSize != size))
        return E_FAIL;
    if (!IsAcceptableFileName(*name) ||
        FilePathLength(m_tree.PathLength(folder), name->size()) > kMaxPathLength)
        return FileFailed(folderPath, *name, E_INVALIDARG);

    NodeRef<CArchiveFileNode> node = CArchiveFileNode::Make(*name);
    if (!node)
        return E_OUTOFMEMORY;
    node->source = EntrySource::Archive;
    node->dataOffset = dataOffset;
    node->storedSize = storedSize;
    node->size = size;
    node->storedLevel = level;
    node->level = level;
    node->parent = &m_tree.Node(folder);
    m_ranges.push_back({dataOffset, storedSize, m_files.size()});
    m_files.push_back(node.get());
    m_tree.AddFile(folder, std::move(node));
    return S_OK;
}

HRESULT Loader::CheckDataRanges() {
    const std::vector<RangeOverlap> overlaps = OverlappingRanges(std::move(m_ranges));
    if (overlaps.empty())
        return S_OK;
    const CArchiveFileNode& file = *m_files[overlaps.front().owner];
    const std::string folder = FullPath(*file.parent);
    return FileFailed(std::string_view(folder).substr(folder.empty() ? 0 : 1), file.name, E_FAIL);
}

HRESULT Loader::FileFailed(std::string_view folderPath, std::string_view name, HRESULT hr) {
    const std::u16string folder = folderPath.empty() ? u"" : u"\\" + AnsiToWide(folderPath);
    m_progress.ShowError(std::u16string(texts::kFileCreateFailedText) + folder + u"\\" +
                             AnsiToWide(name),
                         texts::kFileCreateFailed);
    return hr;
}

} // namespace

HRESULT LoadArchive(ArchiveState& state, std::u16string_view archivePath) {
    state.cancel->store(false);
    state.loadProblem.reset();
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
