/*
 * Checks the script text reader from splitting text into sections and pairs, through lookups and
 * value conversion, to loading files from disk. Most tests feed ParseText directly; the file tests
 * write exact bytes to a temporary folder and call Load, which keeps the encoding and file type
 * rules apart from the line rules. Results are compared as plain structs copied out of the reader
 * or through its typed getters. Each test has its own reader, so the order of tests does not
 * matter.
 */
#include "script/ConfigTextFile.h"

#include "ScriptTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace boxmoor {
namespace {

using test::Utf16LeBytes;
using test::WriteBytes;

// A section as the tests expect it: its name and its pairs in order.
struct Expected {
    std::u16string name;
    // A vector of pairs rather than a map, because order and repeated keys are part of what is
    // compared: k=1 followed by k=2 must give two entries.
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
};

// Copies every name, key and value into owned strings, so the result can outlive the reader and be
// compared as a whole.
std::vector<Expected> Flatten(const CConfigTextFile& reader) {
    std::vector<Expected> out;
    for (const ConfigSection& section : reader.Sections()) {
        Expected e{std::u16string(section.name), {}};
        for (const ConfigPair& pair : section.pairs)
            e.pairs.emplace_back(pair.key, pair.value);
        out.push_back(std::move(e));
    }
    return out;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.name == b.name && a.pairs == b.pairs;
}

// googletest finds this by argument-dependent lookup and uses it in failure messages. A section A
// with k=1 prints as [A] {k}={1}.
void PrintTo(const Expected& e, std::ostream* os) {
    const auto narrow = [](const std::u16string& s) {
        std::string n;
        for (char16_t c : s)
            n += c < 0x80 ? static_cast<char>(c) : '?';
        return n;
    };
    *os << "[" << narrow(e.name) << "]";
    for (const auto& [k, v] : e.pairs)
        *os << " {" << narrow(k) << "}={" << narrow(v) << "}";
}

struct LineCase {
    const char* what;
    std::u16string text;
    std::vector<Expected> sections;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitIntoSectionsAndPairs) {
    CConfigTextFile reader;
    reader.ParseText(GetParam().text);
    EXPECT_EQ(Flatten(reader), GetParam().sections) << GetParam().what;
}

// Each case pins one line rule. A header drops its first and last character without checking that
// the last is ']': [General gives Genera, and [General] with a trailing space gives General].
// Pairs split at the first '=', so k=a=b== gives k and a=b==. LF followed by CR is two line ends,
// and the empty line between them is skipped. The NUL case passes an explicit length, as
// conversion from the plain literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Reader, LineRules,
    ::testing::Values(
        LineCase{"CR LF line ends",
                 u"[General]\r\nVersion=2\r\nPacked=a.Arch00\r\n",
                 {{u"General", {{u"Version", u"2"}, {u"Packed", u"a.Arch00"}}}}},
        LineCase{"LF, lone CR and CR LF mixed",
                 u"[A]\nk=1\rl=2\r\nm=3\n\rn=4",
                 {{u"A", {{u"k", u"1"}, {u"l", u"2"}, {u"m", u"3"}, {u"n", u"4"}}}}},
        LineCase{"last line without a line end is read", u"[A]\r\nk=v", {{u"A", {{u"k", u"v"}}}}},
        LineCase{"a lone CR at the end adds nothing", u"[A]\r\nk=v\r", {{u"A", {{u"k", u"v"}}}}},
        LineCase{"spaces around '=' are kept",
                 u"[General]\nVersion = 2",
                 {{u"General", {{u"Version ", u" 2"}}}}},
        LineCase{"tabs and spaces are never trimmed",
                 u"[ S ]\n\t k\t= v \t",
                 {{u" S ", {{u"\t k\t", u" v \t"}}}}},
        LineCase{"a second '=' stays in the value", u"[A]\nk=a=b==", {{u"A", {{u"k", u"a=b=="}}}}},
        LineCase{
            "a line starting with '=' has an empty key", u"[A]\n=True", {{u"A", {{u"", u"True"}}}}},
        LineCase{"an empty value is a pair", u"[A]\nNoCRCFile=", {{u"A", {{u"NoCRCFile", u""}}}}},
        LineCase{"comments and lines without '=' are skipped",
                 u"[A]\n;k=1\nplain\n\n\r\nk=2",
                 {{u"A", {{u"k", u"2"}}}}},
        LineCase{"leading space makes ';' and '[' ordinary",
                 u"[A]\n ;k=1\n [B]\n [C]=x",
                 {{u"A", {{u" ;k", u"1"}, {u" [C]", u"x"}}}}},
        LineCase{"a header without its bracket loses its last letter",
                 u"[General\nk=v",
                 {{u"Genera", {{u"k", u"v"}}}}},
        LineCase{"a space after the bracket keeps the bracket",
                 u"[General] \nk=v",
                 {{u"General]", {{u"k", u"v"}}}}},
        LineCase{"a lone bracket is a section without a name",
                 u"[\nk=v\n[]\nl=w",
                 {{u"", {{u"k", u"v"}}}, {u"", {{u"l", u"w"}}}}},
        LineCase{"pairs before the first header are ignored",
                 u"k=v\r\n[A]\r\nl=w",
                 {{u"A", {{u"l", u"w"}}}}},
        LineCase{"duplicate sections and keys are all kept",
                 u"[A]\nk=1\nk=2\n[a]\nk=3",
                 {{u"A", {{u"k", u"1"}, {u"k", u"2"}}}, {u"a", {{u"k", u"3"}}}}},
        LineCase{"a NUL ends the line's text",
                 std::u16string(u"[A]\nab\0=1\nk=a\0b", 14),
                 {{u"A", {{u"k", u"a"}}}}},
        LineCase{"nothing but line ends", u"\r\n\n\r\r\n", {}}));

