/*
 * Two stateless switches over ListMode: one gives the mode that follows the current one, the other
 * the image that stands for it.
 */
#include "app/gui/ViewModes.h"

#include "resources/Menus.h"

namespace boxmoor {

ListMode NextViewMode(ListMode mode, bool tileSupport) {
    switch (mode) {
    case ListMode::Icon:
    case ListMode::SmallIcon:
        // No case returns SmallIcon, so stepping never comes back to it.
        return ListMode::List;
    case ListMode::List:
        return ListMode::Details;
    case ListMode::Details:
        return tileSupport ? ListMode::Tile : ListMode::Icon;
    case ListMode::Tile:
        return ListMode::Icon;
    }
    // Reached only by a value outside the cases above.
    return ListMode::Details;
}

int ViewButtonImage(ListMode mode) {
    switch (mode) {
    case ListMode::Icon:
        return res::kImageViewIcons;
    case ListMode::Details:
        return res::kImageViewDetails;
    case ListMode::SmallIcon:
    case ListMode::List:
        return res::kImageViewList;
    case ListMode::Tile:
        return res::kImageViewTiles;
    }
    return res::kImageViewDetails;
}

} // namespace boxmoor
