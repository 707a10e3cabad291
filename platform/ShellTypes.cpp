#include "platform/ShellTypes.h"

#include <QtCore/QLocale>
#include <QtCore/QMimeDatabase>

namespace boxmoor {

ShellFileType ShellTypeOf(const QString& name, bool isFolder) {
    const QMimeDatabase database;
    const QMimeType type = isFolder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                    : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return {type.name(), ProgramLanguageComment(type), type.iconName(), type.genericIconName()};
}

QString ProgramLanguageComment(const QMimeType& type) {
    // The database answers in the default locale's language; the window
    // program asks from its own thread only.
    const QLocale user;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString comment = type.comment();
    QLocale::setDefault(user);
    return comment;
}

} // namespace boxmoor