class ReaderLookups : public ::testing::Test {
protected:
    // The text holds the collisions the lookups must settle: General and general differ only in
    // case, as do the keys a and A. The Ansi value mixes two non-ASCII characters that
    // Windows-1252 can hold with U+0101, which it lacks.
    void SetUp() override {
        m_reader.ParseText(u"[General]\n"
                           u"Version=2\n"
                           u"Empty=\n"
                           u"Text=abcdef\n"
                           u"Ansi=\u00e9\u20acx\u0101\n"
                           u"[general]\n"
                           u"Version=3\n"
                           u"Only=second\n"
                           u"[Folder Include]\n"
                           u"a=1\n"
                           u"A=2\n");
    }

    CConfigTextFile m_reader;
};

TEST_F(ReaderLookups, NamesIgnoreCaseAndTheFirstMatchWins) {
    // Both General sections match without regard to case; the answer is 2 from the first, not 3
    // from the second.
    EXPECT_EQ(m_reader.GetIntW(u"GENERAL", u"version"), 2);
    EXPECT_FALSE(m_reader.HasKeyW(u"General", u"Only")) << "the second General is never looked at";
    std::u16string value = u"untouched";
    EXPECT_TRUE(m_reader.GetValueW(u"folder include", u"A", value));
    EXPECT_EQ(value, u"1");

    const ConfigSection* folders = m_reader.FindSection(u"FOLDER INCLUDE");
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->pairs.size(), 2u);
    EXPECT_EQ(folders->pairs[1].key, u"A");
    EXPECT_EQ(m_reader.FindSection(u"Folder"), nullptr);
}

TEST_F(ReaderLookups, MissingLookupsGiveNeutralValuesAndTouchNothing) {
    // One pair misses the key in a section that exists, the other misses the section while the key
    // exists in General.
    for (const auto& [section, key] : std::array<std::pair<const char16_t*, const char16_t*>, 2>{
             {{u"General", u"Nope"}, {u"Nope", u"Version"}}}) {
        std::u16string value = u"untouched";
        EXPECT_FALSE(m_reader.GetValueW(section, key, value));
        EXPECT_EQ(value, u"untouched");
        std::array<char16_t, 4> buffer{u'x', u'x', u'x', u'x'};
        EXPECT_FALSE(m_reader.GetStringW(section, key, buffer.data(), buffer.size()));
        EXPECT_EQ(buffer[0], u'x');
        // The numeric and Boolean getters have no failure signal: 0 or false also comes from a
        // stored 0 or unreadable text, so a caller that must tell them apart needs HasKeyW or
        // GetValueW.
        EXPECT_EQ(m_reader.GetIntW(section, key), 0);
        EXPECT_EQ(m_reader.GetFloatW(section, key), 0.0f);
        EXPECT_FALSE(m_reader.GetBoolW(section, key));
        EXPECT_FALSE(m_reader.HasKeyW(section, key));
    }
}

