/*
 * Expands the same .def list that builds StringId, so an id is its text's index in the table.
 */
#include "resources/Strings.h"

#include <array>

namespace boxmoor::res {
namespace {

constexpr std::array<std::u16string_view, static_cast<std::size_t>(StringId::Count)> kTexts = {
#define BOXMOOR_STRING(name, text) std::u16string_view(text),
#include "strings/All.def"
#undef BOXMOOR_STRING
};

} // namespace

std::u16string_view LoadString(StringId id) {
    // A negative id turns into a huge index and fails the bound check.
    const auto index = static_cast<std::size_t>(id);
    return index < kTexts.size() ? kTexts[index] : std::u16string_view();
}

} // namespace boxmoor::res
