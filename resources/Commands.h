#pragma once

#include <string_view>

namespace boxmoor::res {

// Command ids shared by the menus, the accelerators, the tool bars and the
// command route. The framework-style ids (57600 and up, 59392 and up) keep
// their numbers so that settings and peers see the same values.
enum CommandId : int {
    ID_FILE_SAVE_ARCHIVE = 129, // the frame's Save (enabled only when modified)
    ID_FILE_SAVE_ARCHIVE_AS = 130,
    ID_TREE_EXPAND = 131,
    ID_VIEW_TILES = 32772,
    ID_VIEW_ICONS = 32773,
    ID_VIEW_REFRESH = 32777,
    ID_ARRANGE_BY_NAME = 32778,
    ID_ARRANGE_BY_COMPRESSED = 32779,
    ID_ARRANGE_BY_TYPE = 32780,
    ID_ARRANGE_BY_UNCOMPRESSED = 32781,
    ID_ARRANGE_BY_RATIO = 32782,
    ID_FILE_EXTRACT = 32783,
    ID_ITEM_OPEN = 32798,
    ID_TREE_COLLAPSE = 32804,
    ID_EDIT_DELETE = 32811,
    ID_EDIT_RENAME = 32812,
    ID_EDIT_SELECT_ALL = 32816,
    ID_FILE_PROPERTIES = 32819,
    ID_EDIT_NEW_FOLDER = 32824,
    ID_GO_UP = 32825,
    ID_GO_BACK = 32830,
    ID_GO_FORWARD = 32831,
    ID_VIEW_CYCLE = 32835,
    ID_HELP_REGISTER_ASSOCIATIONS = 32841,
    ID_FILE_TEST_ARCHIVE = 32860, // test the saved archive file
    // The Compression submenu: the level the selected files get, Store (0)
    // to 9, one id per level in order.
    ID_COMPRESSION_STORE = 32870,
    ID_COMPRESSION_9 = 32879,
    ID_EDIT_FILTER = 32880, // narrow the list to the names that match a text
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,      // save the document: what Ctrl+S sends
    ID_FILE_MRU_FILE1 = 57616, // the recent-file list's place in the File menu
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643, // their texts name the step they take back or do again
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_LIST = 59410,
    ID_VIEW_DETAILS = 59411,
};

// The level a Compression command sets; -1 for another command.
constexpr int CompressionLevelOf(int command) {
    return command >= ID_COMPRESSION_STORE && command <= ID_COMPRESSION_9
               ? command - ID_COMPRESSION_STORE
               : -1;
}

// The status bar's two size panes, after the stretching prompt pane.
enum StatusPaneId : int {
    ID_PANE_UNCOMPRESSED = 133,
    ID_PANE_COMPRESSED = 132,
};

// A command's prompt: the status-bar text, a line feed, the tool tip.
// Empty for an id without one.
std::u16string_view CommandPrompt(int command);
// The part before the line feed.
std::u16string_view StatusPrompt(int command);
// The part after the line feed; empty when there is none.
std::u16string_view ToolTip(int command);

} // namespace boxmoor::res
