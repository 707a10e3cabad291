#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boxmoor {

// An archive names each of its folders in its string table, so their paths
// add up to less than the file's size; folders made only as the parents of
// another cost more (one chain as deep as a path may go, 4 MiB). Far more
// than that means records that point into each other's paths to grow a huge
// tree (and a huge listing) from a few bytes: refused.
std::uint64_t FolderPathBudget(std::uint64_t fileSize);

// The folders that an archive's folder records name, under the rules the
// tree holds them by: names compared without regard to ASCII case, '/' as
// '\', empty pieces dropped, acceptable names only, no path longer than
// kMaxPathLength. Folders are numbered as they are made, the root 0, each
// after its parent. A path text is read once: another record naming the
// same text (the same place in the string table) costs one lookup, so the
// work stays linear in the records and the path bytes whatever their shape.
class FolderResolver {
public:
    enum class Outcome { Ok, NameRefused, TooLong, OverBudget };
    struct Resolved {
        Outcome outcome = Outcome::Ok;
        std::uint32_t folder = kRoot;
        bool repeated = false; // the same text was resolved before
    };
    static constexpr std::uint32_t kRoot = 0;

    // pathBudget: the bytes of path text read plus the full paths of the
    // folders made may add up to this (FolderPathBudget).
    explicit FolderResolver(std::uint64_t pathBudget);

    // Finds or makes the folders of a path text that stays put as long as
    // the resolver lives (a view into the tables).
    Resolved Resolve(std::string_view path);
    // The folder of a path without making any, or nullopt.
    std::optional<std::uint32_t> Find(std::string_view path) const;
    // The subfolder of that name, or nullopt.
    std::optional<std::uint32_t> Child(std::uint32_t parent, std::string_view name) const;

    std::size_t Count() const { return m_folders.size(); }
    std::uint32_t Parent(std::uint32_t folder) const { return m_folders[folder].parent; }
    const std::string& Name(std::uint32_t folder) const { return m_folders[folder].name; }
    // The length of its path without a leading separator ("a\b").
    std::size_t PathLength(std::uint32_t folder) const { return m_folders[folder].pathLength; }

private:
    struct Key {
        std::uint32_t parent;
        std::string foldedName;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Folder {
        std::uint32_t parent;
        std::string name;
        std::size_t pathLength;
    };

    Resolved Walk(std::string_view path);
    static Key KeyOf(std::uint32_t parent, std::string_view name);

    std::uint64_t m_budget;
    std::vector<Folder> m_folders;
    std::unordered_map<Key, std::uint32_t, KeyHash> m_children;
    std::unordered_map<const char*, Resolved> m_read; // by where the text lies
};

} // namespace boxmoor
