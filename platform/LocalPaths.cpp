/*
 * Splits a path at its slashes and joins what is kept, so "//tmp/./a/" becomes "/tmp/a".
 */
#include "platform/LocalPaths.h"

#include <QtCore/QStringList>

namespace boxmoor {

QString NormalizedLocalPath(const QString& path) {
    QStringList kept;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part != u".")
            kept.append(part);
    }
    const QString joined = kept.join(u'/');
    if (path.startsWith(u'/'))
        return u'/' + joined;
    // A relative path with nothing left, such as "./", stays "."; only an empty one gives an empty
    // result.
    return joined.isEmpty() && !path.isEmpty() ? QStringLiteral(".") : joined;
}

QUrl LocalFileUrl(const QString& path) {
    return QUrl::fromLocalFile(NormalizedLocalPath(path));
}

} // namespace boxmoor
