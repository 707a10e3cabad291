/*
 * Checks the name filter in two ways: a table of filter, name and expected verdict, and pairs that
 * ask whether one filter narrows another. Text without wildcards may stand anywhere in a name,
 * while a filter with * or ? has to cover the whole name. Letter case is ignored in both.
 */
#include "views/NameFilter.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

struct MatchCase {
    const char* filter;
    const char* name;
    bool kept;
};

TEST(NameFilter, KeepsNamesThatContainTheTextOrMatchThePattern) {
    // In "*ure_0?.*" the ? takes the 7 of texture_07.dds, but texture_7.dds has no 0 to match. The
    // long run of a's without a b makes a matcher that tries every split do a great deal of work
    // before it can say no.
    constexpr MatchCase kCases[] = {
        {"", "anything.tga", true},
        {"tex", "Texture_01.TGA", true}, // letter case ignored
        {"TGA", "texture_01.tga", true},
        {"01.t", "texture_01.tga", true},
        {"wav", "texture_01.tga", false},
        {"texture_01.tga.", "texture_01.tga", false}, // longer than the name
        // Patterns cover the whole name.
        {"*.tga", "Texture_01.TGA", true},
        {"*.tga", "texture_01.tga.bak", false},
        {"tex*", "texture_01.tga", true},
        {"tex*", "old texture", false},
        {"*ure_0?.*", "texture_07.dds", true},
        {"*ure_0?.*", "texture_7.dds", false},
        {"?", "a", true},
        {"?", "", false},
        {"??", "a", false},
        {"*", "", true},
        {"**a**", "banana", true},
        {"a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*x*y*z", "axbyczxyz", true},
        {"é*", "École.txt", true}, // folding beyond ASCII as well
    };
    for (const MatchCase& c : kCases) {
        const NameFilter filter(QString::fromUtf8(c.filter));
        EXPECT_EQ(filter.Matches(QString::fromUtf8(c.name)), c.kept)
            << '"' << c.filter << "\" on \"" << c.name << '"';
    }
    EXPECT_TRUE(NameFilter().IsEmpty());
    EXPECT_FALSE(NameFilter(QStringLiteral("a")).IsEmpty());
}

TEST(NameFilter, OnlyALongerTextNarrowsAShorterOne) {
    const auto narrows = [](const char* narrower, const char* wider) {
        return NameFilter(QString::fromUtf8(narrower))
            .Narrows(NameFilter(QString::fromUtf8(wider)));
    };
    EXPECT_TRUE(narrows("tex", ""));
    EXPECT_TRUE(narrows("text", "tex"));
    EXPECT_TRUE(narrows("Text", "ex")); // contains it, in any letter case
    EXPECT_FALSE(narrows("te", "tex"));
    EXPECT_FALSE(narrows("tax", "tex"));
    // A pattern keeps names the text alone would not: it is tested afresh.
    EXPECT_FALSE(narrows("tex*", "tex"));
    // Containing the pattern's letters is not enough: "old texture" passes "texture" but fails
    // "tex*", which has to match from the start.
    EXPECT_FALSE(narrows("texture", "tex*"));
}

} // namespace
} // namespace boxmoor
