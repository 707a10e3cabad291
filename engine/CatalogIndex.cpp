/*
 * Maps paths to entry indexes and gathers what is wrong with folder and file names on the way.
 * Build resolves every folder record to a folder number, then stores entries under that number and
 * their bare name; Find splits a path into the same two parts and looks them up. The stored names
 * are views, so the catalog must stay in place for as long as Find is used.
 */
#include "engine/CatalogIndex.h"

#include "engine/ArchiveNode.h"
#include "engine/ArchivePath.h"

namespace boxmoor {

std::size_t CatalogIndex::KeyHash::operator()(const Key& key) const {
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    // Folding before mixing gives names that differ only in ASCII case one hash. KeyEqual treats
    // them as equal, and the map would miss the match if their hashes differed.
    for (const char c : key.name)
        hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
    return hash ^ std::size_t{key.folder} * 31;
}

bool CatalogIndex::KeyEqual::operator()(const Key& a, const Key& b) const {
    return a.folder == b.folder && a.name.size() == b.name.size() &&
           CompareNames(a.name, b.name) == 0;
}

std::vector<CheckProblem> CatalogIndex::Build(const ArchiveCatalog& catalog) {
    m_folders.emplace(FolderPathBudget(catalog.FileSize()));
    m_entries.clear();
    m_entries.reserve(catalog.Entries().size());
    std::vector<CheckProblem> problems;
    bool overBudget = false;
    // Every folder record first: an entry's name may be a folder's that
    // only a later record names.
    for (const CatalogFolder& record : catalog.Folders()) {
        using Outcome = FolderResolver::Outcome;
        const Outcome outcome = m_folders->Resolve(record.path).outcome;
        // Reported once per Build: later folders over the budget match neither branch and add no
        // problem.
        if (outcome == Outcome::OverBudget && !overBudget) {
            overBudget = true;
            problems.push_back({CheckFault::FolderPathsOverBudget, CheckProblem::kNoEntry});
        } else if (outcome == Outcome::NameRefused || outcome == Outcome::TooLong) {
            problems.push_back({CheckFault::FolderRefused, CheckProblem::kNoEntry, record.record, 0,
                                std::string(record.path)});
        }
    }
    for (std::size_t i = 0; i < catalog.Entries().size(); ++i)
        IndexEntry(catalog, i, problems);
    return problems;
}

void CatalogIndex::IndexEntry(const ArchiveCatalog& catalog, std::size_t index,
                              std::vector<CheckProblem>& problems) {
    const CatalogEntry& entry = catalog.Entries()[index];
    // Resolved with its record already; a refused folder was named there.
    const FolderResolver::Resolved folder = m_folders->Resolve(entry.folder);
    if (folder.outcome != FolderResolver::Outcome::Ok)
        return;
    // At most one of these three is reported, yet the entry is indexed below either way, so Find
    // can still reach it.
    if (!IsAcceptableFileName(entry.name))
        problems.push_back({CheckFault::NameRefused, index});
    else if (FilePathLength(m_folders->PathLength(folder.folder), entry.name.size()) >
             kMaxPathLength)
        problems.push_back({CheckFault::PathTooLong, index});
    else if (m_folders->Child(folder.folder, entry.name))
        problems.push_back({CheckFault::NameIsFolder, index});
    // emplace leaves an existing key alone, so of two files with one path Find returns the first.
    if (!m_entries.emplace(Key{folder.folder, entry.name}, index).second)
        problems.push_back({CheckFault::NameRepeated, index});
}

std::optional<std::size_t> CatalogIndex::Find(std::string_view path) const {
    if (!m_folders)
        return std::nullopt;
    // In "a\b/c.txt" the slash is the last separator: the folder is "a\b", the name "c.txt".
    // Without a separator the folder path is empty.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto folder = m_folders->Find(
        separator == std::string_view::npos ? std::string_view() : path.substr(0, separator));
    if (!folder)
        return std::nullopt;
    const auto found = m_entries.find(Key{*folder, name});
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

} // namespace boxmoor
