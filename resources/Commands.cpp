/*
 * Finds the help text of a command and splits it into its status-bar and tool-tip parts.
 * StatusPrompt and ToolTip both start from CommandPrompt, which searches the id table and loads
 * the string it names, then cut at the first line feed. Nothing is copied or cached here: the
 * results are views into the text that LoadString returns.
 */
#include "resources/Commands.h"

#include "resources/Strings.h"

#include <utility>

namespace boxmoor::res {
namespace {

// Rows may stand in any order, but each id should occur once, because the search stops at the
// first match. A command missing here simply has no prompt. Levels 1 to 8 are written as offsets
// since the enum names only the two ends: ID_COMPRESSION_STORE + 3 is 32873, level 3. The two save
// ids, 129 and 57603, need a row each, and of the recent files only the first id has one.
constexpr std::pair<int, StringId> kPrompts[] = {
    {ID_FILE_SAVE_ARCHIVE, StringId::IDS_PROMPT_FILE_SAVE_ARCHIVE},
    {ID_FILE_SAVE_ARCHIVE_AS, StringId::IDS_PROMPT_FILE_SAVE_ARCHIVE_AS},
    {ID_TREE_EXPAND, StringId::IDS_PROMPT_TREE_EXPAND},
    {ID_VIEW_TILES, StringId::IDS_PROMPT_VIEW_TILES},
    {ID_VIEW_ICONS, StringId::IDS_PROMPT_VIEW_ICONS},
    {ID_VIEW_LIST, StringId::IDS_PROMPT_VIEW_LIST},
    {ID_VIEW_DETAILS, StringId::IDS_PROMPT_VIEW_DETAILS},
    {ID_ARRANGE_BY_NAME, StringId::IDS_PROMPT_ARRANGE_BY_NAME},
    {ID_ARRANGE_BY_COMPRESSED, StringId::IDS_PROMPT_ARRANGE_BY_COMPRESSED},
    {ID_ARRANGE_BY_TYPE, StringId::IDS_PROMPT_ARRANGE_BY_TYPE},
    {ID_ARRANGE_BY_UNCOMPRESSED, StringId::IDS_PROMPT_ARRANGE_BY_UNCOMPRESSED},
    {ID_ARRANGE_BY_RATIO, StringId::IDS_PROMPT_ARRANGE_BY_RATIO},
    {ID_VIEW_CYCLE, StringId::IDS_PROMPT_VIEW_CYCLE},
    {ID_HELP_REGISTER_ASSOCIATIONS, StringId::IDS_PROMPT_HELP_REGISTER_ASSOCIATIONS},
    {ID_FILE_TEST_ARCHIVE, StringId::IDS_PROMPT_FILE_TEST_ARCHIVE},
    {ID_COMPRESSION_STORE, StringId::IDS_PROMPT_COMPRESSION_STORE},
    {ID_COMPRESSION_STORE + 1, StringId::IDS_PROMPT_COMPRESSION_1},
    {ID_COMPRESSION_STORE + 2, StringId::IDS_PROMPT_COMPRESSION_2},
    {ID_COMPRESSION_STORE + 3, StringId::IDS_PROMPT_COMPRESSION_3},
    {ID_COMPRESSION_STORE + 4, StringId::IDS_PROMPT_COMPRESSION_4},
    {ID_COMPRESSION_STORE + 5, StringId::IDS_PROMPT_COMPRESSION_5},
    {ID_COMPRESSION_STORE + 6, StringId::IDS_PROMPT_COMPRESSION_6},
    {ID_COMPRESSION_STORE + 7, StringId::IDS_PROMPT_COMPRESSION_7},
    {ID_COMPRESSION_STORE + 8, StringId::IDS_PROMPT_COMPRESSION_8},
    {ID_COMPRESSION_9, StringId::IDS_PROMPT_COMPRESSION_9},
    {ID_EDIT_FILTER, StringId::IDS_PROMPT_EDIT_FILTER},
    {ID_VIEW_REFRESH, StringId::IDS_PROMPT_VIEW_REFRESH},
    {ID_FILE_EXTRACT, StringId::IDS_PROMPT_FILE_EXTRACT},
    {ID_ITEM_OPEN, StringId::IDS_PROMPT_ITEM_OPEN},
    {ID_TREE_COLLAPSE, StringId::IDS_PROMPT_TREE_COLLAPSE},
    {ID_EDIT_DELETE, StringId::IDS_PROMPT_EDIT_DELETE},
    {ID_EDIT_RENAME, StringId::IDS_PROMPT_EDIT_RENAME},
    {ID_EDIT_SELECT_ALL, StringId::IDS_PROMPT_EDIT_SELECT_ALL},
    {ID_FILE_PROPERTIES, StringId::IDS_PROMPT_FILE_PROPERTIES},
    {ID_EDIT_NEW_FOLDER, StringId::IDS_PROMPT_EDIT_NEW_FOLDER},
    {ID_GO_UP, StringId::IDS_PROMPT_GO_UP},
    {ID_GO_BACK, StringId::IDS_PROMPT_GO_BACK},
    {ID_GO_FORWARD, StringId::IDS_PROMPT_GO_FORWARD},
    {ID_FILE_NEW, StringId::IDS_PROMPT_FILE_NEW},
    {ID_FILE_OPEN, StringId::IDS_PROMPT_FILE_OPEN},
    {ID_FILE_SAVE, StringId::IDS_PROMPT_FILE_SAVE},
    {ID_FILE_MRU_FILE1, StringId::IDS_PROMPT_FILE_MRU},
    {ID_EDIT_COPY, StringId::IDS_PROMPT_EDIT_COPY},
    {ID_EDIT_CUT, StringId::IDS_PROMPT_EDIT_CUT},
    {ID_EDIT_PASTE, StringId::IDS_PROMPT_EDIT_PASTE},
    {ID_EDIT_UNDO, StringId::IDS_PROMPT_EDIT_UNDO},
    {ID_EDIT_REDO, StringId::IDS_PROMPT_EDIT_REDO},
    {ID_APP_ABOUT, StringId::IDS_PROMPT_APP_ABOUT},
    {ID_APP_EXIT, StringId::IDS_PROMPT_APP_EXIT},
    {ID_NEXT_PANE, StringId::IDS_PROMPT_NEXT_PANE},
    {ID_PREV_PANE, StringId::IDS_PROMPT_PREV_PANE},
    {ID_VIEW_TOOLBAR, StringId::IDS_PROMPT_VIEW_TOOLBAR},
    {ID_VIEW_STATUS_BAR, StringId::IDS_PROMPT_VIEW_STATUS_BAR},
};

} // namespace

std::u16string_view CommandPrompt(int command) {
    for (const auto& [id, text] : kPrompts)
        if (id == command)
            return LoadString(text);
    // An empty view is a normal answer, and both functions below pass it on as empty.
    return {};
}

std::u16string_view StatusPrompt(int command) {
    const std::u16string_view prompt = CommandPrompt(command);
    // Without a line feed find gives npos, which substr takes as "to the end", so the whole prompt
    // is the status text. With "Open a file\nOpen" the feed is at 11 and the first 11 characters
    // remain.
    return prompt.substr(0, prompt.find(u'\n'));
}

std::u16string_view ToolTip(int command) {
    const std::u16string_view prompt = CommandPrompt(command);
    const std::size_t lineFeed = prompt.find(u'\n');
    // The npos case needs its own branch: npos + 1 wraps to 0 and would return the whole prompt as
    // the tip. In "Open a file\nOpen" the tip starts at 12; a feed at the very end gives an empty
    // tip, as substr allows a start equal to the size.
    return lineFeed == std::u16string_view::npos ? std::u16string_view()
                                                 : prompt.substr(lineFeed + 1);
}

} // namespace boxmoor::res
