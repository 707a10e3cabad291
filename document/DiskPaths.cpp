/*
 * Converts disk paths between Qt strings and the engine's wide text by way of the file system's
 * native bytes, and adjusts and joins paths purely as text, without looking at the disk.
 */
#include "document/DiskPaths.h"

#include "engine/TextCodec.h"

#include <QFile>

namespace boxmoor::disk {

std::u16string ToEngine(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return NativeToWide(
        std::string_view(native.constData(), static_cast<std::size_t>(native.size())));
}

QString FromEngine(const std::u16string& path) {
    const std::string native = WideToNative(path);
    return QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size())));
}

QString WithSlashes(QString path) {
    // The parameter is a copy, so the caller's string keeps its backslashes.
    path.replace(u'\\', u'/');
    return path;
}

QString Join(const QString& folder, const QString& relative) {
    if (folder.endsWith(u'/') || relative.startsWith(u'/'))
        return folder + relative;
    return folder + u'/' + relative;
}

} // namespace boxmoor::disk
