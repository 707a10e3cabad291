#pragma once

#include <string_view>

namespace boxmoor::res {

// The program's string table. Each area of the program keeps its entries in
// its own strings/*.def file as BOXMOOR_STRING(Name, u"text") lines; texts
// are the exact user-visible wording (double spaces after full stops kept).
enum class StringId : int {
#define BOXMOOR_STRING(name, text) name,
#include "strings/All.def"
#undef BOXMOOR_STRING
    Count
};

// The text of an entry; empty for an id outside the table.
std::u16string_view LoadString(StringId id);

} // namespace boxmoor::res
