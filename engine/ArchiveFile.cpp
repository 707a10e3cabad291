/*
 * Keeps an archive as a tree of folder and file nodes in m_state and carries out each operation on
 * it. A typical public method takes m_turn, resolves its path with a LookUp, Take or
 * PrepareFileTarget helper, changes or reads the nodes, and sets m_state.modified after an edit to
 * the tree. Those helpers take no turn themselves, so their caller must already hold it. Edits
 * touch nodes only; loading, saving and extracting are handed to other engine functions along with
 * m_state. Work that may allocate mostly runs inside Guarded, which turns a failed allocation into
 * an HRESULT.
 */
#include "engine/ArchiveFile.h"

#include "engine/ArchiveLoader.h"
#include "engine/ArchivePath.h"
#include "engine/ArchiveSaver.h"
#include "engine/EntryStreams.h"
#include "engine/Extraction.h"
#include "engine/TextCodec.h"
#include "engine/ThreadTurn.h"
#include "engine/UnchangedEntries.h"

#include <new>

namespace boxmoor {
namespace {

// No exception leaves the engine: a failed allocation becomes its result.
template <typename Work> HRESULT Guarded(Work work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// zlib's explicit levels run from 0 (stored) to 9 (smallest). Its -1 for the default level is
// refused too, so a node's level set through this check is a definite one.
constexpr bool IsSavableLevel(std::int32_t level) {
    return level >= 0 && level <= 9;
}

// The braces fill FileListing by position, so this order must follow the order of its fields.
FileListing ListingOf(const CArchiveFileNode& file) {
    return {AnsiToWide(file.name), file.storedSize, file.size, file.level};
}

// Lists a folder before its subfolders, to any depth. The path passed in must already end in a
// backslash, because a child's path is made by appending its name and one more: a root holding a,
// which holds b, gives "\", "\a\" and "\a\b\".
void ListFolders(const CArchiveFolderNode& folder, const std::u16string& path, StringArray& out) {
    out.push_back(path);
    for (const auto& sub : folder.Subfolders())
        ListFolders(*sub, path + AnsiToWide(sub->name) + u"\\", out);
}

// A folder with nothing to name yields a null pointer, not an empty array, so callers must test
// the result before using it. With a null out the names are simply dropped.
template <typename Node> void SetNames(const ChildList<Node>& nodes, StringArrayPtr* out) {
    StringArrayPtr names;
    if (!nodes.empty()) {
        names = std::make_unique<StringArray>();
        names->reserve(nodes.size());
        for (const auto& node : nodes)
            names->push_back(AnsiToWide(node->name));
    }
    if (out)
        *out = std::move(names);
}

} // namespace

std::unique_ptr<IArchiveFile> CreateArchiveFile() {
    return std::make_unique<CArchiveFile>();
}

std::unique_ptr<IArchiveFile> CreateArchiveFile(std::string tempFolder) {
    auto archive = std::make_unique<CArchiveFile>();
    archive->SetTempFolder(std::move(tempFolder));
    return archive;
}

CArchiveFile::CArchiveFile() {
    // Without memory for the root the archive stays rootless, which every
    // operation refuses; a constructor has no result to give.
    static_cast<void>(MakeRoot());
}

// No turn is taken here, so the owner must make sure that no other call is still running on the
// object.
CArchiveFile::~CArchiveFile() {
    CloseStep();
}

// Puts the per-archive state back to its defaults and leaves no root behind, so a caller that goes
// on using the object must call MakeRoot next. The progress sinks, the cancel flag and the worker
// count are not reset and carry over to the next archive. The old GUID value also stays, but
// guidGiven marks it as not given.
void CArchiveFile::CloseStep() {
    m_state.archive.Close();
    m_state.knownCrcs.clear();
    m_state.root = NodeRef<CArchiveFolderNode>();
    m_state.retail = false;
    m_state.download = true;
    m_state.crc = true;
    m_state.guidGiven = false;
    m_state.writeCrcFile = true;
    m_state.modified = false;
}

// The nothrow form makes a failed node allocation a null root instead of an exception, which lets
// the constructor, New and Open call this outside Guarded.
HRESULT CArchiveFile::MakeRoot() {
    m_state.root = NodeRef<CArchiveFolderNode>(new (std::nothrow) CArchiveFolderNode);
    return m_state.root ? S_OK : E_OUTOFMEMORY;
}

HRESULT CArchiveFile::Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] { return m_state.progress.Advise(sink, cookie); });
}

