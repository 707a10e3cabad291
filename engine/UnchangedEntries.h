#pragma once

#include "engine/ArchiveState.h"
#include "engine/ReuseOutcome.h"

#include <string_view>

namespace boxmoor {

// Prepares an archive built from disk files for a save over the archive at
// path that copies what the file there already holds: every disk file whose
// path, size and level match an entry of it and whose content is exactly
// that entry's (compared byte by byte on the workers, inflating compressed
// entries) then takes its data from there. The archive file there becomes
// the archive's open file, and without a given GUID the save keeps its GUID,
// so the saved bytes are those of a save from the disk files alone with that
// GUID. Anything but Reused leaves the archive as it was. E_UNEXPECTED when
// the archive already takes data from an archive file; E_FAIL when cancelled.
[[nodiscard]] HRESULT ReuseUnchangedEntries(ArchiveState& state, std::string_view path,
                                            ReuseOutcome& outcome);

} // namespace boxmoor
