#pragma once

#include <QtCore/QString>

namespace boxmoor {

// What the desktop calls a file and how it draws it, judged by the name alone
// (its extension), as for an archive entry that is not on disk. Folders are
// inode/directory. The window layer turns the icon names into theme icons,
// falling back on the generic one and then on its own.
struct ShellFileType {
    QString mimeType;        // "audio/x-wav"
    QString typeName;        // "WAV audio", in the user's language
    QString iconName;        // "audio-x-wav"
    QString genericIconName; // "audio-x-generic"
};

ShellFileType ShellTypeOf(const QString& name, bool isFolder);

} // namespace boxmoor