HRESULT CArchiveFile::Unadvise(std::uint32_t cookie) {
    const ThreadTurn::Held turn = m_turn.Take();
    return m_state.progress.Unadvise(cookie);
}

HRESULT CArchiveFile::New() {
    const ThreadTurn::Held turn = m_turn.Take();
    CloseStep();
    return MakeRoot();
}

// The old content is dropped before the new archive is read, so a failed open does not bring it
// back. LoadArchive starts from a fresh, empty root.
HRESULT CArchiveFile::Open(std::u16string_view archivePath) {
    const ThreadTurn::Held turn = m_turn.Take();
    CloseStep();
    if (const HRESULT hr = MakeRoot(); FAILED(hr))
        return hr;
    return Guarded([&] { return LoadArchive(m_state, archivePath); });
}

HRESULT CArchiveFile::Save(std::u16string_view archivePath) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (!m_state.root)
        return E_FAIL;
    return Guarded([&] { return ArchiveSaver(m_state).Save(archivePath); });
}

// A path that does not parse returns the parser's own result; a well-formed path that names no
// file returns E_FAIL. The pointer is borrowed from the tree and is good only while the turn is
// held and the node stays in place. Parsing may allocate, so callers run this inside Guarded.
HRESULT CArchiveFile::LookUpFile(std::u16string_view filePath, PathCheck check,
                                 CArchiveFileNode*& file) {
    ArchivePath path;
    if (const HRESULT hr = ParseArchivePath(filePath, check, path); FAILED(hr))
        return hr;
    file = m_state.root ? FindFile(*m_state.root, path) : nullptr;
    return file ? S_OK : E_FAIL;
}

HRESULT CArchiveFile::LookUpFolder(std::u16string_view folderPath, PathCheck check,
                                   CArchiveFolderNode*& folder) {
    ArchivePath path;
    if (const HRESULT hr = ParseArchivePath(folderPath, check, path); FAILED(hr))
        return hr;
    // AsFolder counts the last piece of the path as a folder as well, where a file lookup keeps it
    // apart as the file's name.
    folder = m_state.root ? FindFolder(*m_state.root, path.AsFolder()) : nullptr;
    return folder ? S_OK : E_FAIL;
}

HRESULT CArchiveFile::CreateFolder(std::u16string_view folderPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        ArchivePath path;
        if (const HRESULT hr = ParseArchivePath(folderPath, PathCheck::Strict, path); FAILED(hr))
            return hr;
        if (!m_state.root)
            return E_FAIL;
        CArchiveFolderNode* folder = nullptr;
        return CreateFolders(*m_state.root, path.AsFolder(), folder);
    });
}

HRESULT CArchiveFile::RemoveFolder(std::u16string_view folderPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    // Declared after the turn, so it is destroyed first: the folder's reference is given back
    // while the turn is still held.
    NodeRef<CArchiveFolderNode> dropped;
    return TakeFolder(folderPath, dropped);
}

HRESULT CArchiveFile::TakeFolder(std::u16string_view folderPath,
                                 NodeRef<CArchiveFolderNode>& taken) {
    CArchiveFolderNode* folder = nullptr;
    if (const HRESULT hr =
            Guarded([&] { return LookUpFolder(folderPath, PathCheck::Loose, folder); });
        FAILED(hr))
        return hr;
    // Only the root has no parent. It is left in place with S_OK and an empty taken: RemoveFolder
    // on the root therefore succeeds and does nothing, while DetachItem sees the empty reference
    // and returns E_FAIL.
    if (!folder->parent)
        return S_OK;
    taken = folder->parent->DetachSubfolder(folder);
    m_state.modified = true;
    return S_OK;
}

HRESULT CArchiveFile::TakeFile(std::u16string_view filePath, NodeRef<CArchiveFileNode>& taken) {
    if (filePath.empty())
        return E_FAIL;
    CArchiveFileNode* file = nullptr;
    const HRESULT hr = Guarded([&] { return LookUpFile(filePath, PathCheck::Strict, file); });
    // A missing file comes back from the lookup as E_FAIL but is reported to the caller as
    // E_INVALIDARG. After this line E_FAIL can only mean the empty path refused above.
    if (hr == E_FAIL)
        return E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    taken = file->parent->DetachFile(file);
    m_state.modified = true;
    return S_OK;
}

