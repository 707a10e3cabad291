#include "platform/gui/ShellIcons.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace boxmoor {

ShellItemInfo LookUpShellItem(const QString& name, ShellItemKind kind) {
    const QMimeDatabase database;
    const QMimeType type = kind == ShellItemKind::Folder
                               ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                               : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QIcon fallback = QApplication::style()->standardIcon(kind == ShellItemKind::Folder ? QStyle::SP_DirIcon
                                                                                             : QStyle::SP_FileIcon);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    return {icon, type.comment()};
}

} // namespace boxmoor
