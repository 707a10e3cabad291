/*
 * Splits and tidies disk paths purely as text. Both public functions cut the path at its last
 * separator; normalising then resolves the folder part component by component and joins it again
 * with '/', so "a\.\b\..\c.txt" becomes "a/c.txt".
 */
#include "script/ScriptPath.h"

#include <algorithm>
#include <vector>

namespace boxmoor::script {

namespace {

// The distance back to rend is one more than the index: in "a/b" it is 2, giving 1.
std::size_t LastSeparator(std::u16string_view path) {
    const auto found = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    return found == path.rend() ? std::u16string_view::npos
                                : static_cast<std::size_t>(path.rend() - found) - 1;
}

std::vector<std::u16string_view> ResolvedComponents(std::u16string_view folderPart) {
    std::vector<std::u16string_view> kept;
    std::size_t start = 0;
    // Equality is let in so that an empty last component still ends the loop; start then passes
    // the size.
    while (start <= folderPart.size()) {
        const auto next = std::find_if(folderPart.begin() + static_cast<std::ptrdiff_t>(start),
                                       folderPart.end(), IsPathSeparator);
        const auto end = static_cast<std::size_t>(next - folderPart.begin());
        const std::u16string_view component = folderPart.substr(start, end - start);
        if (component == u"..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (!component.empty() && component != u".") {
            kept.push_back(component);
        }
        start = end + 1;
    }
    return kept;
}

} // namespace

std::u16string FolderOf(std::u16string_view path) {
    const std::size_t last = LastSeparator(path);
    return std::u16string(last == std::u16string_view::npos ? std::u16string_view{}
                                                            : path.substr(0, last + 1));
}

std::u16string NormalisePath(std::u16string_view path) {
    const std::size_t last = LastSeparator(path);
    const std::u16string_view folderPart =
        last == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, last);
    const std::u16string_view fileName =
        last == std::u16string_view::npos ? path : path.substr(last + 1);

    std::u16string result;
    // Splitting drops the empty component before a leading separator, so the root mark has to be
    // put back here.
    if (!path.empty() && IsPathSeparator(path.front()))
        result += u'/';
    for (const std::u16string_view component : ResolvedComponents(folderPart)) {
        result += component;
        result += u'/';
    }
    // The file name skips the resolving above, so "a/.." keeps its "..".
    result += fileName;
    return result;
}

} // namespace boxmoor::script
