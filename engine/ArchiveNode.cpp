/*
 * Implements the nodes of the archive tree: how a file node and its name share one memory block,
 * how folders take in and release children, and how paths are built from the tree. A folder owns
 * its children through references, while a child points back to its folder with a bare pointer,
 * which inserting, adopting and detaching keep in step. FullPath climbs those pointers, so a wrong
 * parent gives a wrong path. Loading hands over whole child lists through AdoptChildren; single
 * changes go through the insert and detach methods.
 */
#include "engine/ArchiveNode.h"

#include "engine/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace boxmoor {
namespace {

// A detached node can outlive its old folder, so the bare parent pointer is cleared here. A null
// reference passes through unchanged.
template <typename Node> NodeRef<Node> Detached(NodeRef<Node> node) {
    if (node)
        node->parent = nullptr;
    return node;
}

void AppendFolderPath(std::string& out, const CArchiveFolderNode* folder) {
    std::vector<const CArchiveFolderNode*> chain;
    // Stops at the folder without a parent and leaves its name out, which is why the root gives an
    // empty path. A detached folder counts as such a top too: a file x.txt directly in it gets the
    // path "\x.txt".
    for (; folder && folder->parent; folder = folder->parent)
        chain.push_back(folder);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '\\';
        out += (*it)->name;
    }
}

// Sorts the nodes by name; false, with the name, when two are equal.
template <typename Node>
bool SortUnique(std::vector<NodeRef<Node>>& nodes, std::string& duplicate) {
    const auto before = [](const NodeRef<Node>& a, const NodeRef<Node>& b) {
        return CompareNames(a->name, b->name) < 0;
    };
    // A saved archive lists every folder's children in name order: one pass
    // finds them strictly ascending, so neither sorted nor equal, and spares
    // the sort.
    const auto notAscending = [&before](const auto& a, const auto& b) { return !before(a, b); };
    if (std::adjacent_find(nodes.begin(), nodes.end(), notAscending) == nodes.end())
        return true;
    std::sort(nodes.begin(), nodes.end(), before);
    // After the sort, equal names are neighbours: b, a, b becomes a, b, b and reports "b".
    const auto same =
        std::adjacent_find(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
            return CompareNames(a->name, b->name) == 0;
        });
    if (same == nodes.end())
        return true;
    duplicate = std::string_view((*same)->name);
    return false;
}

} // namespace

// A name over 65535 bytes does not fit m_room, so the room is set to 0 and any later name that is
// not empty takes its own block.
FileNodeName::FileNodeName(char* place, std::string_view text)
    : m_text(place), m_size(static_cast<std::uint32_t>(text.size())),
      m_room(text.size() <= UINT16_MAX ? static_cast<std::uint16_t>(text.size()) : 0) {
    std::memcpy(place, text.data(), text.size());
}

FileNodeName& FileNodeName::operator=(std::string_view text) {
    // text may be a view into this very name, hence memmove. The room keeps its first size: a node
    // made as "a.txt" has 5 bytes, so "bb.txt" needs a block of its own. From then on m_own stays
    // true and each new name allocates again, even a short one.
    if (!m_own && text.size() <= m_room) {
        std::memmove(m_text, text.data(), text.size());
    } else {
        char* block = new char[text.size() ? text.size() : 1];
        // Copied before the old block is freed, since text may point into it. If the allocation
        // throws, the old name is still whole.
        std::memcpy(block, text.data(), text.size());
        if (m_own)
            delete[] m_text;
        m_text = block;
        m_own = true;
    }
    m_size = static_cast<std::uint32_t>(text.size());
    return *this;
}

static_assert(sizeof(CArchiveFileNode) == 80, "a file node's members take padding");

// An empty path takes no block, so the time given with it is dropped and Modified() returns 0. The
// bytes have no terminator; their length is in the block.
DiskOrigin::DiskOrigin(std::string_view native, std::int64_t modified) {
    if (native.empty())
        return;
    void* block = ::operator new(sizeof(Block) + native.size());
    m_block = ::new (block) Block{modified, native.size()};
    std::memcpy(m_block + 1, native.data(), native.size());
}

