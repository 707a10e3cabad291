/*
 * Looks a name up in Qt's MIME database by extension alone, never opening the file, so the name
 * need not exist on disk.
 */
#include "platform/ShellTypes.h"

#include <QtCore/QMimeDatabase>

namespace boxmoor {

ShellFileType ShellTypeOf(const QString& name, bool isFolder) {
    const QMimeDatabase database;
    const QMimeType type = isFolder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                    : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return {type.name(), type.comment(), type.iconName(), type.genericIconName()};
}

} // namespace boxmoor
