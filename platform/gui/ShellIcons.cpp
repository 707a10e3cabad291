/*
 * Finds an item's type from its name, then its icon: the theme's specific one, else the theme's
 * generic one, else the application style's file or folder icon.
 */
#include "platform/gui/ShellIcons.h"

#include "platform/ShellTypes.h"

#include <QApplication>
#include <QStyle>

namespace boxmoor {

ShellItemInfo LookUpShellItem(const QString& name, ShellItemKind kind) {
    const bool folder = kind == ShellItemKind::Folder;
    const ShellFileType type = ShellTypeOf(name, folder);
    const QIcon own = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return {QIcon::fromTheme(type.iconName, QIcon::fromTheme(type.genericIconName, own)), type.typeName};
}

} // namespace boxmoor
