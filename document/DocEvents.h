#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace boxmoor {

// An archive path in the one form every event carries: backslashes, no
// trailing backslash, "\" for the root. Receivers never ask which form a
// sender used.
class ItemPath {
public:
    ItemPath() : m_path(QStringLiteral("\\")) {}
    explicit ItemPath(const QString& path);
    const QString& Str() const { return m_path; }
    // The folder form the document keeps: with a trailing backslash.
    QString AsFolder() const;
    // Everything before the last backslash, as an ItemPath.
    ItemPath Parent() const;
    bool operator==(const ItemPath& other) const;

private:
    QString m_path;
};

// What the document reports to its views, one type per change.
namespace doc {

struct FileAdded {
    ItemPath path;
    std::uint64_t storedSize = 0; // 0 until the archive is saved
    std::uint64_t uncompressedSize = 0;
    std::int32_t compressionLevel = 0;
};
// The file as it is now: its level changed.
struct FileChanged {
    FileAdded file;
};
struct FolderAdded {
    ItemPath path;
};
// The document's current folder is now this one.
struct FolderChanged {
    ItemPath path;
};
struct FileRenamed {
    ItemPath from;
    ItemPath to;
};
struct FolderRenamed {
    ItemPath from;
    ItemPath to;
};
struct ItemCopied {
    ItemPath source;
    ItemPath copy;
};
struct FileRemoved {
    ItemPath path;
};
struct FolderRemoved {
    ItemPath path;
};
// The whole archive may have changed (a save, a scripted import).
struct Reload {};
struct FileCut {
    ItemPath path;
    bool cut = true;
};
struct FolderCut {
    ItemPath path;
    bool cut = true;
};

} // namespace doc

using DocEvent =
    std::variant<doc::FileAdded, doc::FileChanged, doc::FolderAdded, doc::FolderChanged,
                 doc::FileRenamed, doc::FolderRenamed, doc::ItemCopied, doc::FileRemoved,
                 doc::FolderRemoved, doc::Reload, doc::FileCut, doc::FolderCut>;
// Events in the order the document made the changes.
using DocEvents = std::vector<DocEvent>;

// For std::visit over the events: one lambda per type.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Whether the change alters the archive's tree (and so sets the modified
// flag); navigation, cut marks and reloads do not, and a change of levels
// marks the document itself, once for all its files.
bool ChangesArchive(const DocEvent& event);

} // namespace boxmoor
