#include "engine/ArchiveNode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace boxmoor {
namespace {

template <typename Node>
auto LowerBound(const std::vector<NodeRef<Node>>& list, std::string_view name) {
    return std::lower_bound(list.begin(), list.end(), name,
                            [](const NodeRef<Node>& node, std::string_view key) {
                                return CompareNames(node->name, key) < 0;
                            });
}

template <typename Node> Node* Find(const std::vector<NodeRef<Node>>& list, std::string_view name) {
    const auto it = LowerBound(list, name);
    return it != list.end() && CompareNames((*it)->name, name) == 0 ? it->get() : nullptr;
}

template <typename Node> bool Insert(std::vector<NodeRef<Node>>& list, NodeRef<Node> node) {
    // Loading and building add children in name order mostly: append directly.
    if (list.empty() || CompareNames(list.back()->name, node->name) < 0) {
        list.push_back(std::move(node));
        return true;
    }
    const auto it = LowerBound(list, node->name);
    if (it != list.end() && CompareNames((*it)->name, node->name) == 0)
        return false;
    list.insert(it, std::move(node));
    return true;
}

template <typename Node> NodeRef<Node> Detach(std::vector<NodeRef<Node>>& list, Node* node) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [node](const NodeRef<Node>& n) { return n.get() == node; });
    if (it == list.end())
        return {};
    NodeRef<Node> kept = std::move(*it);
    list.erase(it);
    kept->parent = nullptr;
    return kept;
}

void AppendFolderPath(std::string& out, const CArchiveFolderNode* folder) {
    std::vector<const CArchiveFolderNode*> chain;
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

FileNodeName::FileNodeName(char* place, std::string_view text)
    : m_text(place), m_size(static_cast<std::uint32_t>(text.size())),
      m_room(text.size() <= UINT16_MAX ? static_cast<std::uint16_t>(text.size()) : 0) {
    std::memcpy(place, text.data(), text.size());
}

FileNodeName& FileNodeName::operator=(std::string_view text) {
    if (!m_own && text.size() <= m_room) {
        std::memmove(m_text, text.data(), text.size());
    } else {
        char* block = new char[text.size() ? text.size() : 1];
        std::memcpy(block, text.data(), text.size());
        if (m_own)
            delete[] m_text;
        m_text = block;
        m_own = true;
    }
    m_size = static_cast<std::uint32_t>(text.size());
    return *this;
}

NodeRef<CArchiveFileNode> CArchiveFileNode::Make(std::string_view name) {
    void* block = ::operator new(sizeof(CArchiveFileNode) + name.size(), std::nothrow);
    return block ? NodeRef<CArchiveFileNode>(::new (block) CArchiveFileNode(name))
                 : NodeRef<CArchiveFileNode>();
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue; // the common case, and equal bytes fold alike
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CArchiveFolderNode* CArchiveFolderNode::FindSubfolder(std::string_view childName) const {
    return Find(m_subfolders, childName);
}

CArchiveFileNode* CArchiveFolderNode::FindFile(std::string_view childName) const {
    return Find(m_files, childName);
}

bool CArchiveFolderNode::InsertSubfolder(NodeRef<CArchiveFolderNode> folder) {
    CArchiveFolderNode* raw = folder.get();
    if (!Insert(m_subfolders, std::move(folder)))
        return false;
    raw->parent = this;
    return true;
}

bool CArchiveFolderNode::InsertFile(NodeRef<CArchiveFileNode> file) {
    CArchiveFileNode* raw = file.get();
    if (!Insert(m_files, std::move(file)))
        return false;
    raw->parent = this;
    return true;
}

NodeRef<CArchiveFolderNode> CArchiveFolderNode::DetachSubfolder(CArchiveFolderNode* folder) {
    return Detach(m_subfolders, folder);
}

NodeRef<CArchiveFileNode> CArchiveFolderNode::DetachFile(CArchiveFileNode* file) {
    return Detach(m_files, file);
}

bool CArchiveFolderNode::AdoptChildren(std::vector<NodeRef<CArchiveFolderNode>> subfolders,
                                       std::vector<NodeRef<CArchiveFileNode>> files,
                                       std::string& duplicate) {
    if (!SortUnique(subfolders, duplicate) || !SortUnique(files, duplicate))
        return false;
    for (const auto& folder : subfolders)
        folder->parent = this;
    for (const auto& file : files)
        file->parent = this;
    m_subfolders = std::move(subfolders);
    m_files = std::move(files);
    return true;
}

std::size_t LongestPathBelow(const CArchiveFolderNode& folder) {
    std::size_t longest = 0;
    // Each entry: a folder and the length of its path with a separator after it.
    std::vector<std::pair<const CArchiveFolderNode*, std::size_t>> pending{{&folder, 0}};
    while (!pending.empty()) {
        const auto [node, prefix] = pending.back();
        pending.pop_back();
        for (const auto& file : node->Files())
            longest = std::max(longest, prefix + file->name.size());
        for (const auto& sub : node->Subfolders()) {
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