// Records where the file lies on disk, with its size and modification time; the content is not
// read here. When the name is already taken the result is S_OK but nothing is added and the
// listing is not written, so S_OK alone does not prove that added was filled.
HRESULT CArchiveFile::AddFile(std::u16string_view filePath, std::u16string_view diskPath,
                              std::int32_t level, FileListing* added) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (filePath.empty())
        return E_FAIL;
    if (!IsSavableLevel(level))
        return E_INVALIDARG;
    return Guarded([&] {
        CArchiveFolderNode* folder = nullptr;
        std::string name;
        if (const HRESULT hr = PrepareFileTarget(filePath, folder, name); FAILED(hr))
            return hr == E_FAIL ? S_OK : hr; // a file of that name stays as it is
        NodeRef<CArchiveFileNode> node = CArchiveFileNode::Make(name);
        if (!node)
            return E_OUTOFMEMORY;
        node->source = EntrySource::Disk;
        const std::string native = WideToNative(diskPath);
        // A disk file that cannot be stamped is still added, with a default stamp in place of the
        // real size and time.
        const FileStamp stamp = StampOfFile(native).value_or(FileStamp{});
        node->diskPath = DiskOrigin(native, stamp.modified);
        node->size = stamp.size;
        node->level = level;
        // Must come before the insert, which is handed the node's reference by move.
        if (added)
            *added = ListingOf(*node);
        if (!folder->InsertFile(std::move(node)))
            return E_UNEXPECTED;
        m_state.modified = true;
        return S_OK;
    });
}

HRESULT CArchiveFile::RemoveFile(std::u16string_view filePath) {
    const ThreadTurn::Held turn = m_turn.Take();
    NodeRef<CArchiveFileNode> dropped;
    return TakeFile(filePath, dropped);
}

namespace {

// The history's hold on a node: one reference, given back when the last
// holder lets go.
template <typename Node> DetachedItem HoldNode(NodeRef<Node> node) {
    Node* raw = node.get();
    // The parameter gives its own reference back when this function returns, so the item needs one
    // of its own before that.
    raw->AddRef();
    return DetachedItem(raw, [](CArchiveNode* held) { held->Release(); });
}

} // namespace

// Returns S_FALSE and the path of the first changed file it meets, or S_OK with diskPath untouched
// when there is none. It takes no turn, as it works on an item already out of the tree.
HRESULT FindChangedDiskFile(const DetachedItem& item, std::u16string* diskPath) {
    if (!item || !diskPath)
        return E_POINTER;
    const auto changed = [diskPath](const CArchiveFileNode& file) {
        // Entries whose data does not come from disk have no original to compare with, so they
        // count as unchanged.
        if (file.source != EntrySource::Disk)
            return false;
        const std::optional<FileStamp> now = StampOfFile(file.diskPath.Native());
        // Both size and time must match what AddFile recorded. A file added at 120 bytes that now
        // has 130 is changed, and so is one with the same size but another time, or one that can
        // no longer be stamped.
        if (now && now->size == file.size && now->modified == file.diskPath.Modified())
            return false;
        *diskPath = file.diskPath.Wide();
        return true;
    };
    if (const auto* file = dynamic_cast<const CArchiveFileNode*>(item.get()))
        return changed(*file) ? S_FALSE : S_OK;
    // A walk with its own stack: a detached folder may be very deep.
    std::vector<const CArchiveFolderNode*> pending;
    if (const auto* folder = dynamic_cast<const CArchiveFolderNode*>(item.get()))
        pending.push_back(folder);
    // A folder's own files are tested before anything below it. The subfolder pushed last is
    // visited first, so with several changed files the one reported depends on this order.
    while (!pending.empty()) {
        const CArchiveFolderNode* folder = pending.back();
        pending.pop_back();
        for (const NodeRef<CArchiveFileNode>& file : folder->Files()) {
            if (changed(*file))
                return S_FALSE;
        }
        for (const NodeRef<CArchiveFolderNode>& subfolder : folder->Subfolders())
            pending.push_back(subfolder.get());
    }
    return S_OK;
}

