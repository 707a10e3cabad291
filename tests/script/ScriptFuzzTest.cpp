// Arbitrary bytes given as a script must neither crash nor hang the reader
// or the parser. Seeds are fixed so that a failure can be replayed.
#include "ScriptTestFiles.h"
#include "script/ArchiveScript.h"
#include "script/ConfigTextFile.h"
#include "script/ScriptMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace boxmoor {
namespace {

// Swallows the parser's error reports. A rejected script is a normal outcome for these inputs, so
// a report is only counted and fails no test.
class IgnoringMessages final : public IScriptMessages {
public:
    void ShowError(res::StringId, res::StringId, const std::vector<ScriptMessageInsert>&) override {
        ++count;
    }
    int count = 0;
};

// A component is recognised by the slashes on both its sides: /a/../b/ is caught, /a/..b/ is not.
// A dot component at the very end counts only if a slash closes the path, as it does for folder
// entries.
bool HasDotOrEmptyComponent(std::u16string_view path) {
    return path.find(u"//") != std::u16string_view::npos ||
           path.find(u"/./") != std::u16string_view::npos ||
           path.find(u"/../") != std::u16string_view::npos;
}

// Gives each test its own directory and message stub. Most inputs go through ParseAndCheck, which
// writes them to one file, loads it with the bare reader and then parses it afresh. A fatal
// failure there leaves only that helper, so a test's loop goes on to its next input.
class ScriptFuzz : public ::testing::Test {
protected:
    // Each call replaces the same file, and its last content stays on disk for a test that wants
    // to parse it again.
    std::u16string Write(std::string_view bytes) {
        test::WriteBytes(m_dir.Path() + "s/fuzz.Arch00s", bytes);
        return m_dir.WidePath() + u"s/fuzz.Arch00s";
    }

    // Parses the bytes as a script and checks what a successful parse promises.
    void ParseAndCheck(std::string_view bytes) {
        const std::u16string path = Write(bytes);
        CConfigTextFile reader;
        // Whether the reader accepts a file depends on the UTF-16LE byte order mark alone,
        // whatever follows it. The size is tested first because inputs can be shorter than two
        // bytes.
        const bool hasMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        ASSERT_EQ(reader.Load(path, 0), hasMark);

        CArchiveScript script;
        // A rejected script promises nothing more than that the parser came back.
        if (!script.Parse(path, m_messages))
            return;
        for (const ScriptFolderEntry& entry : script.FolderEntries()) {
            // Fatal, because back() on an empty path is undefined.
            ASSERT_FALSE(entry.path.empty());
            EXPECT_EQ(entry.path.back(), u'/');
            EXPECT_FALSE(HasDotOrEmptyComponent(entry.path));
            // No bit other than the two known flags may be set.
            EXPECT_EQ(entry.flags & ~std::uint32_t{kFolderFiles | kFolderFolders}, 0u);
        }
        EXPECT_FALSE(HasDotOrEmptyComponent(script.OutputPath()));
        script.PrepareRoots();
        const auto& roots = script.Roots();
        // The predicate is true for a neighbour that is not strictly greater, so finding no such
        // pair proves the roots both sorted and free of duplicates. With a, b, b the search would
        // stop at the second pair.
        EXPECT_TRUE(std::adjacent_find(roots.begin(), roots.end(),
                                       [](const ScriptRoot& a, const ScriptRoot& b) {
                                           return !(a.lowered < b.lowered);
                                       }) == roots.end());
        // The answer is ignored: the lookup only has to return for whatever paths the parser let
        // through.
        for (const ScriptFileEntry& entry : script.FileEntries())
            script.IsFileIncluded(entry.path);
    }

    test::TempDir m_dir;
    IgnoringMessages m_messages;
};

TEST_F(ScriptFuzz, RandomBytes) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from empty to 3000 bytes, odd ones included.
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, 3000)(random), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        // Pure noise would hardly ever begin with the mark and would be turned away by the reader.
        // Every second round gets one, so that the noise behind it is read as text.
        if (round % 2 == 0 && bytes.size() >= 2) {
            bytes[0] = '\xFF';
            bytes[1] = '\xFE';
        }
        ParseAndCheck(bytes);
    }
}

