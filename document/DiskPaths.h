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

} // namespace boxmoor::disk