HRESULT CArchiveFile::DetachItem(std::u16string_view path, bool isFolder, DetachedItem* item) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (!item)
        return E_POINTER;
    if (isFolder) {
        NodeRef<CArchiveFolderNode> folder;
        if (const HRESULT hr = TakeFolder(path, folder); FAILED(hr))
            return hr;
        if (!folder)
            return E_FAIL;
        *item = HoldNode(std::move(folder));
        return S_OK;
    }
    NodeRef<CArchiveFileNode> file;
    if (const HRESULT hr = TakeFile(path, file); FAILED(hr))
        return hr;
    *item = HoldNode(std::move(file));
    return S_OK;
}

// Puts a detached item back at the given path, which also supplies its new name, so the item need
// not return to where it came from. Missing parent folders are made on the way. An existing item
// of the same kind and name is kept, and the call fails.
HRESULT CArchiveFile::AttachItem(std::u16string_view path, const DetachedItem& item) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (!item)
        return E_INVALIDARG;
    return Guarded([&] {
        ArchivePath target;
        if (const HRESULT hr = ParseArchivePath(path, PathCheck::Strict, target); FAILED(hr))
            return hr;
        if (!IsAcceptableName(target.last))
            return E_INVALIDARG;
        if (!m_state.root)
            return E_UNEXPECTED;
        auto* folder = dynamic_cast<CArchiveFolderNode*>(item.get());
        auto* file = dynamic_cast<CArchiveFileNode*>(item.get());
        // The parent pointer tells whether a node is in a tree: once an item has been attached it
        // has a parent, so attaching the same item a second time is refused here.
        if ((folder && folder->parent) || (file && file->parent) || (!folder && !file))
            return E_INVALIDARG; // not a detached item
        CArchiveFolderNode* parent = nullptr;
        if (const HRESULT hr = CreateFolders(*m_state.root, target.folders, parent); FAILED(hr))
            return hr;
        // A folder cannot go back below itself.
        for (const CArchiveFolderNode* up = parent; up; up = up->parent) {
            // For a file item folder is null, and up is never null inside the loop, so this test
            // can only match when a folder is being attached.
            if (up == folder)
                return E_FAIL;
        }
        bool inserted = false;
        if (folder) {
            // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): set when CreateFolders succeeds
            if (parent->FindSubfolder(target.last))
                return E_FAIL;
            // The node gets its name while still outside the tree, so the new parent never holds
            // it under the old one.
            folder->name = std::string(target.last);
            inserted = parent->InsertSubfolder(NodeRef<CArchiveFolderNode>(folder));
        } else {
            if (parent->FindFile(target.last))
                return E_FAIL;
            file->name = target.last;
            inserted = parent->InsertFile(NodeRef<CArchiveFileNode>(file));
        }
        if (!inserted)
            return E_UNEXPECTED;
        m_state.modified = true;
        return S_OK;
    });
}

// Shared first half of adding, moving and copying a file: finds or makes the target's folder and
// confirms that the name is free there. E_FAIL reports a taken name, which AddFile treats as
// nothing to do and the other two pass on.
HRESULT CArchiveFile::PrepareFileTarget(std::u16string_view targetPath, CArchiveFolderNode*& folder,
                                        std::string& name) {
    ArchivePath path;
    if (const HRESULT hr = ParseArchivePath(targetPath, PathCheck::Strict, path); FAILED(hr))
        return hr;
    // The 1 is the separator between folders and name: folders that join to 200 bytes and a name
    // of 10 make 211. Checking before CreateFolders means a refused name or length leaves no new
    // folders behind.
    if (!IsAcceptableName(path.last) ||
        JoinedLength(path.folders) + 1 + path.last.size() > kMaxPathLength)
        return E_INVALIDARG;
    if (!m_state.root)
        return E_UNEXPECTED;
    if (const HRESULT hr = CreateFolders(*m_state.root, path.folders, folder); FAILED(hr))
        return hr;
    if (folder->FindFile(path.last))
        return E_FAIL;
    // The parsed path ends with this method, so the name has to leave as a copy.
    name = std::string(path.last);
    return S_OK;
}