// Scripts assembled from the pieces the parser reacts to, with lone
// surrogates, NULs and odd lengths mixed in.
TEST_F(ScriptFuzz, RandomScriptPieces) {
    // The NUL and the lone surrogates are built by count and character. A plain literal holding a
    // NUL would convert to an empty string, as the conversion stops there.
    const std::vector<std::u16string> pieces{u"[General]",
                                             u"[Folder Include]",
                                             u"[File Include]",
                                             u"[Extension Include]",
                                             u"[",
                                             u"]",
                                             u"Version=2",
                                             u"Version=",
                                             u"Packed=",
                                             u"GUID=",
                                             u"{01234567-89AB-CDEF-0123-456789ABCDEF}",
                                             u"NoCRCFile",
                                             u"CRC=True",
                                             u"=",
                                             u"Files:True",
                                             u"Folders:True",
                                             u",",
                                             u":",
                                             u" ",
                                             u"\t",
                                             u"..",
                                             u".",
                                             u"/",
                                             u"\\",
                                             u"a",
                                             u"B",
                                             u"\r\n",
                                             u"\r",
                                             u"\n",
                                             u";",
                                             std::u16string(1, u'\0'),
                                             std::u16string(1, u'\xD800'),
                                             std::u16string(1, u'\xDFFF'),
                                             u"\u00e9",
                                             u"\xFFFF"};
    std::mt19937 random(4242);
    for (int round = 0; round < 600; ++round) {
        // The fixed head puts the random pieces behind a section and a version; with a count of 0
        // the head is the whole script.
        std::u16string text = u"[General]\r\nVersion=2\r\n";
        const auto count = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < count; ++i)
            text +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        std::string bytes = test::Utf16LeBytes(text);
        // A stray byte in every third round leaves half a UTF-16 unit at the end.
        if (round % 3 == 0)
            bytes += 'x';
        ParseAndCheck(bytes);
    }
}

TEST_F(ScriptFuzz, TruncatedAtEveryLength) {
    const std::string whole = test::Utf16LeBytes(
        u"[General]\r\nVersion=2\r\nPacked=..\\out\\game.Arch00\r\nGUID={01234567-89AB-CDEF-0123-"
        u"456789ABCDEF}\r\n"
        u"[Folder Include]\r\nData\\Sub=Files:True, Folders:True\r\n..\\x=Files:True\r\n"
        u"[File Include]\r\na\\b.txt=True\r\n[Extension Include]\r\n=True\r\ntxt=False\r\n");
    // The bound is inclusive, so the complete script is tried as well. Lengths 0 and 1 are too
    // short for a mark, and odd lengths cut a character in half.
    for (std::size_t length = 0; length <= whole.size(); ++length)
        ParseAndCheck(std::string_view(whole).substr(0, length));
}

TEST_F(ScriptFuzz, FourMebibyteSingleLines) {
    // Counted in UTF-16 units: 4,194,304 of them, which take twice as many bytes in the file.
    constexpr std::size_t kLine = 4u << 20;
    const std::u16string head = u"[General]\r\nVersion=2\r\n[Folder Include]\r\n";

    ParseAndCheck(test::Utf16LeBytes(head + std::u16string(kLine, u'a') + u"=Files:True"));
    // ParseAndCheck also accepts a rejection, so the file it left behind is parsed once more to
    // prove that a line this long is taken.
    CArchiveScript script;
    ASSERT_TRUE(script.Parse(m_dir.WidePath() + u"s/fuzz.Arch00s", m_messages));
    ASSERT_EQ(script.FolderEntries().size(), 1u);
    // The name is resolved against the script's folder: the directory's path, 2 for s/, the long
    // name, and 1 for the closing slash.
    EXPECT_EQ(script.FolderEntries()[0].path.size(), m_dir.WidePath().size() + 2 + kLine + 1);

    ParseAndCheck(test::Utf16LeBytes(std::u16string(kLine, u'[')));
    std::u16string tinySections;
    // Many tiny lines in place of one long one: 1,048,576 of them, each a lone opening bracket.
    for (std::size_t i = 0; i < kLine / 4; ++i)
        tinySections += u"[\n";
    ParseAndCheck(test::Utf16LeBytes(head + tinySections));
    ParseAndCheck(test::Utf16LeBytes(head + u"k=" + std::u16string(kLine, u'/')));
    ParseAndCheck(test::Utf16LeBytes(head + std::u16string(kLine, u'\xD800')));
    // The output path gets 2,097,152 dots followed by as many backslashes, which strains the path
    // handling instead of the line reading.
    ParseAndCheck(test::Utf16LeBytes(u"[General]\r\nVersion=2\r\nPacked=" +
                                     std::u16string(kLine / 2, u'.') +
                                     std::u16string(kLine / 2, u'\\')));
}

// Each folder with one listed subfolder: the subfolders go, and a long list
// must not take quadratic time doing so.
TEST_F(ScriptFuzz, ManyFolderEntries) {
    constexpr int kFolders = 100000;
    std::u16string text = u"[General]\r\nVersion=2\r\n[Folder Include]\r\n";
    // Counts down from d99999 to d0 and lists each subfolder before its parent, so the list does
    // not arrive in sorted order.
    for (int i = kFolders; i-- > 0;) {
        const std::u16string name = test::Wide("d" + std::to_string(i));
        text += name;
        text += u"\\sub=Files:True\r\n";
        text += name;
        text += u"=Files:True\r\n";
    }
    CArchiveScript script;
    ASSERT_TRUE(script.Parse(Write(test::Utf16LeBytes(text)), m_messages));
    script.PrepareRoots();
    // Of 200,000 entries half must remain. The closing slash matters for this: if d1 were taken as
    // a bare prefix it would swallow d10 as well, and the count would fall short.
    ASSERT_EQ(script.Roots().size(), std::size_t{kFolders});
    for (const ScriptRoot& root : script.Roots())
        ASSERT_FALSE(root.lowered.ends_with(u"/sub/"));
}

} // namespace
} // namespace boxmoor
