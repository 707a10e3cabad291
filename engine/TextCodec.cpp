/*
 * Converts text between UTF-16 and two 8-bit forms: Windows-1252 for names in archives and UTF-8
 * for disk paths. Each of the four conversions first copies the leading ASCII run unchanged, then
 * handles the rest character by character from where that run ended. NativeToWide and WideToNative
 * must agree on how invalid bytes are escaped, or a path would not come back as the same bytes.
 */
#include "engine/TextCodec.h"

#include <array>
#include <cstdint>

namespace boxmoor {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1
// controls of the same value and back.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Looks the character up by value and derives the byte from its index: the euro sign U+20AC sits
// at index 0 and gives 0x80. U+0080 itself is in neither the direct ranges nor the table, so it
// becomes '?'.
char AnsiByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Puts the top bits in the lead byte and six bits in each byte after it: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at the start of bytes, and its code
// point; 0 when the bytes there are not a valid, shortest-form sequence.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& cp) {
    // The caller must pass at least one byte, and may use cp only when the result is not 0.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1Fu;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0Fu;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // For C3 A9, cp starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // C0 80 decodes to 0, below the two-byte minimum, and is refused. Refusing encoded surrogates
    // as well keeps them from being confused with the escapes NativeToWide makes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// The length of the leading run of ASCII characters, which every table here
// maps one to one.
template <typename Char> std::size_t AsciiPrefix(std::basic_string_view<Char> text) {
    std::size_t n = 0;
    // A negative char converts to a huge unsigned value, so bytes from 0x80 up end the run whether
    // char is signed or not.
    while (n < text.size() && static_cast<std::uint32_t>(text[n]) < 0x80)
        ++n;
    return n;
}

template <typename Out, typename In> Out CopyAscii(In text, std::size_t count) {
    Out out(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<typename Out::value_type>(text[i]);
    return out;
}

} // namespace

std::string WideToAnsi(std::u16string_view wide) {
    std::string out = CopyAscii<std::string>(wide, AsciiPrefix(wide));
    for (std::size_t i = out.size(); i < wide.size(); ++i) {
        // A surrogate pair is one character, and the table holds none.
        if (IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]))
            ++i;
        // For a pair, i now points at the low half, which the table lacks, so the whole pair
        // yields a single '?'.
        out += AnsiByteOf(wide[i]);
    }
    return out;
}

std::u16string AnsiToWide(std::string_view ansi) {
    std::u16string out = CopyAscii<std::u16string>(ansi, AsciiPrefix(ansi));
    for (std::size_t i = out.size(); i < ansi.size(); ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        out += (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80u] : static_cast<char16_t>(b);
    }
    return out;
}

std::string WideToNative(std::u16string_view wide) {
    std::string out = CopyAscii<std::string>(wide, AsciiPrefix(wide));
    for (std::size_t i = out.size(); i < wide.size(); ++i) {
        const char16_t c = wide[i];
        // The pair is taken whole, so that a low half in DC80..DCFF is not mistaken for an escaped
        // byte. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (wide[i + 1] - 0xDC00u));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00); // an escaped raw byte
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string NativeToWide(std::string_view native) {
    std::u16string out = CopyAscii<std::u16string>(native, AsciiPrefix(native));
    native.remove_prefix(out.size());
    while (!native.empty()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(native, cp);
        if (length == 0) {
            // Escapes one byte and resumes at the next: E2 41 gives U+DCE2 and then 'A'. The byte
            // here is at least 0x80, since lower ones always decode.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(native[0]));
            native.remove_prefix(1);
            continue;
        }
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        native.remove_prefix(length);
    }
    return out;
}

} // namespace boxmoor
