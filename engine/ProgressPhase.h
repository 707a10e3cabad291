#pragma once

#include "engine/IArchiveProgress.h"
#include "engine/ProgressTexts.h"

#include <string_view>

namespace boxmoor {

// Every phase of a save starts the same way: its texts, both bars at 0 of 100.
inline void BeginSavePhase(IArchiveProgress& progress, std::u16string_view status,
                           std::u16string_view subStatus) {
    progress.SetTitle(texts::kSave);
    progress.SetStatus(status);
    progress.SetSubStatus(subStatus);
    progress.SetRange(0, 100);
    progress.SetPos(0);
    progress.SetSubRange(0, 100);
    progress.SetSubPos(0);
}

} // namespace boxmoor
