/*
 * Checks two pairs of conversions between byte strings and UTF-16: AnsiToWide with WideToAnsi,
 * which follow the Windows-1252 table, and NativeToWide with WideToNative, which carry UTF-8
 * paths. The first pair may lose characters on the way to bytes, while the second must return even
 * malformed input unchanged. No state is shared, so the tests can run in any order.
 */
#include "engine/TextCodec.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

TEST(TextCodec, Windows1252CoversEveryByteBothWays) {
    for (int b = 0; b < 256; ++b) {
        const std::string ansi(1, static_cast<char>(b));
        const std::u16string wide = AnsiToWide(ansi);
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_EQ(WideToAnsi(wide), ansi) << b;
    }
}

TEST(TextCodec, AnsiTableValues) {
    struct Case {
        unsigned char byte;
        char16_t wide;
    };
    // Windows-1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D; they map to the
    // control code of the same number, which keeps the round trip over all 256 bytes lossless.
    const Case cases[] = {{0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'},
                          {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'},
                          {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xE9, u'\u00E9'},
                          {0x96, u'\u2013'}};
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToWide(std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.wide))
            << int{c.byte};
}

TEST(TextCodec, CharactersOutsideTheTableBecomeQuestionMarks) {
    EXPECT_EQ(WideToAnsi(u"a\u0100b"), "a?b");
    EXPECT_EQ(WideToAnsi(u"\U0001F600"), "?"); // one character, a surrogate pair
    EXPECT_EQ(WideToAnsi(u"\xD800x"), "?x");
}

TEST(TextCodec, NativePathsSurviveTheRoundTrip) {
    // The last three samples are not valid UTF-8, yet must come back byte for byte.
    const std::string samples[] = {
        "plain/ascii",       "caf\xC3\xA9",       "\xF0\x9F\x98\x80 emoji",
        "bad\xFF\xFE bytes", "\xC0\x80 overlong", "\xED\xA0\x80 surrogate"};
    for (const std::string& s : samples)
        EXPECT_EQ(WideToNative(NativeToWide(s)), s);
    EXPECT_EQ(NativeToWide("caf\xC3\xA9"), u"caf\u00E9");
    EXPECT_EQ(WideToNative(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

} // namespace
} // namespace boxmoor
