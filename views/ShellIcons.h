#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

#include <vector>

namespace boxmoor {

// Type names and icons of archive items, asked by name alone: the file need
// not exist on disk. Files are told apart by their extension only, so the
// answers are kept per extension; icons are handed out as indexes into one
// shared list, as the rows keep them.
class ShellIcons {
public:
    struct Entry {
        QString typeName;
        int icon = 0;
    };

    ShellIcons();

    Entry Folder() const { return m_folder; }
    Entry File(const QString& name);
    QIcon Icon(int index) const;

private:
    // The icon of the name, or of the generic name, or the generic file's.
    int IconIndex(const QString& iconName, const QString& genericIconName);
    static QString UnknownTypeName(const QString& extension);

    QMimeDatabase m_mimeTypes;
    QHash<QString, Entry> m_byExtension;
    QHash<QString, int> m_iconByName;
    std::vector<QIcon> m_icons;
    Entry m_folder;
};

// Lets icons the desktop's theme lacks come from a fuller theme; once, at
// the start of a window program.
void InstallIconThemeFallback();

// A folder in the tree: closed, and open while the item is selected.
QIcon FolderTreeIcon();

// The text after the last '.' of a name; empty when there is none.
QString NameExtension(const QString& name);

} // namespace boxmoor
