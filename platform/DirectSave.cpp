/*
 * Checks the address a drag receiver wrote back and gives the local folder it lies in, refusing
 * the address at the first check that fails.
 */
#include "platform/DirectSave.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace boxmoor {

std::optional<QString> DirectSaveFolder(const QByteArray& address, const QString& hostName) {
    const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file" || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0 &&
        host.compare(hostName, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/') || path.contains(QChar()))
        return std::nullopt;
    QStringList pieces = path.split(u'/');
    pieces.removeFirst();
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return std::nullopt;
    }
    // The last piece is the file name: /home/a/b.txt leaves the pieces home and a, so /home/a,
    // while /b.txt leaves none and gives the root folder.
    pieces.removeLast();
    return u'/' + pieces.join(u'/');
}

} // namespace boxmoor
