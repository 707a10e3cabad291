/*
 * Holds the program's menus, keyboard shortcuts and tool bars as constant tables, and hands them
 * out as spans by id. Cmd, Sep and Sub build the menu entries; a submenu entry refers to another
 * table, which therefore has to be defined above the one that names it. The tables are static, so
 * the returned spans stay valid for the whole run. Menus, keys and buttons are tied together only
 * by the command ids they share.
 */
#include "resources/Menus.h"

#include "resources/Commands.h"

namespace boxmoor::res {
namespace {

using Kind = MenuItem::Kind;

constexpr MenuItem Cmd(int command, std::u16string_view text) {
    return {Kind::Command, command, text, {}};
}
// A separator is a MenuItem with nothing set, so it depends on the defaults MenuItem gives its
// members.
constexpr MenuItem Sep() {
    return {};
}
// The span refers to the child table and does not copy it, so pass a table with static storage,
// not a temporary. A submenu has no command of its own and carries 0.
constexpr MenuItem Sub(std::u16string_view text, std::span<const MenuItem> items) {
    return {Kind::Submenu, 0, text, items};
}

// The key names after the tabs are only text; the keys are bound in kAccelerators and both places
// must be changed together. Ctrl+S there sends ID_FILE_SAVE, while the Save entry here sends
// ID_FILE_SAVE_ARCHIVE. The letters after & differ within the menu, which is why Save As uses A
// and Exit uses x.
constexpr MenuItem kFile[] = {
    Cmd(ID_FILE_NEW, u"&New\tCtrl+N"),
    Cmd(ID_FILE_OPEN, u"&Open...\tCtrl+O"),
    Cmd(ID_FILE_SAVE_ARCHIVE, u"&Save\tCtrl+S"),
    Cmd(ID_FILE_SAVE_ARCHIVE_AS, u"Save &As..."),
    Sep(),
    Cmd(ID_EDIT_NEW_FOLDER, u"New &Folder"),
    Sep(),
    Cmd(ID_FILE_EXTRACT, u"&Extract...\tCtrl+E"),
    Cmd(ID_FILE_TEST_ARCHIVE, u"&Test Archive"),
    Sep(),
    Cmd(ID_FILE_PROPERTIES, u"&Properties..."),
    Sep(),
    Cmd(ID_FILE_MRU_FILE1, u"Recent File"),
    Sep(),
    Cmd(ID_APP_EXIT, u"E&xit"),
};

// The level the selected files are packed at by the next save.
constexpr MenuItem kCompression[] = {
    Cmd(ID_COMPRESSION_STORE, u"&Store"), Cmd(ID_COMPRESSION_STORE + 1, u"&1 Fastest"),
    Cmd(ID_COMPRESSION_STORE + 2, u"&2"), Cmd(ID_COMPRESSION_STORE + 3, u"&3"),
    Cmd(ID_COMPRESSION_STORE + 4, u"&4"), Cmd(ID_COMPRESSION_STORE + 5, u"&5"),
    Cmd(ID_COMPRESSION_STORE + 6, u"&6"), Cmd(ID_COMPRESSION_STORE + 7, u"&7"),
    Cmd(ID_COMPRESSION_STORE + 8, u"&8"), Cmd(ID_COMPRESSION_9, u"&9 Smallest"),
};

// The Compression entries carry ID_COMPRESSION_STORE plus the level: level 5 is 32870 + 5 = 32875,
// which CompressionLevelOf turns back into 5. The list's item menu uses the same table, so a
// change to it shows in both.
constexpr MenuItem kEdit[] = {
    Cmd(ID_EDIT_UNDO, u"&Undo\tCtrl+Z"),
    Cmd(ID_EDIT_REDO, u"&Redo\tCtrl+Shift+Z"),
    Sep(),
    Cmd(ID_EDIT_CUT, u"Cu&t\tCtrl+X"),
    Cmd(ID_EDIT_COPY, u"&Copy\tCtrl+C"),
    Cmd(ID_EDIT_PASTE, u"&Paste\tCtrl+V"),
    Sep(),
    Cmd(ID_EDIT_RENAME, u"Rena&me"),
    Cmd(ID_EDIT_DELETE, u"&Delete"),
    Sep(),
    Sub(u"Compre&ssion", kCompression),
    Sep(),
    Cmd(ID_EDIT_SELECT_ALL, u"Select &All"),
    Cmd(ID_EDIT_FILTER, u"&Filter\tCtrl+F"),
};

// Used by both the View menu and the menu of the list's empty space. The order shown is not that
// of the ids (Type is 32780, Compressed 32779), so a command cannot be worked out from its
// position.
constexpr MenuItem kArrange[] = {
    Cmd(ID_ARRANGE_BY_NAME, u"&Name"),
    Cmd(ID_ARRANGE_BY_TYPE, u"&Type"),
    Cmd(ID_ARRANGE_BY_COMPRESSED, u"&Compressed"),
    Cmd(ID_ARRANGE_BY_UNCOMPRESSED, u"&Uncompressed"),
    Cmd(ID_ARRANGE_BY_RATIO, u"&Ratio"),
};

constexpr MenuItem kGoTo[] = {
    Cmd(ID_GO_BACK, u"&Back"),
    Cmd(ID_GO_FORWARD, u"&Forward"),
    Cmd(ID_GO_UP, u"&Up One Level"),
};

// The four view modes are written out here and again in kViewModes and kViewBar; a new mode has to
// be added to all three. Tiles and Icons use s and n because Toolbar has T and Arrange Icons by
// has I.
constexpr MenuItem kView[] = {
    Cmd(ID_VIEW_TOOLBAR, u"&Toolbar"),
    Cmd(ID_VIEW_STATUS_BAR, u"Status &Bar"),
    Sep(),
    Cmd(ID_VIEW_TILES, u"Tile&s"),
    Cmd(ID_VIEW_ICONS, u"Ico&ns"),
    Cmd(ID_VIEW_LIST, u"&List"),
    Cmd(ID_VIEW_DETAILS, u"&Details"),
    Sep(),
    Sub(u"Arrange &Icons by", kArrange),
    Sep(),
    Sub(u"G&o To", kGoTo),
    Cmd(ID_VIEW_REFRESH, u"&Refresh"),
};

constexpr MenuItem kHelp[] = {
    Cmd(ID_HELP_REGISTER_ASSOCIATIONS, u"&Register File Associations"),
    Sep(),
    Cmd(ID_APP_ABOUT, u"&About Boxmoor..."),
};

constexpr MenuItem kMain[] = {
    Sub(u"&File", kFile),
    Sub(u"&Edit", kEdit),
    Sub(u"&View", kView),
    Sub(u"&Help", kHelp),
};

// Properties uses r here, as Paste already has P; the File menu has no Paste and keeps P for it.
constexpr MenuItem kListItem[] = {
    Cmd(ID_ITEM_OPEN, u"&Open"),
    Sep(),
    Cmd(ID_EDIT_CUT, u"Cu&t"),
    Cmd(ID_EDIT_COPY, u"&Copy"),
    Cmd(ID_EDIT_PASTE, u"&Paste"),
    Sep(),
    Cmd(ID_FILE_EXTRACT, u"&Extract..."),
    Sep(),
    Cmd(ID_EDIT_DELETE, u"&Delete"),
    Cmd(ID_EDIT_RENAME, u"Rena&me"),
    Sep(),
    Sub(u"Compre&ssion", kCompression),
    Sep(),
    Cmd(ID_FILE_PROPERTIES, u"P&roperties"),
};

constexpr MenuItem kViewModes[] = {
    Cmd(ID_VIEW_TILES, u"Tile&s"),
    Cmd(ID_VIEW_ICONS, u"Ico&ns"),
    Cmd(ID_VIEW_LIST, u"&List"),
    Cmd(ID_VIEW_DETAILS, u"&Details"),
};

constexpr MenuItem kListSpace[] = {
    Sub(u"&View", kViewModes),
    Sep(),
    Sub(u"Arrange &Icons By", kArrange),
    Cmd(ID_VIEW_REFRESH, u"R&efresh"),
    Sep(),
    Cmd(ID_EDIT_NEW_FOLDER, u"New &Folder"),
    Sep(),
    Cmd(ID_EDIT_PASTE, u"&Paste"),
    Sep(),
    Cmd(ID_FILE_PROPERTIES, u"P&roperties"),
};

// The tree replaces the first entry by Expand or Collapse before it shows
// the menu; the rest are the tree's commands on the clicked folder.
constexpr MenuItem kTree[] = {
    Cmd(ID_TREE_EXPAND, u"Exp&and"),
    Sep(),
    Cmd(ID_EDIT_CUT, u"Cu&t"),
    Cmd(ID_EDIT_COPY, u"&Copy"),
    Cmd(ID_EDIT_PASTE, u"&Paste"),
    Sep(),
    Cmd(ID_FILE_EXTRACT, u"&Extract..."),
    Sep(),
    Cmd(ID_EDIT_NEW_FOLDER, u"New &Folder"),
    Cmd(ID_EDIT_DELETE, u"&Delete"),
    Cmd(ID_EDIT_RENAME, u"Rena&me"),
    Sep(),
    Cmd(ID_FILE_PROPERTIES, u"P&roperties"),
};

// Letters are given in upper case, which is also their virtual-key code. Some keys differ only in
// their modifiers, such as Ctrl+N (new archive) and Ctrl+Shift+N (new folder), so a lookup must
// compare the modifiers exactly. A command may have several keys, as Redo has Ctrl+Shift+Z and
// Ctrl+Y, but each combination appears once.
constexpr Accelerator kAccelerators[] = {
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},
    {kCtrl, 'X', ID_EDIT_CUT},
    {0, VK_DELETE, ID_EDIT_DELETE},
    // Shift+Delete deletes, as in the desktop's file managers (not Cut).
    {kShift, VK_DELETE, ID_EDIT_DELETE},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kShift, VK_INSERT, ID_EDIT_PASTE},
    {0, VK_F2, ID_EDIT_RENAME},
    {kCtrl, 'A', ID_EDIT_SELECT_ALL},
    {kCtrl, 'F', ID_EDIT_FILTER},
    {kCtrl, 'E', ID_FILE_EXTRACT},
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'S', ID_FILE_SAVE},
    {0, VK_F6, ID_NEXT_PANE},
    {kShift, VK_F6, ID_PREV_PANE},
    {0, VK_F5, ID_VIEW_REFRESH},
    {kAlt, VK_LEFT, ID_GO_BACK},
    {kAlt, VK_RIGHT, ID_GO_FORWARD},
    // The desktop's file-manager keys besides the table above.
    {kAlt, VK_UP, ID_GO_UP},
    {0, VK_BACK, ID_GO_UP},
    {kCtrl | kShift, 'N', ID_EDIT_NEW_FOLDER},
    {kAlt, VK_RETURN, ID_FILE_PROPERTIES},
    {kCtrl, 'Z', ID_EDIT_UNDO},
    {kCtrl | kShift, 'Z', ID_EDIT_REDO},
    {kCtrl, 'Y', ID_EDIT_REDO},
};

