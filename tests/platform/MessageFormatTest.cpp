/*
 * Runs FormatMessageText over a table of patterns, each with its inserts and the exact text
 * expected back. The patterns use the Windows FormatMessage syntax, in which %1!s! names an insert
 * and its format, %n is a line break and %0 ends the text. One test body serves the whole table,
 * so a new rule needs only a new row.
 */
#include "platform/MessageFormat.h"

#include "platform/QtText.h"

#include <gtest/gtest.h>

#include <vector>

namespace boxmoor {
namespace {

struct FormatCase {
    const char16_t* pattern;
    // Counted from 1 in the pattern: with "one" and "two" here, %2!s! gives "two". An entry is a
    // text or a number, and one under the wrong kind of format still prints: 42 under !s! gives
    // "42".
    std::vector<MessageInsert> inserts;
    const char16_t* expected;
};

class MessageFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MessageFormatTest, FillsInsertsAndKeepsTheRest) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatMessageText(QStringView(c.pattern), c.inserts), ToQString(c.expected));
}

// No name generator is passed, so gtest numbers the cases by position, and a row added in the
// middle renumbers those after it. In the %10 row both digits belong to the insert number, so the
// result is not "first0".
INSTANTIATE_TEST_SUITE_P(
    Patterns, MessageFormatTest,
    ::testing::Values(
        // Double spaces, line breaks and the space after the insert stay.
        FormatCase{u"Failed to locate or create the following folder that was specified for "
                   u"decompression:\n\n%1!s! ",
                   {QStringLiteral("/tmp/out")},
                   u"Failed to locate or create the following folder that was specified for "
                   u"decompression:\n\n/tmp/out "},
        FormatCase{u"Failed to load.  The file may be corrupt.\n\n%1!s!",
                   {QStringLiteral("a.Arch00")},
                   u"Failed to load.  The file may be corrupt.\n\na.Arch00"},
        FormatCase{u"only scripts version %1!d!.", {2}, u"only scripts version 2."},
        FormatCase{u"%1!d! and %1!d!", {-7}, u"-7 and -7"},
        FormatCase{
            u"%2!s!, then %1!s!", {QStringLiteral("one"), QStringLiteral("two")}, u"two, then one"},
        FormatCase{u"%1 without a format", {QStringLiteral("text")}, u"text without a format"},
        FormatCase{u"hex %1!x!, unsigned %1!u!", {255}, u"hex ff, unsigned 255"},
        // An inserted text is not scanned again.
        FormatCase{u"path: %1!s!", {QStringLiteral("/a/100%2!s!%%")}, u"path: /a/100%2!s!%%"},
        FormatCase{u"100%% done%n%tnext%bword", {}, u"100% done\n\tnext word"},
        FormatCase{u"kept%0 cut here", {}, u"kept"}, FormatCase{u"%! and %.", {}, u"! and ."},
        // Missing inserts and odd escapes stay visible instead of vanishing.
        FormatCase{u"one %1!s! two %2!s!", {QStringLiteral("x")}, u"one x two %2!s!"},
        FormatCase{u"%10 is the tenth", {QStringLiteral("first")}, u"%10 is the tenth"},
        FormatCase{u"%q stays, so does a lone %", {}, u"%q stays, so does a lone %"},
        FormatCase{u"%1!s unclosed", {QStringLiteral("x")}, u"x!s unclosed"},
        // A number where a text was asked for, and the other way round.
        FormatCase{u"%1!s! / %2!d!", {42, QStringLiteral("text")}, u"42 / text"}));

} // namespace
} // namespace boxmoor
