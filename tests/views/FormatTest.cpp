/*
 * Checks the text made from sizes, compression ratios and item counts, mostly with tables of
 * inputs and exact expected strings. Each parameterized suite runs one formatter over its rows,
 * and the size suites share one row type. The rows sit on both sides of the points where a unit, a
 * rounding or a digit group changes, and reach up to the largest 64-bit value.
 */
#include "views/Format.h"

#include "platform/QtText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace boxmoor {
namespace {

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = kKB << 10;
constexpr std::uint64_t kGB = kMB << 10;
constexpr std::uint64_t kTB = kGB << 10;

struct SizeCase {
    std::uint64_t size;
    const char16_t* text;
};

// GoogleTest finds this overload through the namespace of its argument and prints the size for a
// failed row instead of the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.size;
}

class SizeWhole : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeWhole, ChoosesUnitRoundsDownAndGroups) {
    EXPECT_EQ(FormatSizeWhole(GetParam().size), ToQString(GetParam().text));
}

// Bytes give way to KB at 1024, but each later unit starts only at 100 of itself. One byte below
// 100 MB is 104,857,599 bytes, or 102,399.99 KB, which is cut to 102,399 KB. The largest value is
// one byte short of 16,777,216 TB and so shows 16,777,215.
INSTANTIATE_TEST_SUITE_P(
    Rows, SizeWhole,
    testing::Values(SizeCase{0, u"0 B"}, SizeCase{1023, u"1,023 B"}, SizeCase{1024, u"1 KB"},
                    SizeCase{1535, u"1 KB"}, SizeCase{100 * kMB - 1, u"102,399 KB"},
                    SizeCase{100 * kMB, u"100 MB"}, SizeCase{100 * kGB - 1, u"102,399 MB"},
                    SizeCase{100 * kGB, u"100 GB"}, SizeCase{100 * kTB - 1, u"102,399 GB"},
                    SizeCase{100 * kTB, u"100 TB"},
                    SizeCase{std::numeric_limits<std::uint64_t>::max(), u"16,777,215 TB"}));

class SizeCompact : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeCompact, KeepsThreeSignificantDigitsUngrouped) {
    EXPECT_EQ(FormatSizeCompact(GetParam().size), ToQString(GetParam().text));
}

// KB values are cut, so 1048575 bytes stay at 1023 KB, while one byte below 1 GB is expected as
// 1024 MB, rounded up. MB runs on to just under 100 GB, hence 99 * 1024 = 101376 MB, and TB
// carries three decimals.
INSTANTIATE_TEST_SUITE_P(
    Rows, SizeCompact,
    testing::Values(SizeCase{0, u"0 B"}, SizeCase{1000, u"1000 B"}, SizeCase{1023, u"1023 B"},
                    SizeCase{1024, u"1.00 KB"}, SizeCase{1536, u"1.50 KB"},
                    SizeCase{10240, u"10.0 KB"},
                    // 1.999 KB: the cut drops digits without rounding up to 2.00.
                    SizeCase{2047, u"1.99 KB"}, SizeCase{102400, u"100 KB"},
                    SizeCase{1047552, u"1023 KB"}, SizeCase{1048575, u"1023 KB"},
                    SizeCase{1048576, u"1.00 MB"}, SizeCase{kGB - 1, u"1024 MB"},
                    SizeCase{5 * kGB, u"5120 MB"}, SizeCase{99 * kGB, u"101376 MB"},
                    SizeCase{100 * kGB, u"100 GB"}, SizeCase{100 * kTB, u"100.000 TB"},
                    SizeCase{100 * kTB + kTB / 2, u"100.500 TB"}));

struct GroupCase {
    const char16_t* before;
    const char16_t* after;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << ToQString(c.before).toStdString();
}

class Grouping : public testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, InsertsSeparatorsFromTheEnd) {
    QString text = ToQString(GetParam().before);
    // The text is changed in place, so the copy made above is both input and result.
    GroupDigits(text);
    EXPECT_EQ(text, ToQString(GetParam().after));
}