// Present but empty is told apart from missing by the return value, and the output string is
// emptied instead of being left alone.
TEST_F(ReaderLookups, EmptyValueCountsAsPresent) {
    EXPECT_TRUE(m_reader.HasKeyW(u"General", u"Empty"));
    std::u16string value = u"untouched";
    EXPECT_TRUE(m_reader.GetValueW(u"General", u"Empty", value));
    EXPECT_EQ(value, u"");
}

// The flag selects prefix matching, which runs one way: the stored name may be longer than the one
// asked for, never shorter. Folder matches Folder Include, but Folder Include Extra does not.
TEST_F(ReaderLookups, HasSectionByWholeNameOrPrefix) {
    EXPECT_TRUE(m_reader.HasSectionW(u"folder include", false));
    EXPECT_FALSE(m_reader.HasSectionW(u"Folder", false));
    EXPECT_TRUE(m_reader.HasSectionW(u"FOLDER", true));
    EXPECT_FALSE(m_reader.HasSectionW(u"Folder Include Extra", true));
    EXPECT_TRUE(m_reader.HasSectionA("gen", true));
}

// The capacity rules of the fixed-size copy: at most capacity - 1
// characters, NUL padding to the end, nothing written beyond capacity.
TEST_F(ReaderLookups, GetStringWCapacityRules) {
    struct Case {
        std::size_t capacity;
        std::u16string expected; // the first capacity places
    };
    // For the six letters of abcdef, capacity 4 leaves room for abc and a NUL, 7 fits exactly, and
    // 10 fills the remaining four places with NULs.
    for (const Case& c : {Case{1, std::u16string(1, u'\0')}, Case{4, std::u16string(u"abc\0", 4)},
                          Case{7, std::u16string(u"abcdef\0", 7)},
                          Case{10, std::u16string(u"abcdef\0\0\0\0", 10)}}) {
        // Two places more than the largest capacity, so an overrun shows up as a lost '#'.
        std::u16string buffer(12, u'#');
        EXPECT_TRUE(m_reader.GetStringW(u"General", u"Text", buffer.data(), c.capacity));
        EXPECT_EQ(buffer.substr(0, c.capacity), c.expected) << "capacity " << c.capacity;
        EXPECT_EQ(buffer.substr(c.capacity), std::u16string(12 - c.capacity, u'#'))
            << "wrote past capacity " << c.capacity;
    }
    // Capacity 0 has no room even for the NUL, so nothing is written, yet the key counts as found.
    std::u16string untouched(4, u'#');
    EXPECT_TRUE(m_reader.GetStringW(u"General", u"Text", untouched.data(), 0));
    EXPECT_EQ(untouched, u"####");
    EXPECT_TRUE(m_reader.GetStringW(u"General", u"Text", nullptr, 8)) << "presence only";
}

TEST_F(ReaderLookups, AnsiFormsConvertNamesAndValues) {
    std::string value;
    EXPECT_TRUE(m_reader.GetValueA("GENERAL", "ansi", value));
    EXPECT_EQ(value, "\xE9\x80x?") << "Windows-1252 bytes, '?' for what it cannot hold";

    // Capacity 3 in a buffer of four: two converted bytes and the NUL fit, and the last '#' must
    // survive.
    std::array<char, 4> buffer{'#', '#', '#', '#'};
    EXPECT_TRUE(m_reader.GetStringA("General", "Ansi", buffer.data(), 3));
    EXPECT_EQ(std::string(buffer.data(), 4), std::string("\xE9\x80\0#", 4));
    EXPECT_EQ(m_reader.GetIntA("General", "Version"), 2);
    EXPECT_TRUE(m_reader.HasKeyA("General", "Empty"));
}

