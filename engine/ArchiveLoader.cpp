#include "engine/ArchiveLoader.h"

#include "engine/ArchivePath.h"
#include "engine/ArchiveTables.h"
#include "engine/ProgressTexts.h"
#include "engine/TextCodec.h"

#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace boxmoor {
namespace {

// The tree as the load builds it. Records come in any order, so children
// are looked up by hash and only sorted once all are there: loading stays
// near linear however the names are ordered.
class GrowingTree {
public:
    // pathBudget: how many bytes the full paths of the folders made may add
    // up to.
    GrowingTree(CArchiveFolderNode& root, std::uint64_t pathBudget)
        : m_root(root), m_pathBudget(pathBudget) {}

    // Finds or makes the folder of the pieces; E_INVALIDARG for a name the
    // tree refuses or a path longer than it holds, E_FAIL when the folders
    // made would outgrow the budget.
    HRESULT Folder(const std::vector<std::string_view>& pieces, CArchiveFolderNode*& folder);
    // Room for the files of a folder's first record; the records of a folder
    // named again grow it as they come.
    void ReserveFiles(CArchiveFolderNode& folder, std::size_t count) {
        if (auto& files = m_children[&folder].files; files.empty())
            files.reserve(count);
    }
    void AddFile(CArchiveFolderNode& folder, NodeRef<CArchiveFileNode> file) {
        m_children[&folder].files.push_back(std::move(file));
    }
    // Hands every folder its children in name order. False, with the
    // folder and the name, when a folder holds two files of one name.
    bool Finish(const CArchiveFolderNode*& folder, std::string& duplicate);

private:
    struct Key {
        const CArchiveFolderNode* parent;
        std::string foldedName;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.foldedName) ^
                   std::hash<const void*>()(key.parent) * 31;
        }
    };
    struct Children {
        std::vector<NodeRef<CArchiveFolderNode>> subfolders;
        std::vector<NodeRef<CArchiveFileNode>> files;
    };

    CArchiveFolderNode& m_root;
    std::uint64_t m_pathBudget;
    std::unordered_map<Key, CArchiveFolderNode*, KeyHash> m_folders;
    std::unordered_map<CArchiveFolderNode*, Children> m_children;
};

HRESULT GrowingTree::Folder(const std::vector<std::string_view>& pieces,
                            CArchiveFolderNode*& folder) {
    folder = &m_root;
    if (JoinedLength(pieces) > kMaxPathLength)
        return E_INVALIDARG;
    std::uint64_t pathLength = 0;
    for (const std::string_view piece : pieces) {
        pathLength += piece.size() + 1;
        Key key{folder, std::string(piece)};
        for (char& c : key.foldedName)
            c = FoldAscii(c);
        if (const auto found = m_folders.find(key); found != m_folders.end()) {
            folder = found->second;
            continue;
        }
        if (!IsAcceptableName(piece))
            return E_INVALIDARG;
        if (pathLength > m_pathBudget)
            return E_FAIL;
        m_pathBudget -= pathLength;
        NodeRef<CArchiveFolderNode> created(new CArchiveFolderNode);
        created->name = std::string(piece);
        created->parent = folder;
        m_children[folder].subfolders.push_back(created);
        m_folders.emplace(std::move(key), created.get());
        folder = created.get();
    }
    return S_OK;
}

bool GrowingTree::Finish(const CArchiveFolderNode*& folder, std::string& duplicate) {
    for (auto& [node, children] : m_children) {
        if (!node->AdoptChildren(std::move(children.subfolders), std::move(children.files),
                                 duplicate)) {
            folder = node;
            return false;
        }
    }
    return true;
}

// An archive names each of its folders in its string table, so their paths
// add up to less than the file's size; folders made only as the parents of
// another cost more (one chain as deep as a path may go, 4 MiB). Far more
// than that means records that point into each other's paths to grow a huge
// tree (and a huge listing) from a few bytes: refused.
std::uint64_t FolderPathBudget(std::uint64_t fileSize) {
    return 64 * fileSize + (8u << 20);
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
    HRESULT AddFile(CArchiveFolderNode& folder, std::string_view folderPath,
                    const FileRecordFields& record);
    HRESULT FileFailed(std::string_view folderPath, std::string_view name, HRESULT hr);
    bool DataFits(std::uint64_t offset, std::uint64_t size) const {
        return offset <= m_fileSize && size <= m_fileSize - offset;
    }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    std::uint64_t m_fileSize;
    PosixFile& m_file;
    ArchiveTables m_tables;
    GrowingTree m_tree;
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
    if (const HRESULT hr = m_tree.Folder(SplitAnsiPath(*path), folder); FAILED(hr)) {
        m_progress.ShowError(std::u16string(texts::kFolderCreateFailedText) +
                                 (path->empty() ? u"\\" : widePath),
                             texts::kFolderCreateFailed);
        return hr;
    }
    m_progress.SetStatus(std::u16string(texts::kImporting) + widePath + u"\\");
    m_tree.ReserveFiles(*folder, fileCount);
    for (std::uint32_t j = 0; j < fileCount; ++j) {
        if (m_state.Cancelled())
            return E_FAIL;
        if (const HRESULT hr = AddFile(*folder, *path, m_tables.File(cursor + j)); FAILED(hr))
            return hr;
    }
    cursor += fileCount;
    return S_OK;
}

HRESULT Loader::AddFile(CArchiveFolderNode& folder, std::string_view folderPath,
                        const FileRecordFields& record) {
    const auto& [name, dataOffset, storedSize, size, compression] = record;
    const auto level = static_cast<std::int32_t>(compression);
    // Stored data is the content itself, so its sizes must agree.
    if (!name || !DataFits(dataOffset, storedSize) || (level == 0 && storedSize != size))
        return E_FAIL;
    const std::size_t pathLength =
        folderPath.empty() ? name->size() : folderPath.size() + 1 + name->size();
    if (!IsAcceptableFileName(*name) || pathLength > kMaxPathLength)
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
    node->parent = &folder;
    m_tree.AddFile(folder, std::move(node));
    return S_OK;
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
