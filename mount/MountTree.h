#pragma once

#include "engine/ReadOnlyArchive.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boxmoor::mount {

// The archive's files as a tree of folders under native ('/') paths. Names
// compare as the archive compares them, letters in any case, and show as the
// archive first spells them.
class MountTree {
public:
    struct Node {
        bool folder = true;
        std::size_t entry = 0;             // files: the catalog entry
        std::vector<std::string> children; // folders: names as shown
    };

    // Files whose name a folder of the same folder takes are left out and
    // their paths returned, so that the caller can say so.
    std::vector<std::string> Build(const ReadOnlyArchive& archive);
    // Only the given entries, each at its path from the root ("a/b.txt");
    // the first of two files at one path, or at a folder's, is kept.
    struct Placed {
        std::size_t entry;
        std::string path;
    };
    void BuildSelection(const std::vector<Placed>& files);
    // The node at a path from the mount's root ("/" or "/a/b").
    const Node* Find(std::string_view path) const;
    // Takes a file, or a folder that holds nothing, out of the tree; false
    // for the root, a folder that still holds something, or no node.
    bool Remove(std::string_view path);

private:
    static std::string Key(std::string_view path);
    Node& FolderAt(const std::string& path);
    // False when a node has the path already.
    bool AddFile(const std::string& path, std::size_t entry);

    std::unordered_map<std::string, Node> m_nodes; // by Key of the path
};

} // namespace boxmoor::mount