std::u16string DiskOrigin::Wide() const {
    return NativeToWide(View());
}

DiskOrigin::~DiskOrigin() {
    ::operator delete(m_block);
}

NodeRef<CArchiveFileNode> CArchiveFileNode::Make(std::string_view name) {
    // The name's bytes go right behind the members, so "a.txt" takes 80 + 5 = 85 bytes in one
    // block.
    void* block = ::operator new(sizeof(CArchiveFileNode) + name.size(), std::nothrow);
    return block ? NodeRef<CArchiveFileNode>(::new (block) CArchiveFileNode(name))
                 : NodeRef<CArchiveFileNode>();
}

CArchiveFolderNode* CArchiveFolderNode::FindSubfolder(std::string_view childName) const {
    return m_subfolders.Find(childName);
}

CArchiveFileNode* CArchiveFolderNode::FindFile(std::string_view childName) const {
    return m_files.Find(childName);
}

bool CArchiveFolderNode::InsertSubfolder(NodeRef<CArchiveFolderNode> folder) {
    // Kept because the move empties the reference. The parent is set only once the insert has
    // succeeded; on failure the caller's reference is given up all the same. Only subfolders are
    // searched for the name, not files.
    CArchiveFolderNode* raw = folder.get();
    if (!m_subfolders.Insert(std::move(folder)))
        return false;
    raw->parent = this;
    return true;
}

bool CArchiveFolderNode::InsertFile(NodeRef<CArchiveFileNode> file) {
    CArchiveFileNode* raw = file.get();
    if (!m_files.Insert(std::move(file)))
        return false;
    raw->parent = this;
    return true;
}

NodeRef<CArchiveFolderNode> CArchiveFolderNode::DetachSubfolder(CArchiveFolderNode* folder) {
    return Detached(m_subfolders.Detach(folder));
}

NodeRef<CArchiveFileNode> CArchiveFolderNode::DetachFile(CArchiveFileNode* file) {
    return Detached(m_files.Detach(file));
}

bool CArchiveFolderNode::AdoptChildren(std::vector<NodeRef<CArchiveFolderNode>> subfolders,
                                       std::vector<NodeRef<CArchiveFileNode>> files,
                                       std::string& duplicate) {
    // Both lists are checked before anything is linked, so a refusal leaves this folder as it was.
    // A file and a subfolder of one name pass here; GrowingTree::Finish looks for those.
    if (!SortUnique(subfolders, duplicate) || !SortUnique(files, duplicate))
        return false;
    for (const auto& folder : subfolders)
        folder->parent = this;
    for (const auto& file : files)
        file->parent = this;
    m_subfolders.Assign(std::move(subfolders));
    m_files.Assign(std::move(files));
    return true;
}

std::size_t LongestPathBelow(const CArchiveFolderNode& folder) {
    std::size_t longest = 0;
    // Each entry: a folder and the length of its path with a separator after it.
    std::vector<std::pair<const CArchiveFolderNode*, std::size_t>> pending{{&folder, 0}};
    while (!pending.empty()) {
        // A copy, not a reference, because pop_back destroys the entry. The list of pending
        // folders replaces recursion, so a deep tree does not use up the call stack.
        const auto [node, prefix] = pending.back();
        pending.pop_back();
        for (const auto& file : node->Files())
            longest = std::max(longest, prefix + file->name.size());
        for (const auto& sub : node->Subfolders()) {
            // The folder's own path counts, so empty folders matter too. For b holding x.txt, b
            // gives 1, its prefix becomes 2, and the file gives 2 + 5 = 7.
            longest = std::max(longest, prefix + sub->name.size());
            pending.emplace_back(sub.get(), prefix + sub->name.size() + 1);
        }
    }
    return longest;
}

std::string FullPath(const CArchiveFolderNode& folder) {
    std::string out;
    AppendFolderPath(out, &folder);
    return out;
}

std::string FullPath(const CArchiveFileNode& file) {
    std::string out;
    AppendFolderPath(out, file.parent);
    out += '\\';
    out += file.name;
    return out;
}

} // namespace boxmoor
