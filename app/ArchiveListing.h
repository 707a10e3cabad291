#pragma once

#include "engine/Result.h"

#include <QString>

#include <cstdio>

namespace boxmoor {

enum class ListingFormat { Text, Json };

// Lists the files of the archive file at path on out, in file-table order:
// one tab-separated line per file (path, size, stored size, level, CRC from
// the CRC data file or "-"), or one JSON document with the archive's flags
// and GUID. Problems of the tables go to err; the files that can be read are
// listed all the same. S_OK; E_INVALIDARG when the file cannot be opened;
// E_FAIL when the tables are damaged; E_OUTOFMEMORY.
HRESULT ListArchive(const QString& path, ListingFormat format, std::FILE* out, std::FILE* err);

} // namespace boxmoor
