#pragma once

#include "views/ListSettings.h"

namespace boxmoor {

// The View button's next mode: icons, list, details, tiles and round again
// (small icons go to list). Without tiles, details goes back to icons.
ListMode NextViewMode(ListMode mode, bool tileSupport);

// The View button's face in the Standard bar's image strip.
int ViewButtonImage(ListMode mode);

} // namespace boxmoor
