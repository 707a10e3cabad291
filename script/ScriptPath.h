#pragma once

#include <string>
#include <string_view>

namespace boxmoor::script {

// Scripts written on Windows use '\'; both kinds separate disk paths here.
constexpr bool IsPathSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The path up to and including its last separator of either kind; empty when
// it has none.
std::u16string FolderOf(std::u16string_view path);

// The path with native separators, empty components dropped and "." and
// ".." resolved without touching the disk; a ".." with nothing before it
// goes away. The last component (a file name) is kept as written, so a path
// that ends in a separator names a folder and keeps that separator.
std::u16string NormalisePath(std::u16string_view path);

} // namespace boxmoor::script
