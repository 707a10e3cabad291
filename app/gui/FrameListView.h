#pragma once

class QWidget;

namespace boxmoor {

class ICommandTarget;

// The list view's modes, with the numbers its "ViewMode" setting stores.
enum class ListViewMode : int { Icon = 0, Details = 1, SmallIcon = 2, List = 3, Tile = 4 };

// The View button's next mode: icons, list, details, tiles and round again
// (small icons go to list). Without tiles, details goes back to icons.
ListViewMode NextViewMode(ListViewMode mode, bool tileSupport);

// The View button's face in the Standard bar's image strip.
int ViewButtonImage(ListViewMode mode);

// What the main frame needs of the item list beside the tree: its window,
// its modes, and its own commands (the frame passes the arrange commands to
// it when the tree has the focus).
class IFrameListView {
public:
    virtual ~IFrameListView() = default;
    virtual QWidget* Widget() = 0;
    virtual ICommandTarget& Commands() = 0;
    virtual bool HasTileSupport() const = 0;
    virtual ListViewMode ViewMode() const = 0;
    virtual void SetViewMode(ListViewMode mode) = 0;
    // Keeps the current mode and, in details mode, the column layout.
    virtual void SaveSettings() = 0;
};

// The tree on the left: its window and its commands.
class IFrameTreeView {
public:
    virtual ~IFrameTreeView() = default;
    virtual QWidget* Widget() = 0;
    virtual ICommandTarget& Commands() = 0;
};

} // namespace boxmoor
