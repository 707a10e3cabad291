/*
 * Pins down how an extension gets its type name and how the text of a file filter is built from
 * its table, including extensions and indexes that have no entry.
 */
#include "resources/FileTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace boxmoor::res {
namespace {

// Cuts each UTF-16 unit to a char, which is exact for the ASCII texts here and makes failures
// readable.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The whole extension must match, without its dot: "Texture00" is just the beginning of known ones
// and gets an empty name.
TEST(GameTypeName, NamesTheGamesOwnExtensionsByTheMostSpecificEntry) {
    struct Case {
        std::u16string_view extension;
        const char* name;
    };
    const Case cases[] = {
        {u"Texture00c", "VORN Texture Resource File"},
        {u"texture00A", "VORN Texture Resource File"}, // any letter case
        {u"World00c", "VORN Compressed World File"},   // not the entry for both kinds
        {u"World00p", "VORN Packed World File"},
        {u"fx", "VORN Shader File"},
        {u"fxh", "VORN Shader File"},
        {u"wav", "VORN Sound File"},
        {u"Strdb00l", "Phrasebox Packed File"},
        {u"Arch00", "Archive File"},
        {u"Arch00s", "Archive Script File"},
        {u"xwb", "VORN XAct Sound Resource File"},
        {u"txt", ""},
        {u"", ""},
        {u"Texture00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(GameTypeName(c.extension)), c.name) << Narrow(std::u16string(c.extension));
}

TEST(FileTypeEntryText, FillsTheInsertsAndHasNothingOutsideTheTable) {
    EXPECT_EQ(Narrow(FileTypeEntryText(33)), "Archive Files (*.Arch00)|*.Arch00|");
    EXPECT_EQ(Narrow(FileTypeEntryText(1)),
              "VORN World Files (*.World00c;*.World00a)|*.World00c;*.World00a|");
    // Compares 21 characters of description with its bar and 10 of the first pattern, leaving the
    // rest of the list open.
    EXPECT_EQ(Narrow(FileTypeEntryText(25)).substr(0, 31), "All Supported Files |*.Model00a");
    EXPECT_TRUE(FileTypeEntryText(-1).empty());
    EXPECT_TRUE(FileTypeEntryText(kFileTypeCount).empty());
}

} // namespace
} // namespace boxmoor::res