HRESULT CArchiveFile::MoveFile(std::u16string_view oldPath, std::u16string_view newPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFileNode* file = nullptr;
        if (const HRESULT hr = LookUpFile(oldPath, PathCheck::Loose, file); FAILED(hr))
            return hr;
        CArchiveFolderNode* folder = nullptr;
        std::string name;
        // Runs before the file is detached, so a refused target leaves the file where it was.
        // Moving a file onto its own path ends here with E_FAIL, because the file itself already
        // holds the name.
        if (const HRESULT hr = PrepareFileTarget(newPath, folder, name); FAILED(hr))
            return hr;
        // This reference keeps the node alive between leaving the old folder and entering the new
        // one.
        NodeRef<CArchiveFileNode> node = file->parent->DetachFile(file);
        node->name = std::move(name);
        if (!folder->InsertFile(node))
            return E_UNEXPECTED;
        m_state.modified = true;
        return S_OK;
    });
}

HRESULT CArchiveFile::CopyFile(std::u16string_view sourcePath, std::u16string_view targetPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFileNode* source = nullptr;
        if (const HRESULT hr = LookUpFile(sourcePath, PathCheck::Loose, source); FAILED(hr))
            return hr;
        CArchiveFolderNode* folder = nullptr;
        std::string name;
        if (const HRESULT hr = PrepareFileTarget(targetPath, folder, name); FAILED(hr))
            return hr;
        NodeRef<CArchiveFileNode> copy = CArchiveFileNode::Make(name);
        if (!copy)
            return E_OUTOFMEMORY;
        // Only the description of the data is copied, not the data: both entries then point at the
        // same disk file or the same stored range. A new node field that describes the data needs
        // a line here too.
        copy->source = source->source;
        copy->diskPath = source->diskPath;
        copy->dataOffset = source->dataOffset;
        copy->storedSize = source->storedSize;
        copy->size = source->size;
        copy->storedLevel = source->storedLevel;
        copy->level = source->level;
        if (!folder->InsertFile(std::move(copy)))
            return E_UNEXPECTED;
        m_state.modified = true;
        return S_OK;
    });
}

HRESULT CArchiveFile::MoveFolder(std::u16string_view oldPath, std::u16string_view newPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFolderNode* moved = nullptr;
        if (const HRESULT hr = LookUpFolder(oldPath, PathCheck::Loose, moved); FAILED(hr))
            return hr;
        ArchivePath target;
        if (const HRESULT hr = ParseArchivePath(newPath, PathCheck::Strict, target); FAILED(hr))
            return hr;
        std::vector<std::string_view> pieces = target.AsFolder();
        if (pieces.empty() || !IsAcceptableName(pieces.back()))
            return E_INVALIDARG;
        if (!moved->parent)
            return E_FAIL; // the root cannot move
        // Every path under the folder grows or shrinks with the move, so the longest one decides.
        // A target of 12 bytes with 20 below it needs 12 + 20 + 1 = 33; a folder with nothing
        // below has no further separator and needs just 12.
        const std::size_t below = LongestPathBelow(*moved);
        if (JoinedLength(pieces) + (below ? below + 1 : 0) > kMaxPathLength)
            return E_INVALIDARG;
        std::string name(pieces.back());
        pieces.pop_back();
        // Moving a folder below itself would cut its subtree off the tree.
        CArchiveFolderNode* deepest = m_state.root.get();
        // Follows only folders that already exist and runs before CreateFolders, so nothing is
        // made inside the moved folder. Moving \a to \a\b\c leaves the pieces a and b, and the
        // first step already reaches the moved folder. Once a piece is missing, the rest would be
        // new folders outside it, so the walk can stop.
        for (const std::string_view piece : pieces) {
            deepest = deepest->FindSubfolder(piece);
            if (!deepest)
                break;
            if (deepest == moved)
                return E_FAIL;
        }
        CArchiveFolderNode* parent = nullptr;
        if (const HRESULT hr = CreateFolders(*m_state.root, pieces, parent); FAILED(hr))
            return hr;
        // Also catches a folder moved to its own path: it finds itself under that name.
        if (parent->FindSubfolder(name))
            return E_FAIL;
        NodeRef<CArchiveFolderNode> node = moved->parent->DetachSubfolder(moved);
        node->name = std::move(name);
        if (!parent->InsertSubfolder(node))
            return E_UNEXPECTED;
        m_state.modified = true;
        return S_OK;
    });
}