// The image is -1 because 0 is a real image number, used by Tiles in kViewBar.
constexpr ToolBarButton kSeparator = {0, -1};

constexpr ToolBarButton kStandardBar[] = {
    {ID_FILE_NEW, kImageNew},
    {ID_FILE_OPEN, kImageOpen},
    {ID_FILE_SAVE_ARCHIVE, kImageSave},
    kSeparator,
    {ID_FILE_EXTRACT, kImageExtract},
    kSeparator,
    {ID_EDIT_CUT, kImageCut},
    {ID_EDIT_COPY, kImageCopy},
    {ID_EDIT_PASTE, kImagePaste},
    kSeparator,
    {ID_GO_UP, kImageUp},
    kSeparator,
    {ID_EDIT_DELETE, kImageDelete},
    {ID_FILE_PROPERTIES, kImageProperties},
    kSeparator,
    // Its face follows the list's view mode; it also has a drop-down arrow.
    {ID_VIEW_CYCLE, kImageViewDetails},
};

constexpr ToolBarButton kViewBar[] = {
    {ID_VIEW_TILES, 0},
    {ID_VIEW_ICONS, 1},
    {ID_VIEW_LIST, 2},
    {ID_VIEW_DETAILS, 3},
};

} // namespace

// Each array converts to a span that takes its length from the array type, so a table can grow
// without a count to update.
std::span<const MenuItem> LoadMenu(MenuId id) {
    switch (id) {
    case MenuId::Main:
        return kMain;
    case MenuId::ListItem:
        return kListItem;
    case MenuId::ListSpace:
        return kListSpace;
    case MenuId::Tree:
        return kTree;
    case MenuId::ViewModes:
        return kViewModes;
    }
    // Reached only by a value outside the cases above; the caller then gets an empty menu.
    return {};
}

std::span<const Accelerator> MainAccelerators() {
    return kAccelerators;
}

std::span<const ToolBarButton> LoadToolBar(ToolBarId id) {
    switch (id) {
    case ToolBarId::Standard:
        return kStandardBar;
    case ToolBarId::View:
        return kViewBar;
    }
    return {};
}

} // namespace boxmoor::res