// In the last row the count from the end takes 4, 3 and 2, passing over the point, so the
// separator lands before the 2. For the same reason 1.50 KB, with just three digits, gets none.
INSTANTIATE_TEST_SUITE_P(
    Texts, Grouping,
    testing::Values(GroupCase{u"", u""}, GroupCase{u"KB", u"KB"}, GroupCase{u"123", u"123"},
                    GroupCase{u"1000 B", u"1,000 B"}, GroupCase{u"1234567", u"1,234,567"},
                    GroupCase{u"1023 KB", u"1,023 KB"}, GroupCase{u"1.50 KB", u"1.50 KB"},
                    GroupCase{u" (1047552 bytes)", u" (1,047,552 bytes)"},
                    // Non-digits neither count nor reset the count.
                    GroupCase{u"12.34", u"1,2.34"}));

class SizeWithBytes : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeWithBytes, GroupsOnlyTheByteCount) {
    EXPECT_EQ(FormatSizeWithBytes(GetParam().size), ToQString(GetParam().text));
}

// The short form in front stays ungrouped and keeps its rounding: the largest value reads
// 16777216.000 TB here, though the whole-unit form cuts it to 16,777,215 TB.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeWithBytes,
    testing::Values(SizeCase{0, u"0 B (0 bytes)"}, SizeCase{1023, u"1023 B (1,023 bytes)"},
                    SizeCase{1047552, u"1023 KB (1,047,552 bytes)"},
                    // Above the signed range the count stays the true unsigned size.
                    SizeCase{std::numeric_limits<std::uint64_t>::max(),
                             u"16777216.000 TB (18,446,744,073,709,551,615 bytes)"}));

struct RatioCase {
    std::uint64_t uncompressed;
    std::uint64_t compressed;
    const char16_t* text;
    // The number expected for ordering rows; it has to be checked apart from the text, since "?"
    // and "0%" both carry 0.
    std::int32_t sortKey;
};

void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << c.uncompressed << '/' << c.compressed;
}

class Ratio : public testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, GivesSavingAndSortKey) {
    const RatioText ratio = FormatRatio(GetParam().uncompressed, GetParam().compressed);
    EXPECT_EQ(ratio.text, ToQString(GetParam().text));
    EXPECT_EQ(ratio.sortKey, GetParam().sortKey);
}

// The saving is the part of the original size that was gained: 3 to 2 saves 33.3 %, shown as 33,
// and 1000 to 1 saves 99.9 %, shown as 99. Growth from nothing has no finite ratio and gets a
// fixed key of -2^30. Growth too large for the key stops at the lowest 32-bit value, written as
// -2147483647 - 1 so that each literal fits an int.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Ratio,
    testing::Values(RatioCase{0, 0, u"0%", 0}, RatioCase{0, 5, u"-oo%", -1073741824},
                    RatioCase{100, 0, u"?", 0}, RatioCase{100, 100, u"0%", 0},
                    RatioCase{100, 101, u"-1%", -1}, RatioCase{100, 103, u"-3%", -3},
                    RatioCase{3, 2, u"33%", 33},
                    // Truncation toward zero on the negative side too.
                    RatioCase{3, 4, u"-33%", -33}, RatioCase{1000, 1, u"99%", 99},
                    // Sizes from a damaged archive must neither overflow nor wrap to a saving.
                    RatioCase{1, std::numeric_limits<std::uint64_t>::max(), u"-2147483648%",
                              -2147483647 - 1},
                    RatioCase{std::numeric_limits<std::uint64_t>::max(), 1, u"99%", 99}));

// The words stay plural for a count of one, and the counts are not grouped, unlike the sizes
// above.
TEST(ItemCounts, NamesFilesFirstAndMarksSelection) {
    EXPECT_EQ(FormatItemCounts(3, 1, false), ToQString(u"3 Files, 1 Folders"));
    EXPECT_EQ(FormatItemCounts(1, 0, true), ToQString(u"1 Files, 0 Folders selected"));
    EXPECT_EQ(FormatItemCounts(12345, 0, false), ToQString(u"12345 Files, 0 Folders"));
}

} // namespace
} // namespace boxmoor
