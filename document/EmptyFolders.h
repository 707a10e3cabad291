#pragma once

#include <cstddef>

namespace boxmoor {

class IArchiveFile;

// The folders below the root that hold no file at any depth: a save does
// not keep them, since an archive records only folders with files in them.
// Linear in the folders and files.
std::size_t CountFoldersWithoutFiles(IArchiveFile& archive);

} // namespace boxmoor
