#pragma once

#include <QString>

#include <string>

namespace boxmoor::disk {

// Disk paths cross to the engine as the file system's bytes in wide text.
std::u16string ToEngine(const QString& path);
QString FromEngine(const std::u16string& path);

// Disk paths may be written with '\' where they come from archive paths or
// scripts written elsewhere; on disk the separator is '/'.
QString WithSlashes(QString path);
// folder + '/' + relative, with one separator between them.
QString Join(const QString& folder, const QString& relative);
// The name, or where the file system could not hold one that long, as
// much of it as fits with its extension kept, so that the file still opens
// with the program for its type.
QString FittedFileName(const QString& name);

} // namespace boxmoor::disk
