#pragma once

#include <string>
#include <string_view>

namespace boxmoor::script {

// Names, keys, folder entries and extensions of scripts compare without
// regard to the case of the ASCII letters only, as the C locale does; other
// characters compare exactly.
constexpr char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

constexpr bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

constexpr bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The white space the C library skips and trims.
constexpr bool IsCSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

inline std::u16string ToLowerAscii(std::u16string_view text) {
    std::u16string lowered(text);
    for (char16_t& c : lowered)
        c = FoldAscii(c);
    return lowered;
}

} // namespace boxmoor::script
