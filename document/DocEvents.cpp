/*
 * Brings archive paths to one form on construction, which the other path methods build on, and
 * sorts tree-changing events from the rest.
 */
#include "document/DocEvents.h"

#include "document/ArchivePaths.h"

namespace boxmoor {

ItemPath::ItemPath(const QString& path)
    : m_path(paths::WithoutTrailingSeparator(paths::WithBackslashes(path))) {
    if (m_path.isEmpty())
        m_path = QString(paths::kSeparator);
}

QString ItemPath::AsFolder() const {
    return paths::NormalizedFolder(m_path);
}

// For "\a" nothing is left before the backslash, and the constructor turns that into "\"; the root
// is thus its own parent.
ItemPath ItemPath::Parent() const {
    return ItemPath(m_path.left(m_path.lastIndexOf(paths::kSeparator)));
}

bool ItemPath::operator==(const ItemPath& other) const {
    return paths::SamePath(m_path, other.m_path);
}

// A new event type counts as a change unless it is listed here.
bool ChangesArchive(const DocEvent& event) {
    return !std::holds_alternative<doc::FolderChanged>(event) &&
           !std::holds_alternative<doc::Reload>(event) &&
           !std::holds_alternative<doc::FileCut>(event) &&
           !std::holds_alternative<doc::FolderCut>(event) &&
           !std::holds_alternative<doc::FileChanged>(event);
}

} // namespace boxmoor
