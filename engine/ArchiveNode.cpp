#include "engine/ArchiveNode.h"

#include <algorithm>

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
    if (!folder || !folder->parent)
        return;
    AppendFolderPath(out, folder->parent);
    out += '\\';
    out += folder->name;
}

} // namespace

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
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
