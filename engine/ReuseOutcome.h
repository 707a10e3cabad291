#pragma once

namespace boxmoor {

// What an update found in the archive it was to reuse entries from.
enum class ReuseOutcome {
    Reused,  // its unchanged entries will be copied; it may be none
    Missing, // no such file, or not readable
    Damaged, // not an archive, or tables that do not fit the file
    Foreign, // its GUID is not the one the archive is to be saved with
};

} // namespace boxmoor