TEST(ValueReadingTable, IntegersAreReadTheCLibraryWay) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    // Leading white space and one sign are accepted, reading stops at the first non-digit, and no
    // digits gives 0: 2abc is 2, and 0x10 is 0 because reading ends at the x. Out-of-range values
    // clamp to the nearest limit.
    const std::vector<std::pair<std::u16string, std::int32_t>> cases{
        {u"2", 2},
        {u" 2", 2},
        {u"\t\v\f 12", 12},
        {u"+3", 3},
        {u"-7", -7},
        {u"2abc", 2},
        {u"abc", 0},
        {u"", 0},
        {u"- 1", 0},
        {u"0x10", 0},
        {u"2147483647", max},
        {u"-2147483648", min},
        {u"99999999999", max},
        {u"-99999999999", min},
        // Wrapping would turn this into 2 and pass a version check.
        {u"4294967298", max}};
    for (const auto& [text, expected] : cases) {
        CConfigTextFile reader;
        reader.ParseText(u"[S]\nk=" + text);
        EXPECT_EQ(reader.GetIntW(u"S", u"k"), expected) << std::string(text.begin(), text.end());
    }
}

TEST(ValueReadingTable, FloatsAreReadInTheCLocale) {
    // A comma ends the number, so 1,5 reads as 1. Finite text beyond float range becomes infinity
    // of the same sign: 1e400 exceeds even double, while -1e300 fits a double but not a float.
    const std::vector<std::pair<std::u16string, float>> cases{
        {u"1.5", 1.5f},
        {u" -2.25e1", -22.5f},
        {u"1,5", 1.0f},
        {u"x", 0.0f},
        {u".25x", 0.25f},
        {u"1e400", std::numeric_limits<float>::infinity()},
        {u"-1e300", -std::numeric_limits<float>::infinity()}};
    for (const auto& [text, expected] : cases) {
        CConfigTextFile reader;
        reader.ParseText(u"[S]\nk=" + text);
        EXPECT_EQ(reader.GetFloatW(u"S", u"k"), expected) << std::string(text.begin(), text.end());
    }
}

TEST(ValueReadingTable, OnlyTheWordTrueIsTrue) {
    // The match ignores case but does not trim, so a space on either side makes the value false.
    const std::vector<std::pair<std::u16string, bool>> cases{
        {u"True", true}, {u"TRUE", true}, {u"true", true}, {u" True", false}, {u"True ", false},
        {u"1", false},   {u"Yes", false}, {u"", false},    {u"Truest", false}};
    for (const auto& [text, expected] : cases) {
        CConfigTextFile reader;
        reader.ParseText(u"[S]\nk=" + text);
        EXPECT_EQ(reader.GetBoolW(u"S", u"k"), expected) << std::string(text.begin(), text.end());
        EXPECT_EQ(reader.GetBoolA("S", "k"), expected);
    }
}

TEST(ReaderRefusals, WritingOperationsChangeNothing) {
    CConfigTextFile reader;
    reader.ParseText(u"[S]\nk=v\n");
    IConfigFile& config = reader;
    EXPECT_FALSE(config.Save(u"/tmp/never-written", 0));
    EXPECT_FALSE(config.SetValueA("S", "k", "w"));
    EXPECT_FALSE(config.SetValueW(u"S", u"k", u"w"));
    EXPECT_FALSE(config.SetIntA("S", "k", 1));
    EXPECT_FALSE(config.SetIntW(u"S", u"k", 1));
    EXPECT_FALSE(config.SetFloatA("S", "k", 1.0f));
    EXPECT_FALSE(config.SetFloatW(u"S", u"k", 1.0f));
    EXPECT_FALSE(config.SetBoolA("S", "k", true));
    EXPECT_FALSE(config.SetBoolW(u"S", u"k", true));
    EXPECT_FALSE(config.RemoveKeyA("S", "k"));
    EXPECT_FALSE(config.RemoveKeyW(u"S", u"k"));
    EXPECT_FALSE(config.RemoveSectionA("S"));
    EXPECT_FALSE(config.RemoveSectionW(u"S"));
    std::u16string value;
    EXPECT_TRUE(config.GetValueW(u"S", u"k", value));
    EXPECT_EQ(value, u"v");
    struct stat info {};
    // stat must fail, which shows that the refused Save created no file; a leftover file of this
    // name would fail the check too.
    EXPECT_NE(::stat("/tmp/never-written", &info), 0);
}

