#pragma once

#include <QtCore/QString>

class QMimeType;

namespace boxmoor {

// What the desktop calls a file and how it draws it, judged by the name alone
// (its extension), as for an archive entry that is not on disk. Folders are
// inode/directory. The window layer turns the icon names into theme icons,
// falling back on the generic one and then on its own.
struct ShellFileType {
    QString mimeType;        // "audio/x-wav"
    QString typeName;        // "WAV audio", in the program's language
    QString iconName;        // "audio-x-wav"
    QString genericIconName; // "audio-x-generic"
};

ShellFileType ShellTypeOf(const QString& name, bool isFolder);

// The desktop's name of a type in the program's own language, English: the
// program's own type names are English, and a list of types in one run
// never mixes two languages.
QString ProgramLanguageComment(const QMimeType& type);

} // namespace boxmoor
