/*
 * Keeps an archive's folders and files as nodes in one flat map, keyed by the lower-cased path,
 * while each parent lists its children as spelled. Build and BuildSelection start with the root,
 * add the folders and then the files, so a folder wins over a file of the same path. A node's
 * parent is in the map too. Nothing here locks: callers that remove while others look up must keep
 * them apart.
 */
#include "mount/MountTree.h"

#include "engine/TextCodec.h"

namespace boxmoor::mount {
namespace {

// The native path of an archive folder as recorded ("a\b" is "/a/b").
std::string FolderPath(std::string_view recorded) {
    std::string path = "/" + WideToNative(AnsiToWide(recorded));
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return path;
}

} // namespace

// Folds only A to Z and drops one closing slash, except the root's: "/A/B/" becomes "/a/b". Other
// bytes must match exactly.
std::string MountTree::Key(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// Creates missing parents by recursion: "/a/b" asks for "/a", which asks for "/". The root must be
// in the map already, or the recursion would not end.
MountTree::Node& MountTree::FolderAt(const std::string& path) {
    const auto found = m_nodes.find(Key(path));
    if (found != m_nodes.end())
        return found->second;
    const std::size_t cut = path.rfind('/');
    Node& parent = FolderAt(cut == 0 ? std::string("/") : path.substr(0, cut));
    parent.children.push_back(path.substr(cut + 1));
    return m_nodes[Key(path)];
}

std::vector<std::string> MountTree::Build(const ReadOnlyArchive& archive) {
    m_nodes.clear();
    m_nodes["/"] = Node{};
    const auto& entries = archive.Entries();
    // Folders first, so that no file takes a folder's name; a folder met
    // again in other capitals is the same one, shown as first spelled.
    for (const CatalogEntry& entry : entries)
        FolderAt(FolderPath(entry.folder));
    std::vector<std::string> hidden;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string folderPath = FolderPath(entries[i].folder);
        const std::string name = WideToNative(AnsiToWide(entries[i].name));
        const std::string path = (folderPath == "/" ? "" : folderPath) + "/" + name;
        if (!AddFile(path, i))
            hidden.push_back(path);
    }
    return hidden;
}

void MountTree::BuildSelection(const std::vector<Placed>& files) {
    m_nodes.clear();
    m_nodes["/"] = Node{};
    for (const Placed& file : files) {
        const std::size_t cut = file.path.rfind('/');
        if (cut != std::string::npos)
            FolderAt("/" + file.path.substr(0, cut));
    }
    for (const Placed& file : files)
        static_cast<void>(AddFile("/" + file.path, file.entry));
}

bool MountTree::AddFile(const std::string& path, std::size_t entry) {
    if (m_nodes.count(Key(path)))
        return false;
    const std::size_t cut = path.rfind('/');
    FolderAt(cut == 0 ? std::string("/") : path.substr(0, cut))
        .children.push_back(path.substr(cut + 1));
    m_nodes[Key(path)] = Node{false, entry, {}};
    return true;
}

bool MountTree::Remove(std::string_view path) {
    const std::string key = Key(path);
    const auto found = m_nodes.find(key);
    if (key == "/" || found == m_nodes.end() || !found->second.children.empty())
        return false;
    const std::size_t cut = key.rfind('/');
    // The parent exists, so [] inserts nothing and found stays valid.
    Node& parent = m_nodes[cut == 0 ? std::string("/") : key.substr(0, cut)];
    const std::string name = key.substr(cut + 1);
    // Children keep their spelling, so they are folded to compare: "/A/Notes" has the key
    // "/a/notes", and the child "Notes" matches "notes".
    std::erase_if(parent.children,
                  [&name](const std::string& child) { return Key(child) == name; });
    m_nodes.erase(found);
    return true;
}

const MountTree::Node* MountTree::Find(std::string_view path) const {
    const auto found = m_nodes.find(Key(path));
    return found == m_nodes.end() ? nullptr : &found->second;
}

} // namespace boxmoor::mount
