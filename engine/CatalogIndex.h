#pragma once

#include "engine/ArchiveCatalog.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boxmoor {

// Finds a catalog's entries by path as the archive's tree compares names
// (ASCII letters without regard to case, '/' as '\'). Keys point into the
// catalog, so the index costs a few words per entry.
class CatalogIndex {
public:
    // Indexes every entry; the entries that repeat an earlier path are
    // returned, in table order.
    std::vector<std::size_t> Build(const ArchiveCatalog& catalog);
    // The entry of a path without its leading backslash.
    std::optional<std::size_t> Find(std::string_view path) const;

private:
    struct Key {
        std::string_view folder;
        std::string_view name;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const;
    };

    std::unordered_map<Key, std::size_t, KeyHash, KeyEqual> m_entries;
};

} // namespace boxmoor