std::optional<FileListing> CArchiveFile::Stat(std::u16string_view filePath) {
    const ThreadTurn::Held turn = m_turn.Take();
    CArchiveFileNode* file = nullptr;
    // A bad path, a missing file and a lack of memory all give the same empty result.
    if (FAILED(Guarded([&] { return LookUpFile(filePath, PathCheck::Strict, file); })))
        return std::nullopt;
    // Guarded can only return an HRESULT, so the listing, which allocates its name, needs its own
    // catch.
    try {
        return ListingOf(*file);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

HRESULT CArchiveFile::SetCompression(std::u16string_view filePath, std::int32_t level) {
    const ThreadTurn::Held turn = m_turn.Take();
    // A level zlib refuses would fail only at the next save, far from here.
    if (!IsSavableLevel(level))
        return E_INVALIDARG;
    CArchiveFileNode* file = nullptr;
    if (const HRESULT hr = Guarded([&] { return LookUpFile(filePath, PathCheck::Strict, file); });
        FAILED(hr))
        return hr;
    // Nothing is compressed here; the level waits on the node until the archive is saved.
    file->level = level;
    m_state.modified = true;
    return S_OK;
}

HRESULT CArchiveFile::GetFolderList(StringArrayPtr* folders) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        auto list = std::make_unique<StringArray>();
        if (m_state.root)
            ListFolders(*m_state.root, u"\\", *list);
        // The root adds "\" to the list, so the list is empty, and the result null, only for an
        // archive without a root.
        if (folders)
            *folders = list->empty() ? nullptr : std::move(list);
        return S_OK;
    });
}

HRESULT CArchiveFile::GetSubfolders(std::u16string_view folderPath, StringArrayPtr* names) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFolderNode* folder = nullptr;
        if (const HRESULT hr = LookUpFolder(folderPath, PathCheck::Strict, folder); FAILED(hr))
            return hr;
        // An existing folder without subfolders gives S_OK and a null names, while a missing
        // folder fails above and leaves names untouched.
        SetNames(folder->Subfolders(), names);
        return S_OK;
    });
}

HRESULT CArchiveFile::GetFiles(std::u16string_view folderPath, StringArrayPtr* names) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFolderNode* folder = nullptr;
        if (const HRESULT hr = LookUpFolder(folderPath, PathCheck::Strict, folder); FAILED(hr))
            return hr;
        SetNames(folder->Files(), names);
        return S_OK;
    });
}

HRESULT CArchiveFile::GetFileListing(std::u16string_view folderPath,
                                     std::vector<FileListing>* files) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFolderNode* folder = nullptr;
        if (const HRESULT hr = LookUpFolder(folderPath, PathCheck::Strict, folder); FAILED(hr))
            return hr;
        // Built aside and moved out at the end, so a failure part way leaves the caller's vector
        // as it was. An empty folder gives an empty vector here, not a null as GetFiles does.
        std::vector<FileListing> listing;
        listing.reserve(folder->Files().size());
        for (const auto& file : folder->Files())
            listing.push_back(ListingOf(*file));
        if (files)
            *files = std::move(listing);
        return S_OK;
    });
}

HRESULT CArchiveFile::ExtractToBuffer(std::u16string_view filePath, void* buffer,
                                      std::uint32_t bufferSize, std::uint32_t* count) {
    const ThreadTurn::Held turn = m_turn.Take();
    // The namespace is spelled out because the member of the same name hides the free function;
    // without it the call would look up this method.
    return Guarded(
        [&] { return boxmoor::ExtractToBuffer(m_state, filePath, buffer, bufferSize, count); });
}

HRESULT CArchiveFile::ExtractToFile(std::u16string_view filePath, std::u16string_view diskPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] { return boxmoor::ExtractToFile(m_state, filePath, diskPath); });
}

HRESULT CArchiveFile::ExtractFilesToFolder(std::span<const FolderExtraction> files,
                                           CDiskDestination& destination,
                                           const std::function<bool(std::size_t)>& beforeFile) {
    const ThreadTurn::Held turn = m_turn.Take();
    // The turn is held for the whole batch, so beforeFile is passed to code that runs entirely
    // inside it.
    return Guarded(
        [&] { return boxmoor::ExtractFilesToFolder(m_state, files, destination, beforeFile); });
}

