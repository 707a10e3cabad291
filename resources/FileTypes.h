#pragma once

#include <string>
#include <string_view>

namespace boxmoor::res {

// The numbered table of the game's file types that the file dialogs build
// their filters from: each entry is "description|patterns|".
inline constexpr int kFileTypeCount = 43;

// The entry's text with its inserts filled; empty for a number without one.
std::u16string FileTypeEntryText(int entry);

// The type name of a file with the extension (any letter case) when the
// table describes it: the description of the most specific entry (the one
// naming the fewest extensions, the first of equals), for one file
// ("VORN Texture Resource File"). Empty for any other extension.
std::u16string GameTypeName(std::u16string_view extension);

} // namespace boxmoor::res
