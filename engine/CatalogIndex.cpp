/*
 * Maps a path to its catalog position through a hash table: Build fills it with folder and name
 * pairs viewed in place, and Find splits a path into the same pair, both going through KeyChar so
 * that hash and equality agree.
 */
#include "engine/CatalogIndex.h"

#include "engine/ArchiveNode.h"

#include <algorithm>

namespace boxmoor {
namespace {

char KeyChar(char c) {
    return c == '/' ? '\\' : FoldAscii(c);
}

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return KeyChar(x) == KeyChar(y); });
}

} // namespace

std::size_t CatalogIndex::KeyHash::operator()(const Key& key) const {
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    const auto add = [&hash](std::string_view text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(KeyChar(c))) * 1099511628211ull;
    };
    add(key.folder);
    // No byte equals 0x100, so this step marks the border between the parts: folder "ab" with name
    // "c" is hashed differently from folder "a" with name "bc".
    hash = (hash ^ 0x100) * 1099511628211ull;
    add(key.name);
    return hash;
}

bool CatalogIndex::KeyEqual::operator()(const Key& a, const Key& b) const {
    return SameText(a.folder, b.folder) && SameText(a.name, b.name);
}

std::vector<std::size_t> CatalogIndex::Build(const ArchiveCatalog& catalog) {
    const auto& entries = catalog.Entries();
    m_entries.clear();
    m_entries.reserve(entries.size());
    std::vector<std::size_t> repeated;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // emplace leaves an existing key alone, so Find gives the first of several equal paths.
        if (!m_entries.emplace(Key{entries[i].folder, entries[i].name}, i).second)
            repeated.push_back(i);
    }
    return repeated;
}

std::optional<std::size_t> CatalogIndex::Find(std::string_view path) const {
    // "a\b/c.txt" splits at the last separator of either kind, into "a\b" and "c.txt".
    const std::size_t separator = path.find_last_of("\\/");
    const Key key = separator == std::string_view::npos
                        ? Key{{}, path}
                        : Key{path.substr(0, separator), path.substr(separator + 1)};
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

} // namespace boxmoor
