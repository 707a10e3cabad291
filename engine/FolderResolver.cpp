/*
 * Turns path texts into a tree of numbered folders, within a fixed budget of work. Resolve answers
 * a text it has met from m_read and otherwise lets Walk go down from the root, making each missing
 * folder. Walk spends the budget and adds to m_folders and m_children together, while Find and
 * Child only look up.
 */
#include "engine/FolderResolver.h"

#include "engine/ArchiveNode.h"
#include "engine/ArchivePath.h"

#include <functional>

namespace boxmoor {

std::uint64_t FolderPathBudget(std::uint64_t fileSize) {
    return 64 * fileSize + (8u << 20);
}

std::size_t FolderResolver::KeyHash::operator()(const Key& key) const {
    return std::hash<std::string>()(key.foldedName) ^ std::hash<std::uint32_t>()(key.parent) * 31;
}

FolderResolver::FolderResolver(std::uint64_t pathBudget) : m_budget(pathBudget) {
    // The root takes index 0 and is its own parent, so a climb through parents must stop at kRoot.
    m_folders.push_back({kRoot, {}, 0});
}

FolderResolver::Key FolderResolver::KeyOf(std::uint32_t parent, std::string_view name) {
    Key key{parent, std::string(name)};
    for (char& c : key.foldedName)
        c = FoldAscii(c);
    return key;
}

FolderResolver::Resolved FolderResolver::Resolve(std::string_view path) {
    // Only the start address is the key, so views that begin at the same place must be the same
    // text. Failures are remembered too and come back with the same outcome.
    if (const auto found = m_read.find(path.data()); found != m_read.end()) {
        Resolved again = found->second;
        again.repeated = true;
        return again;
    }
    const Resolved resolved = Walk(path);
    m_read.emplace(path.data(), resolved);
    return resolved;
}

FolderResolver::Resolved FolderResolver::Walk(std::string_view path) {
    // Reading the text is paid for too: records pointing into the middle of
    // one long path would otherwise make each lookup cost its whole depth.
    if (path.size() > m_budget)
        return {Outcome::OverBudget};
    m_budget -= path.size();
    const std::vector<std::string_view> pieces = SplitAnsiPath(path);
    if (JoinedLength(pieces) > kMaxPathLength)
        return {Outcome::TooLong};

    std::uint32_t folder = kRoot;
    for (const std::string_view piece : pieces) {
        Key key = KeyOf(folder, piece);
        if (const auto found = m_children.find(key); found != m_children.end()) {
            folder = found->second;
            continue;
        }
        // Folders already in m_children passed this check when they were made. Those made earlier
        // in this walk stay after a refusal.
        if (!IsAcceptableName(piece))
            return {Outcome::NameRefused, folder};
        const std::size_t pathLength =
            folder == kRoot ? piece.size() : m_folders[folder].pathLength + 1 + piece.size();
        // Compared before subtracting, so the unsigned budget can't wrap. For a new "a\b" the
        // folders cost 2 and 4, besides 3 for reading the text.
        if (pathLength + 1 > m_budget)
            return {Outcome::OverBudget, folder};
        m_budget -= pathLength + 1;
        const auto created = static_cast<std::uint32_t>(m_folders.size());
        m_folders.push_back({folder, std::string(piece), pathLength});
        m_children.emplace(std::move(key), created);
        folder = created;
    }
    return {Outcome::Ok, folder};
}

std::optional<std::uint32_t> FolderResolver::Child(std::uint32_t parent,
                                                   std::string_view name) const {
    const auto found = m_children.find(KeyOf(parent, name));
    if (found == m_children.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> FolderResolver::Find(std::string_view path) const {
    std::uint32_t folder = kRoot;
    for (const std::string_view piece : SplitAnsiPath(path)) {
        const auto child = Child(folder, piece);
        if (!child)
            return std::nullopt;
        folder = *child;
    }
    return folder;
}

} // namespace boxmoor
