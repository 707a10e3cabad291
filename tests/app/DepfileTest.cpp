/*
 * Checks how paths are escaped for a depfile and how a whole rule is written from them. A table
 * drives the escaping function alone, pairing each path with its escaped form or with a refusal. A
 * second test writes a real rule into a temporary folder and compares its exact bytes, so layout,
 * escaping and the handling of refused paths are pinned together.
 */
#include "app/Depfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace boxmoor {
namespace {

struct EscapeCase {
    const char16_t* path;
    // Holds no value where the path must be refused instead of escaped.
    std::optional<const char16_t*> escaped;
};

class DepfileEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DepfileEscapeTest, EscapesWhatMakeAndNinjaReadAndRefusesTheRest) {
    const std::optional<QString> escaped = DepfileEscaped(QString::fromUtf16(GetParam().path));
    // A mismatch ends the test here, so below the expected value is dereferenced only when it
    // exists.
    ASSERT_EQ(escaped.has_value(), GetParam().escaped.has_value());
    if (escaped) {
        EXPECT_EQ(*escaped, QString::fromUtf16(*GetParam().escaped));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DepfileEscapeTest,
    ::testing::Values(EscapeCase{u"/a/plain-name_1.txt", u"/a/plain-name_1.txt"},
                      EscapeCase{u"/a b/c d", u"/a\\ b/c\\ d"},
                      // Backslashes before a space are doubled, others stay.
                      EscapeCase{u"/a\\ b", u"/a\\\\\\ b"}, EscapeCase{u"/a\\b", u"/a\\b"},
                      EscapeCase{u"/x#y", u"/x\\#y"}, EscapeCase{u"/x\\#y", u"/x\\\\#y"},
                      EscapeCase{u"/x$y", u"/x$$y"}, EscapeCase{u"/c:d", u"/c\\:d"},
                      EscapeCase{u"/\u00e9t\u00e9", u"/\u00e9t\u00e9"},
                      EscapeCase{u"/ends:", std::nullopt}, EscapeCase{u"/ends\\", std::nullopt},
                      EscapeCase{u"/a&b", std::nullopt}, EscapeCase{u"/a*b", std::nullopt},
                      EscapeCase{u"/tab\there", std::nullopt},
                      EscapeCase{u"/line\nend", std::nullopt}, EscapeCase{u"", std::nullopt}));

TEST(DepfileTest, OneRuleWithEachPrerequisiteOnceAndTheUnnamedLeftOut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("out.d"));
    QStringList unnamed;
    // The prerequisite given twice is written once. The refused /t& lands in unnamed, yet the call
    // still succeeds.
    ASSERT_TRUE(WriteDepfile(file, QStringLiteral("/o/out.Arch00"),
                             {QStringLiteral("/s.Arch00s"), QStringLiteral("/t a"),
                              QStringLiteral("/t&"), QStringLiteral("/s.Arch00s")},
                             unnamed));
    EXPECT_EQ(unnamed, QStringList{QStringLiteral("/t&")});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("/o/out.Arch00: \\\n  /s.Arch00s \\\n  /t\\ a\n"));

    // A target no tool can read makes no file at all.
    unnamed.clear();
    EXPECT_FALSE(
        WriteDepfile(folder.filePath(QStringLiteral("bad.d")), QStringLiteral("/o&"), {}, unnamed));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("bad.d"))));
}

} // namespace
} // namespace boxmoor
