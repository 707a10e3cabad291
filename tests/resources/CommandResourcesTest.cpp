/*
 * Checks the tables of menus, tool bars, keys and prompts against each other. The helpers gather
 * the commands a user can reach into one list, and a test then asks for a status prompt for each
 * of them. The other tests pin single entries whose text, position or order in a table matters.
 */
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Menus.h"

#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace boxmoor::res {
namespace {

// Walks depth first and appends, so several menus can be gathered in one vector. It descends into
// each item's children whatever its kind; an empty list ends the recursion.
void CollectCommands(std::span<const MenuItem> items, std::vector<int>& commands) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command)
            commands.push_back(item.command);
        CollectCommands(item.items, commands);
    }
}

// A command offered in several places appears several times, which merely repeats its check. The
// menus and bars are listed by hand, so a new one is covered only once it is added here.
std::vector<int> EveryShownCommand() {
    std::vector<int> commands;
    for (MenuId menu :
         {MenuId::Main, MenuId::ListItem, MenuId::ListSpace, MenuId::Tree, MenuId::ViewModes})
        CollectCommands(LoadMenu(menu), commands);
    // A button with command 0 has nothing to look up a prompt for and is skipped.
    for (ToolBarId bar : {ToolBarId::Standard, ToolBarId::View})
        for (const ToolBarButton& button : LoadToolBar(bar))
            if (button.command != 0)
                commands.push_back(button.command);
    for (const Accelerator& accelerator : MainAccelerators())
        commands.push_back(accelerator.command);
    return commands;
}

// One string holds both texts, split at the newline. Without a newline it is all status prompt and
// the tool tip is empty; an unknown id gives empty text.
TEST(CommandPrompts, SplitIntoStatusPromptAndToolTip) {
    EXPECT_EQ(ToQString(StatusPrompt(ID_FILE_EXTRACT)),
              QStringLiteral("Extract the selected items to disk."));
    EXPECT_EQ(ToQString(ToolTip(ID_FILE_EXTRACT)), QStringLiteral("Extract To"));
    EXPECT_EQ(
        ToQString(CommandPrompt(ID_HELP_REGISTER_ASSOCIATIONS)),
        QStringLiteral(
            "Associate Boxmoor with Boxmoor archive and script files\nRegister File Associations"));
    // A prompt without a tool tip, and an id without a prompt.
    EXPECT_EQ(ToQString(StatusPrompt(ID_FILE_MRU_FILE1)), QStringLiteral("Open this archive"));
    EXPECT_TRUE(ToolTip(ID_FILE_MRU_FILE1).empty());
    EXPECT_TRUE(CommandPrompt(12345).empty());
    EXPECT_TRUE(StatusPrompt(12345).empty());
}

TEST(CommandPrompts, EveryCommandOfMenusBarsAndKeysHasOne) {
    for (int command : EveryShownCommand())
        EXPECT_FALSE(StatusPrompt(command).empty()) << command;
}

TEST(Menus, SaveItemIsTheFramesSaveWhileCtrlSSavesTheDocument) {
    // The entries are taken by position, so inserting something above the save item breaks this
    // test.
    const MenuItem& file = LoadMenu(MenuId::Main)[0];
    ASSERT_EQ(file.kind, MenuItem::Kind::Submenu);
    EXPECT_EQ(file.items[2].command, ID_FILE_SAVE_ARCHIVE);
    // Without the flag, a table lacking Ctrl+S would pass, as the check in the loop would not run.
    bool ctrlS = false;
    for (const Accelerator& accelerator : MainAccelerators())
        if (accelerator.modifiers == kCtrl && accelerator.key == 'S') {
            ctrlS = true;
            EXPECT_EQ(accelerator.command, ID_FILE_SAVE);
        }
    EXPECT_TRUE(ctrlS);
}

TEST(Accelerators, NoKeyIsBoundTwiceAndCopyComesBeforeCtrlInsert) {
    // Modifiers and key count together, so the same key may appear again with other modifiers.
    std::set<std::pair<int, int>> keys;
    for (const Accelerator& accelerator : MainAccelerators())
        EXPECT_TRUE(keys.insert({accelerator.modifiers, accelerator.key}).second)
            << accelerator.modifiers << '+' << accelerator.key;
    // Table order matters here: the first entry for the copy command must be the one with C.
    const Accelerator* firstCopy = nullptr;
    for (const Accelerator& accelerator : MainAccelerators())
        if (accelerator.command == ID_EDIT_COPY && !firstCopy)
            firstCopy = &accelerator;
    ASSERT_NE(firstCopy, nullptr);
    EXPECT_EQ(firstCopy->key, 'C');
}

} // namespace
} // namespace boxmoor::res
