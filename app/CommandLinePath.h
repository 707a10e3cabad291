#pragma once

#include <QString>

namespace boxmoor {

// Makes a path parameter absolute against the current directory and resolves
// its "." and ".." components, in place.
void ResolveCommandLinePath(QString& path);

} // namespace boxmoor
