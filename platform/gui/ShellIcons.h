#pragma once

#include <QIcon>
#include <QString>

namespace boxmoor {

// What the desktop shows for an item known by its name alone (the file need
// not exist): its icon and its type name, by extension. Folders are folders
// whatever their name.
struct ShellItemInfo {
    QIcon icon;
    QString typeName;
};

enum class ShellItemKind { File, Folder };

ShellItemInfo LookUpShellItem(const QString& name, ShellItemKind kind);

} // namespace boxmoor
