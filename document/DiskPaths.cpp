/*
 * Converts disk paths between Qt strings and the engine's wide text by way of the file system's
 * bytes, and puts together paths and file names in the form the disk takes.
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
    path.replace(u'\\', u'/');
    return path;
}

QString Join(const QString& folder, const QString& relative) {
    if (folder.endsWith(u'/') || relative.startsWith(u'/'))
        return folder + relative;
    return folder + u'/' + relative;
}

QString FittedFileName(const QString& name) {
    constexpr qsizetype kMaxNameBytes = 255;
    // Longer tails are no extension a program is chosen by.
    constexpr qsizetype kMaxExtension = 16;
    if (QFile::encodeName(name).size() <= kMaxNameBytes)
        return name;
    // For 300 letters followed by ".txt", dot is 300 and the extension 4 characters, so cut
    // becomes 255 - 4 = 251 and the result is 255 bytes long. A dot in first place starts no
    // extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension =
        dot > 0 && name.size() - dot <= kMaxExtension ? name.mid(dot) : QString();
    const QByteArray stem = QFile::encodeName(name.left(name.size() - extension.size()));
    // Counted in encoded bytes, not characters. The whole name exceeded the limit, so the stem is
    // longer than this and stem[cut], the first byte left out, exists.
    qsizetype cut = kMaxNameBytes - QFile::encodeName(extension).size();
    // Cut where a character starts.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
        --cut;
    return QFile::decodeName(stem.left(cut)) + extension;
}

} // namespace boxmoor::disk
