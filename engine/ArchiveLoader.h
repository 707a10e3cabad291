#pragma once

#include "engine/ArchiveState.h"

#include <string_view>

namespace boxmoor {

// Reads an archive file's header and tables into the (new, empty) tree of
// state; file data stays in the file, which stays open as the archive file.
// Every field the tree is built from is checked against the file first, so
// a damaged file fails with E_FAIL before anything reads outside it.
[[nodiscard]] HRESULT LoadArchive(ArchiveState& state, std::u16string_view archivePath);

} // namespace boxmoor