TEST(ReaderClear, EmptiesTheSections) {
    CConfigTextFile reader;
    EXPECT_TRUE(reader.IsEmpty());
    reader.ParseText(u"[S]\nk=v\n");
    EXPECT_FALSE(reader.IsEmpty());
    reader.Clear();
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_FALSE(reader.HasKeyW(u"S", u"k"));
}

class ReaderFiles : public ::testing::Test {
protected:
    // Takes a string_view with its own length so that NUL bytes reach the file, and returns the
    // wide path that Load expects.
    std::u16string Write(const std::string& name, std::string_view bytes) {
        WriteBytes(m_dir.Path() + name, bytes);
        return m_dir.WidePath() + test::Wide(name);
    }

    test::TempDir m_dir;
};

TEST_F(ReaderFiles, LoadsUtf16WithItsMark) {
    CConfigTextFile reader;
    ASSERT_TRUE(reader.Load(Write("a.ini", Utf16LeBytes(u"[General]\r\nVersion=2\r\n")), 0));
    EXPECT_EQ(reader.GetIntW(u"General", u"Version"), 2);
}

TEST_F(ReaderFiles, AnOddLastByteIsIgnored) {
    CConfigTextFile reader;
    // The extra byte is half a UTF-16 unit; it is dropped rather than failing the load, so the
    // value stays ab.
    ASSERT_TRUE(reader.Load(Write("odd.ini", Utf16LeBytes(u"[S]\nk=ab") + "c"), 0));
    std::u16string value;
    EXPECT_TRUE(reader.GetValueW(u"S", u"k", value));
    EXPECT_EQ(value, u"ab");
}

TEST_F(ReaderFiles, FilesWithoutTheMarkAreRefusedAsInvalidData) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"UTF-8", "[General]\r\nVersion=2\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[General]\r\nVersion=2\r\n"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0G", 6)},
        {"UTF-16 LE without mark", Utf16LeBytes(u"[General]\r\nVersion=2", false)},
        {"empty", ""},
        {"one byte", "\xFF"}};
    for (const auto& [what, bytes] : cases) {
        CConfigTextFile reader;
        reader.ParseText(u"[Earlier]\nk=v");
        // Cleared so that EILSEQ from an earlier round cannot satisfy the check below.
        errno = 0;
        EXPECT_FALSE(reader.Load(Write("bad.ini", bytes), 0)) << what;
        EXPECT_EQ(errno, EILSEQ) << what;
        EXPECT_TRUE(reader.HasKeyW(u"Earlier", u"k"))
            << what << ": a failed load keeps the old text";
    }
}

// Two bytes of mark with no text load successfully, unlike a file of no bytes, which is refused.
TEST_F(ReaderFiles, TheMarkAloneIsAnEmptyFile) {
    CConfigTextFile reader;
    EXPECT_TRUE(reader.Load(Write("mark.ini", "\xFF\xFE"), 0));
    EXPECT_TRUE(reader.IsEmpty());
}

TEST_F(ReaderFiles, WhatIsNotARegularFileIsRefused) {
    CConfigTextFile reader;
    EXPECT_FALSE(reader.Load(m_dir.WidePath() + u"missing.ini", 0));
    EXPECT_FALSE(reader.Load(m_dir.WidePath(), 0)) << "a folder";
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that simply opened the path would hang. Mode 0600 rules out missing permission as the cause
    // of the refusal.
    const std::string fifo = m_dir.Path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(reader.Load(test::Wide(fifo), 0)) << "a FIFO must not block the reader";
}

} // namespace
} // namespace boxmoor
