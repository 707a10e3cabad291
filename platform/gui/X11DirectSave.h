#pragma once

#include "platform/DirectSave.h"

#include <memory>

namespace boxmoor {

// The direct-save offer of a drag this program runs on an X11 display;
// null on other platforms, where drags carry no such offer.
std::unique_ptr<IDirectSaveOffer> CreateDirectSaveOffer();

} // namespace boxmoor
