/*
 * Orders names by their bytes with ASCII case ignored, folding only where two bytes differ.
 */
#include "engine/NameOrder.h"

#include <algorithm>

namespace boxmoor {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue; // the common case, and equal bytes fold alike
        // Unsigned, so that bytes from 0x80 up sort after ASCII.
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One name begins the other here: "ab" sorts before "ABc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace boxmoor
