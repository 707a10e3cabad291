/*
 * Converts between a GUID and its 38-character registry form. Reading checks the length and
 * braces, gathers the 32 hex digits with the dashes left out, and fills the fields only once the
 * whole text has passed, so a refused text leaves the GUID zero. Writing walks the same fields in
 * the same order, so its result reads back as the same GUID.
 */
#include "script/GuidText.h"

#include <array>
#include <cstdint>
#include <optional>

namespace boxmoor::script {

namespace {

std::optional<std::uint8_t> HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return static_cast<std::uint8_t>(c - u'0');
    if (c >= u'a' && c <= u'f')
        return static_cast<std::uint8_t>(c - u'a' + 10);
    if (c >= u'A' && c <= u'F')
        return static_cast<std::uint8_t>(c - u'A' + 10);
    return std::nullopt;
}

// Positions count the opening brace: groups of 8, 4, 4 and 4 digits starting at 1 put the dashes
// at 9, 14, 19 and 24.
bool IsDashPlace(std::size_t pos) {
    return pos == 9 || pos == 14 || pos == 19 || pos == 24;
}

} // namespace

bool GuidFromRegistryText(std::u16string_view text, GUID& guid) {
    guid = GUID{};
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;

    std::array<std::uint8_t, 32> nibbles{};
    std::size_t count = 0;
    for (std::size_t pos = 1; pos + 1 < text.size(); ++pos) {
        if (IsDashPlace(pos)) {
            if (text[pos] != u'-')
                return false;
            continue;
        }
        const auto digit = HexDigit(text[pos]);
        if (!digit)
            return false;
        // Positions 1 to 36 less the four dashes leave exactly 32 digits, so count cannot run past
        // the array.
        nibbles[count++] = *digit;
    }

    // The first digit is the most significant: '8', '9', 'A', 'B' give 0x89AB.
    const auto take = [&nibbles](std::size_t first, std::size_t digits) {
        std::uint32_t value = 0;
        for (std::size_t i = first; i < first + digits; ++i)
            value = (value << 4) | nibbles[i];
        return value;
    };
    guid.Data1 = take(0, 8);
    guid.Data2 = static_cast<std::uint16_t>(take(8, 4));
    guid.Data3 = static_cast<std::uint16_t>(take(12, 4));
    // Data4 starts at digit 16, two digits a byte, so byte 2 comes from digits 20 and 21.
    for (std::size_t i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<std::uint8_t>(take(16 + 2 * i, 2));
    return true;
}

std::u16string GuidToRegistryText(const GUID& guid) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text = u"{";
    const auto put = [&text](std::uint32_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text += kHex[(value >> (4 * i)) & 0xF];
    };
    put(guid.Data1, 8);
    text += u'-';
    put(guid.Data2, 4);
    text += u'-';
    put(guid.Data3, 4);
    // The dashes before bytes 0 and 2 split Data4 into groups of 4 and 12 digits.
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 0 || i == 2)
            text += u'-';
        put(guid.Data4[i], 2);
    }
    return text + u'}';
}

} // namespace boxmoor::script
