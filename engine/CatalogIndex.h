#pragma once

#include "engine/ArchiveCatalog.h"
#include "engine/CheckProblem.h"
#include "engine/FolderResolver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boxmoor {

// Finds a catalog's entries by path as the archive's tree compares names
// (ASCII letters without regard to case, '/' as '\', empty pieces dropped),
// and finds what the loader would refuse in the catalog's records. Names
// point into the catalog, so the index costs a few words per entry and per
// folder.
class CatalogIndex {
public:
    // Indexes every entry; returns the problems of the names and paths in
    // the order of the folder records, then of the entries.
    std::vector<CheckProblem> Build(const ArchiveCatalog& catalog);
    // The entry of a path without its leading backslash.
    std::optional<std::size_t> Find(std::string_view path) const;

private:
    struct Key {
        std::uint32_t folder;
        std::string_view name;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const;
    };

    void IndexEntry(const ArchiveCatalog& catalog, std::size_t index,
                    std::vector<CheckProblem>& problems);

    std::optional<FolderResolver> m_folders;
    std::unordered_map<Key, std::size_t, KeyHash, KeyEqual> m_entries;
};

} // namespace boxmoor
