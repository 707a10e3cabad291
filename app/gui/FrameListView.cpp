/*
 * Holds the two mappings behind the View button: which mode follows the current one, and which
 * image stands for a mode.
 */
#include "app/gui/FrameListView.h"

#include "resources/Menus.h"

namespace boxmoor {

ListViewMode NextViewMode(ListViewMode mode, bool tileSupport) {
    switch (mode) {
    case ListViewMode::Icon:
    case ListViewMode::SmallIcon:
        return ListViewMode::List;
    case ListViewMode::List:
        return ListViewMode::Details;
    case ListViewMode::Details:
        return tileSupport ? ListViewMode::Tile : ListViewMode::Icon;
    case ListViewMode::Tile:
        return ListViewMode::Icon;
    }
    // Reached only by a number outside the enumeration, which can happen when a mode is cast from
    // a stored integer; Details is then the fallback, as in ViewButtonImage.
    return ListViewMode::Details;
}

int ViewButtonImage(ListViewMode mode) {
    switch (mode) {
    case ListViewMode::Icon:
        return res::kImageViewIcons;
    case ListViewMode::Details:
        return res::kImageViewDetails;
    case ListViewMode::SmallIcon:
    case ListViewMode::List:
        return res::kImageViewList;
    case ListViewMode::Tile:
        return res::kImageViewTiles;
    }
    return res::kImageViewDetails;
}

} // namespace boxmoor
