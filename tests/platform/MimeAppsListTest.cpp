/*
 * Checks edits to the text of a mimeapps.list, the freedesktop file that ties MIME types to
 * desktop entries. The tests hand over the whole text as a string, let MakeDefault change it and
 * take the result from Text, so they need no file of their own. A table compares complete texts
 * before and after, and a separate test covers reading through DefaultsFor.
 */
#include "platform/MimeAppsList.h"

#include "tests/platform/QtPrinters.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

const QString kType = QStringLiteral("application/x-vorn-archive");
const QString kOurs = QStringLiteral("Hollowmere.Arch00.0.desktop");

struct DefaultCase {
    const char* name;
    // Whole file texts, so a change to an unrelated line or a blank line fails too. In
    // OthersStayBehindOurs the list "other; ours; third" becomes "ours; other; third": an entry
    // already listed moves to the front and is not doubled.
    const char* before;
    const char* after;
};

class MimeAppsListTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(MimeAppsListTest, MakesOursFirstAndKeepsTheRest) {
    MimeAppsList list(QString::fromUtf8(GetParam().before));
    list.MakeDefault(kType, kOurs);
    EXPECT_EQ(list.Text(), QString::fromUtf8(GetParam().after));
    // value(0) gives an empty string for an empty list, so a missing default fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(list.DefaultsFor(kType).value(0), kOurs);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MimeAppsListTest,
    ::testing::Values(
        DefaultCase{
            "NoFile", "",
            "[Default Applications]\napplication/x-vorn-archive=Hollowmere.Arch00.0.desktop;\n"},
        DefaultCase{"NoGroupNoFinalLineBreak", "[Added Associations]\ntext/plain=a.desktop;",
                    "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n"
                    "application/x-vorn-archive=Hollowmere.Arch00.0.desktop;\n"},
        DefaultCase{"GroupBeforeAnother",
                    "[Default Applications]\ntext/plain=a.desktop;\n\n[Added Associations]\n"
                    "application/x-vorn-archive=b.desktop;\n",
                    "[Default Applications]\ntext/plain=a.desktop;\n"
                    "application/x-vorn-archive=Hollowmere.Arch00.0.desktop;\n\n"
                    "[Added Associations]\napplication/x-vorn-archive=b.desktop;\n"},
        DefaultCase{
            "OthersStayBehindOurs",
            "# comment\n[Default Applications]\napplication/x-vorn-archive = other.desktop;"
            "Hollowmere.Arch00.0.desktop;third.desktop\ntext/plain=a.desktop;\n",
            "# comment\n[Default Applications]\napplication/x-vorn-archive=Hollowmere.Arch00.0."
            "desktop;other.desktop;third.desktop;\ntext/plain=a.desktop;\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MimeAppsListDefaultsTest, ReadsOnlyTheDefaultsGroup) {
    // Three decoys surround the real line: the same key in another group, a commented-out line and
    // a longer key that starts with the type. In the real value the blanks around first.desktop
    // are trimmed and the empty piece between the two semicolons is dropped.
    const MimeAppsList list(
        QStringLiteral("[Added Associations]\napplication/x-vorn-archive=added.desktop;\n"
                       "[Default Applications]\n#application/x-vorn-archive=commented.desktop;\n"
                       "application/x-vorn-archive-script=script.desktop;\n"
                       "application/x-vorn-archive= first.desktop ;;second.desktop\n"));
    EXPECT_EQ(list.DefaultsFor(kType),
              (QStringList{QStringLiteral("first.desktop"), QStringLiteral("second.desktop")}));
    // Without a defaults group the list is empty; an added association does not step in as a
    // default.
    EXPECT_TRUE(
        MimeAppsList(QStringLiteral("[Added Associations]\napplication/x-vorn-archive=a;\n"))
            .DefaultsFor(kType)
            .isEmpty());
}

} // namespace
} // namespace boxmoor
