#pragma once

#include "engine/IArchiveFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace boxmoor::test {

// The whole tree of an archive as comparable lines, depth first: one per
// folder ("D \a\b"), one per file with its size, level and the bytes it
// extracts to ("F \a\x.txt 5 7 hello"), and the Download and CRC flags.
QStringList TreeSnapshot(IArchiveFile& archive);

// The names of an archive listing; none for no list.
QStringList Names(const StringArrayPtr& names);

} // namespace boxmoor::test