HRESULT CArchiveFile::OpenFileStream(std::u16string_view filePath, IEntryStream** stream) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    // The turn covers only the making of the stream and ends when this method returns. The stream
    // pointer was set to null first, so a failed lookup leaves the caller with null.
    return Guarded([&] {
        CArchiveFileNode* file = nullptr;
        if (const HRESULT hr = LookUpFile(filePath, PathCheck::Loose, file); FAILED(hr))
            return hr;
        return MakeEntryStream(m_state, *file, filePath, stream);
    });
}

// Takes no turn on purpose: a long operation holds the turn until it ends, and a cancel that
// waited for it would arrive too late.
void CArchiveFile::SetCancel(bool cancel) {
    m_state.cancel->store(cancel);
}

// Unlike SetCancel this waits for the turn, so it cannot wipe out a cancel that a running
// operation has yet to notice.
void CArchiveFile::ClearCancel() {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.cancel->store(false);
}

HRESULT CArchiveFile::GetSourcePath(std::u16string_view filePath, std::u16string* path) {
    const ThreadTurn::Held turn = m_turn.Take();
    return Guarded([&] {
        CArchiveFileNode* file = nullptr;
        if (const HRESULT hr = LookUpFile(filePath, PathCheck::Loose, file); FAILED(hr))
            return hr;
        // E_FAIL covers both a missing file and one whose data does not come from disk, so the
        // caller cannot tell them apart by the result.
        if (file->source != EntrySource::Disk)
            return E_FAIL;
        if (path)
            *path = file->diskPath.Wide();
        return S_OK;
    });
}

// Any failure reads as false, a lack of memory included, so false does not strictly prove that the
// folder is absent.
bool CArchiveFile::FolderExists(std::u16string_view folderPath) {
    const ThreadTurn::Held turn = m_turn.Take();
    CArchiveFolderNode* folder = nullptr;
    return SUCCEEDED(Guarded([&] { return LookUpFolder(folderPath, PathCheck::Loose, folder); }));
}

bool CArchiveFile::FileExists(std::u16string_view filePath) {
    const ThreadTurn::Held turn = m_turn.Take();
    CArchiveFileNode* file = nullptr;
    return SUCCEEDED(Guarded([&] { return LookUpFile(filePath, PathCheck::Loose, file); }));
}

bool CArchiveFile::GetRetail() {
    const ThreadTurn::Held turn = m_turn.Take();
    return m_state.retail;
}

bool CArchiveFile::GetDownload() {
    const ThreadTurn::Held turn = m_turn.Take();
    return m_state.download;
}

bool CArchiveFile::GetCrc() {
    const ThreadTurn::Held turn = m_turn.Take();
    return m_state.crc;
}

void CArchiveFile::SetRetail(bool on) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.retail = on;
}

void CArchiveFile::SetDownload(bool on) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.download = on;
}

void CArchiveFile::SetCrc(bool on) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.crc = on;
    m_state.modified = true;
}

// Value and flag are set within one turn. CloseStep clears the flag, so the GUID has to be given
// after New or Open, not before.
void CArchiveFile::SetGuid(GUID guid) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.givenGuid = guid;
    m_state.guidGiven = true;
}

// New and Open set this back to true, so turning it off must follow them.
void CArchiveFile::SetWriteCrcFile(bool on) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.writeCrcFile = on;
}

HRESULT CArchiveFile::ReuseUnchanged(std::u16string_view archivePath, ReuseOutcome* outcome) {
    const ThreadTurn::Held turn = m_turn.Take();
    if (!outcome)
        return E_POINTER;
    // The path is converted inside the lambda so that a failed allocation there is caught as well.
    return Guarded(
        [&] { return ReuseUnchangedEntries(m_state, WideToNative(archivePath), *outcome); });
}

// CloseStep leaves this count alone, so one call holds for every archive the object opens
// afterwards.
void CArchiveFile::SetCompressionThreads(std::uint32_t count) {
    const ThreadTurn::Held turn = m_turn.Take();
    m_state.workerThreads = count;
}

} // namespace boxmoor
