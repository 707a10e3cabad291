#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace boxmoor {

// A local path written the one way the system reads it: repeated slashes
// made one and "." components dropped. ".." stays, since a link before it
// decides where it leads.
QString NormalizedLocalPath(const QString& path);

// The file URL of a local path, normalised first: a path that begins with
// two slashes would otherwise name a host ("file://tmp/...").
QUrl LocalFileUrl(const QString& path);

} // namespace boxmoor
