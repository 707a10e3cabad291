/*
 * Makes a path absolute and tidy: "../a" in /data/b becomes /data/a.
 */
#include "app/CommandLinePath.h"

#include <QDir>

namespace boxmoor {

void ResolveCommandLinePath(QString& path) {
    path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace boxmoor
