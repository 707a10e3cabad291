/*
 * Compares the freedesktop entry text built for a program with exact expected text. A table feeds
 * command lines to DesktopExecValue and checks quoting, percent escaping and refusal. The later
 * tests build a program description through one helper, vary its verbs, and check how "open" fills
 * the main group while another verb becomes an action group. An empty optional means that no entry
 * can be written, so tests that look inside the text first assert that it is there.
 */
#include "platform/DesktopEntryText.h"

#include "tests/platform/QtPrinters.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

struct ExecCase {
    const char* name;
    QStringList command;
    // An empty optional expects refusal: no Exec value can carry the command.
    std::optional<QString> exec; // as the entry file holds it
};

class DesktopExecValueTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecValueTest, QuotesWhatNeedsItAndNothingElse) {
    EXPECT_EQ(DesktopExecValue(GetParam().command), GetParam().exec);
}

// The marker for "the file goes here". It comes out as the bare field code %f, whereas a percent
// sign in an ordinary argument is doubled, so "--file=%1" becomes "--file=%%1".
const QString kFile = kFileArgument.toString();

// Escaping runs in two steps. In ShellCharacters the path's "$" becomes "\$" by quoting and "\\$"
// by string escaping, and its single backslash becomes two and then four. The C++ literals double
// each of these once more. An empty argument still needs a pair of quotes, or it would vanish from
// the command. A line break, a tab, a lone surrogate or an empty command gives no value.
INSTANTIATE_TEST_SUITE_P(
    Commands, DesktopExecValueTest,
    ::testing::Values(
        ExecCase{"PlainPath",
                 {QStringLiteral("/usr/bin/boxmoor"), kFile},
                 QStringLiteral("/usr/bin/boxmoor %f")},
        ExecCase{"SpaceAndSwitch",
                 {QStringLiteral("/opt/my apps/boxmoor"), QStringLiteral("-Config"), kFile},
                 QStringLiteral("\"/opt/my apps/boxmoor\" -Config %f")},
        // In quotes '$', '`', '"' and '\' take a backslash, and every
        // backslash is doubled again by the entry's string escaping.
        ExecCase{"ShellCharacters",
                 {QStringLiteral("/a$b`c\"d\\e/boxmoor"), kFile},
                 QStringLiteral("\"/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e/boxmoor\" %f")},
        ExecCase{"SingleQuoteAndSemicolon",
                 {QStringLiteral("/it's;here/boxmoor")},
                 QStringLiteral("\"/it's;here/boxmoor\"")},
        ExecCase{"PercentIsNoField",
                 {QStringLiteral("/x/100%/boxmoor"), QStringLiteral("--file=%1")},
                 QStringLiteral("/x/100%%/boxmoor --file=%%1")},
        ExecCase{"EmptyArgument",
                 {QStringLiteral("/x/boxmoor"), QString()},
                 QStringLiteral("/x/boxmoor \"\"")},
        ExecCase{"LineBreak", {QStringLiteral("/x\n/boxmoor"), kFile}, std::nullopt},
        ExecCase{"Tab", {QStringLiteral("/x/boxmoor"), QStringLiteral("a\tb")}, std::nullopt},
        ExecCase{"NotUtf8OnDisk", {QString::fromUtf16(u"/x/b\xDCE9/boxmoor")}, std::nullopt},
        ExecCase{"Unicode",
                 {QString::fromUtf16(u"/x/b\u00E9/boxmoor"), kFile},
                 QString::fromUtf16(u"/x/b\u00E9/boxmoor %f")},
        ExecCase{"NoProgram", {}, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// Keeps the type's id, name, MIME type and extension fixed, so that a difference between the tests
// comes from the verbs alone.
DesktopProgram Script(std::vector<DesktopVerb> verbs) {
    return {QStringLiteral("Hollowmere.Arch00s.0"),
            QStringLiteral("VORN Archive Script"),
            QStringLiteral("application/x-vorn-archive-script"),
            {QStringLiteral(".Arch00s")},
            std::move(verbs)};
}

// The "open" command becomes the main Exec line, and "&Edit" loses its ampersand in the action's
// Name. The extra -Config switch makes the entry NoDisplay.
TEST(DesktopEntryTextTest, OtherVerbsBecomeActionsNamedWithoutTheirMnemonic) {
    const std::optional<QString> text =
        DesktopEntryText(Script({{QStringLiteral("open"),
                                  {},
                                  {QStringLiteral("/b/boxmoor"), QStringLiteral("-Config"), kFile}},
                                 {QStringLiteral("edit"),
                                  QStringLiteral("&Edit"),
                                  {QStringLiteral("/b/ed it"), kFile}}}),
                         QStringLiteral("Boxmoor"));
    ASSERT_TRUE(text);
    // The whole text is compared, so the order of the keys and the blank line between the groups
    // count too.
    EXPECT_EQ(*text, QStringLiteral("[Desktop Entry]\nType=Application\nName=Boxmoor\n"
                                    "Comment=VORN Archive Script\nIcon=boxmoor\n"
                                    "Exec=/b/boxmoor -Config %f\nTerminal=false\n"
                                    "MimeType=application/x-vorn-archive-script;\nNoDisplay=true\n"
                                    "Actions=edit;\n\n[Desktop Action edit]\nName=Edit\n"
                                    "Exec=\"/b/ed it\" %f\n"));
}

TEST(DesktopEntryTextTest, OnlyAProgramOnTheFileAloneIsALauncher) {
    const std::optional<QString> text = DesktopEntryText(
        Script({{QStringLiteral("open"), {}, {QStringLiteral("/b/boxmoor"), kFile}}}),
        QStringLiteral("Boxmoor"));
    ASSERT_TRUE(text);
    // The line breaks around the key make the match a whole line, not part of another value.
    EXPECT_TRUE(text->contains(QStringLiteral("\nCategories=Utility;Archiving;\n")));
    EXPECT_FALSE(text->contains(QStringLiteral("NoDisplay")));
}

// An empty verb list has no "open" to supply the main command. In the second case "open" is fine,
// but the "]" in "ed it]" would end the group header early, and that one verb makes the whole
// entry fail.
TEST(DesktopEntryTextTest, NoEntryWithoutOpenOrWithAVerbItCannotCarry) {
    EXPECT_FALSE(DesktopEntryText(Script({}), QStringLiteral("Boxmoor")));
    EXPECT_FALSE(DesktopEntryText(
        Script({{QStringLiteral("open"), {}, {QStringLiteral("/b/boxmoor"), kFile}},
                {QStringLiteral("ed it]"), {}, {QStringLiteral("/b/ed"), kFile}}}),
        QStringLiteral("Boxmoor")));
}

// The name is lowercased, its spaces become hyphens and "application/x-" goes in front, which
// gives the same MIME type that Script() spells out.
TEST(DesktopEntryTextTest, TheTypeNameNamesTheMimeType) {
    EXPECT_EQ(MimeTypeForTypeName(QStringLiteral("VORN Archive")),
              QStringLiteral("application/x-vorn-archive"));
    EXPECT_EQ(MimeTypeForTypeName(QStringLiteral("VORN Archive Script")),
              QStringLiteral("application/x-vorn-archive-script"));
}

} // namespace
} // namespace boxmoor
