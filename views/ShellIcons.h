#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace boxmoor {

// Type names and icons of archive items, asked by name alone: the file need
// not exist on disk. Files are told apart by their extension only, so the
// answers are kept per extension. Types (a name with its icon) and icons are
// handed out as indexes into shared lists, as the rows keep them: a folder
// of 200,000 files holds a few types.
class ShellIcons {
public:
    struct Entry {
        QString typeName;
        int icon = 0;
    };
    using TypeIndex = std::uint32_t;

    ShellIcons();

    TypeIndex FolderType() const { return kFolderType; }
    TypeIndex FileType(const QString& name);
    // The one index of a type name with its icon.
    TypeIndex TypeOf(const QString& typeName, int icon);
    const Entry& Type(TypeIndex index) const;
    Entry Folder() const { return Type(FolderType()); }
    Entry File(const QString& name) { return Type(FileType(name)); }
    QIcon Icon(int index) const;
    // Each type's place in the order of the type names (letter case aside);
    // types of equal names share one. The list's type column sorts by it.
    std::vector<std::uint32_t> TypeOrder() const;

private:
    static constexpr TypeIndex kFolderType = 0;
    // The icon of the name, or of the generic name, or the generic file's.
    int IconIndex(const QString& iconName, const QString& genericIconName);
    TypeIndex NewFileType(const QString& extension, const QString& name);
    static QString UnknownTypeName(const QString& extension);

    QMimeDatabase m_mimeTypes;
    QHash<QString, TypeIndex> m_byExtension;
    QHash<std::pair<QString, int>, TypeIndex> m_typeByEntry;
    std::vector<Entry> m_types;
    QHash<QString, int> m_iconByName;
    std::vector<QIcon> m_icons;
};

// Lets icons the desktop's theme lacks come from a fuller theme; once, at
// the start of a window program.
void InstallIconThemeFallback();

// A folder in the tree: closed, and open while the item is selected.
QIcon FolderTreeIcon();

// The text after the last '.' of a name; empty when there is none.
QString NameExtension(const QString& name);

} // namespace boxmoor
