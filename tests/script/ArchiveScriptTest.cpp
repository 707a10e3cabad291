/*
 * Writes small archive scripts to a temporary folder, parses them and checks the settings, entries
 * and messages that result. ScriptFixture supplies the files and a message recorder, so a test can
 * tell a failure that speaks from a silent one. Tests of roots and folder flags skip the file and
 * add folder entries directly; roots have to be prepared after the entries are in. The level tests
 * ask for a folder's level first and pass the answer on to the file's query. Many rules are tables
 * of cases, run by a loop or as test parameters.
 */
#include "script/ArchiveScript.h"

#include "ScriptTestFiles.h"
#include "script/ScriptMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boxmoor {
namespace {

using test::Wide;

// Holds its own copy of the inserts, so they can be checked after the call that reported them is
// over.
struct RecordedMessage {
    res::StringId caption;
    res::StringId text;
    std::vector<ScriptMessageInsert> inserts;
};

// Takes the place of the message display and keeps the calls in order. An empty list proves
// silence, and a size of one proves that a failure was reported once.
class RecordingMessages final : public IScriptMessages {
public:
    void ShowError(res::StringId caption, res::StringId text,
                   const std::vector<ScriptMessageInsert>& inserts) override {
        shown.push_back({caption, text, inserts});
    }

    std::vector<RecordedMessage> shown;
};

std::string Narrow(std::u16string_view s) {
    return std::string(s.begin(), s.end());
}

// A script file beside the fixture's project folder.
class ScriptFixture : public ::testing::Test {
protected:
    // The folder name is joined on directly, so the temporary path must end in a separator. The
    // expected paths in the tests rely on that too.
    std::u16string ProjectFolder() const { return m_dir.WidePath() + u"proj/"; }

    // Scripts are written as UTF-16 little endian, the form Parse accepts. Some tests parse
    // several scripts under the same name, so each write has to replace the one before.
    std::u16string WriteScript(std::u16string_view text,
                               const std::string& name = "build.Arch00s") {
        test::WriteBytes(m_dir.Path() + "proj/" + name, test::Utf16LeBytes(text));
        return ProjectFolder() + Wide(name);
    }

    // Parses "[General] Version=2" followed by the given lines.
    CArchiveScript ParseVersion2(std::u16string_view rest) {
        // The given lines follow right after Version, so keys in them that come before a section
        // header still belong to [General]. A failed parse is recorded as a test failure, but the
        // script is returned all the same.
        CArchiveScript script;
        EXPECT_TRUE(script.Parse(WriteScript(u"[General]\r\nVersion=2\r\n" + std::u16string(rest)),
                                 m_messages));
        return script;
    }

    test::TempDir m_dir;
    // Collects over all parses of one test; a test that counts messages for each parse has to
    // clear it in between.
    RecordingMessages m_messages;
};

TEST_F(ScriptFixture, AMinimalScriptKeepsEveryDefault) {
    const CArchiveScript script = ParseVersion2(u"");
    // The one member checked here that is not a default: Parse takes it from the path of the
    // script file.
    EXPECT_EQ(script.ScriptFolder(), ProjectFolder());
    EXPECT_EQ(script.OutputPath(), u"");
    EXPECT_EQ(script.DefaultLevel(), 0);
    EXPECT_EQ(script.CompressionPriority(), 1);
    EXPECT_TRUE(script.DefaultExtensionInclude());
    EXPECT_FALSE(script.Download());
    EXPECT_FALSE(script.Retail());
    EXPECT_TRUE(script.Crc());
    EXPECT_FALSE(script.HasGuid());
    EXPECT_EQ(script.Guid(), GUID{});
    EXPECT_TRUE(script.WriteCrcFile());
    EXPECT_FALSE(script.ApplyArchiveSettings());
    EXPECT_TRUE(script.FolderEntries().empty());
    EXPECT_TRUE(script.FileEntries().empty());
    EXPECT_TRUE(script.ExtensionEntries().empty());
    EXPECT_TRUE(m_messages.shown.empty());
}

// CRC starts out true, so "yes" does not leave it alone but turns it off. Retail is not mentioned
// and keeps its default, and TRUE and FOLDER show that letter case does not count in values.
TEST_F(ScriptFixture, GeneralKeysSetTheArchiveSettings) {
    const CArchiveScript script = ParseVersion2(u"Packed=out\\game.Arch00\r\n"
                                                u"Default Extension Include=false\r\n"
                                                u"Compression Priority=FOLDER\r\n"
                                                u"Download=TRUE\r\n"
                                                u"CRC=yes\r\n"
                                                u"GUID={01234567-89ab-CDEF-0123-456789ABCDEF}\r\n"
                                                u"NoCRCFile=\r\n");
    EXPECT_EQ(script.OutputPath(), ProjectFolder() + u"out/game.Arch00");
    EXPECT_FALSE(script.DefaultExtensionInclude());
    EXPECT_EQ(script.CompressionPriority(), 0);
    EXPECT_TRUE(script.Download());
    EXPECT_FALSE(script.Crc()) << "anything but True is false";
    EXPECT_FALSE(script.Retail());
    EXPECT_TRUE(script.HasGuid());
    // The fourth and fifth groups of the text run together into the eight single bytes, in the
    // order written.
    const GUID expected{
        0x01234567u, 0x89ABu, 0xCDEFu, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    EXPECT_EQ(script.Guid(), expected);
    EXPECT_FALSE(script.WriteCrcFile()) << "NoCRCFile counts by its presence, even empty";
}

// Only "Folder" selects 0. Another word or an empty value gives the same 1 as a missing key.
TEST_F(ScriptFixture, OtherCompressionPriorityValuesKeepOne) {
    EXPECT_EQ(ParseVersion2(u"Compression Priority=File\r\n").CompressionPriority(), 1);
    EXPECT_EQ(ParseVersion2(u"Compression Priority=\r\n").CompressionPriority(), 1);
}

// HasGuid tells that the key was present, not that its value could be read. The text ending in G
// breaks at its very last digit and still gives all zeros, so a partly read value must not be left
// behind. A missing dash, missing braces and empty text end the same way.
TEST_F(ScriptFixture, AGuidThatIsNoGuidStillCountsAsGivenWithZeros) {
    for (const char16_t* text :
         {u"{0123456789AB-CDEF-0123-456789ABCDEF}", u"not a guid", u"",
          u"{01234567-89AB-CDEF-0123-456789ABCDEG}", u"01234567-89AB-CDEF-0123-456789ABCDEF"}) {
        const CArchiveScript script = ParseVersion2(u"GUID=" + std::u16string(text) + u"\r\n");
        EXPECT_TRUE(script.HasGuid()) << Narrow(text);
        EXPECT_EQ(script.Guid(), GUID{}) << Narrow(text);
    }
}

// Section names are compared without regard to case, so [folder include] repeats [Folder Include].
// A repeated section is skipped, not merged: entry b is lost, and so is the Packed line in the
// second [General].
TEST_F(ScriptFixture, OnlyTheFirstSectionOfANameIsRead) {
    const CArchiveScript script = ParseVersion2(u"[Folder Include]\r\na=Files:True\r\n"
                                                u"[General]\r\nPacked=x.Arch00\r\n"
                                                u"[folder include]\r\nb=Files:True\r\n");
    EXPECT_EQ(script.OutputPath(), u"");
    ASSERT_EQ(script.FolderEntries().size(), 1u);
    EXPECT_EQ(script.FolderEntries()[0].path, ProjectFolder() + u"a/");
}

struct VersionCase {
    const char16_t* general;
    bool accepted;

    // GoogleTest finds this friend through argument-dependent lookup and prints the script text
    // for a parameter instead of its raw bytes.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << Narrow(c.general); }
};

class VersionCheck : public ScriptFixture, public ::testing::WithParamInterface<VersionCase> {};

// A refused version gives exactly one message, and its insert is the supported version, 2, not the
// one found in the script.
TEST_P(VersionCheck, OnlyVersionTwoIsAccepted) {
    CArchiveScript script;
    const bool parsed = script.Parse(WriteScript(GetParam().general), m_messages);
    EXPECT_EQ(parsed, GetParam().accepted) << Narrow(GetParam().general);
    if (GetParam().accepted) {
        EXPECT_TRUE(m_messages.shown.empty());
        return;
    }
    ASSERT_EQ(m_messages.shown.size(), 1u);
    const RecordedMessage& message = m_messages.shown[0];
    EXPECT_EQ(message.caption, res::StringId::IDS_SCRIPT_VERSION_CAPTION);
    EXPECT_EQ(message.text, res::StringId::IDS_SCRIPT_VERSION_TEXT);
    ASSERT_EQ(message.inserts.size(), 1u);
    // The insert is a number, not text, to match the %1!d! placeholder in the message.
    EXPECT_EQ(message.inserts[0], ScriptMessageInsert{std::int32_t{2}});
}

// The number is read after leading blanks and ends at the first other character, so " 2" and
// "2abc" count as 2. 4294967298 is 2^32 + 2 and would turn into 2 if cut to 32 bits, yet it must
// be refused. Blanks are not forgiven in names: "Version =2" and "[General] " are not recognised.
// A key above the header belongs to no section.
INSTANTIATE_TEST_SUITE_P(Script, VersionCheck,
                         ::testing::Values(VersionCase{u"[General]\r\nVersion=2", true},
                                           VersionCase{u"[general]\r\nVERSION=2abc", true},
                                           VersionCase{u"[General]\r\nVersion= 2", true},
                                           VersionCase{u"[General]\r\nVersion=1", false},
                                           VersionCase{u"[General]\r\nVersion=3", false},
                                           VersionCase{u"[General]\r\nPacked=a.Arch00", false},
                                           VersionCase{u"[General]\r\nVersion =2", false},
                                           VersionCase{u"[General]\r\nVersion=4294967298", false},
                                           VersionCase{u"[General] \r\nVersion=2", false},
                                           VersionCase{u"Version=2\r\n[General]", false},
                                           VersionCase{u"", false}));

// The placeholder and the two blanks between the sentences are part of the wording.
TEST(ScriptStrings, TheVersionMessageKeepsItsWording) {
    EXPECT_EQ(res::LoadString(res::StringId::IDS_SCRIPT_VERSION_CAPTION),
              u"Incompatible Script Version");
    EXPECT_EQ(
        res::LoadString(res::StringId::IDS_SCRIPT_VERSION_TEXT),
        u"The script is of an incompatible version.  This version of Boxmoor can only process "
        u"scripts version %1!d!.");
}

// Both failures are silent, so a caller has to look at the return value and cannot wait for a
// message. The second file has the right words in single bytes; it counts as unreadable, not as a
// script of the wrong version.
TEST_F(ScriptFixture, UnreadableScriptsFailWithoutAMessage) {
    CArchiveScript missing;
    EXPECT_FALSE(missing.Parse(ProjectFolder() + u"missing.Arch00s", m_messages));
    test::WriteBytes(m_dir.Path() + "proj/utf8.Arch00s", "[General]\r\nVersion=2\r\n");
    CArchiveScript utf8;
    EXPECT_FALSE(utf8.Parse(ProjectFolder() + u"utf8.Arch00s", m_messages));
    EXPECT_TRUE(m_messages.shown.empty());
}

struct FlagsCase {
    const char16_t* value;
    std::uint32_t flags;

    friend void PrintTo(const FlagsCase& c, std::ostream* os) { *os << Narrow(c.value); }
};

class FolderItems : public ScriptFixture, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(FolderItems, ValueGivesFlags) {
    const CArchiveScript script =
        ParseVersion2(u"[Folder Include]\r\ndata=" + std::u16string(GetParam().value) + u"\r\n");
    // The folder is listed even when its value yields no flags at all.
    ASSERT_EQ(script.FolderEntries().size(), 1u);
    EXPECT_EQ(script.FolderEntries()[0].flags, GetParam().flags) << Narrow(GetParam().value);
}

// A value is split at commas, blanks and tabs around an item are dropped, and empty items are
// skipped. Inside an item, the name and True must meet at the colon without blanks, so "Files
// :True" and "Files: True" both give 0, and a third part voids the item. A bad item does not spoil
// its neighbours: "Folders:true,Files" still gives kFolderFolders.
INSTANTIATE_TEST_SUITE_P(
    Script, FolderItems,
    ::testing::Values(FlagsCase{u"Files:True", kFolderFiles},
                      FlagsCase{u"Folders:True", kFolderFolders},
                      FlagsCase{u"Files:True,Folders:True", kFolderFiles | kFolderFolders},
                      FlagsCase{u"  files:TRUE ,\tfolders:true  ", kFolderFiles | kFolderFolders},
                      FlagsCase{u"Files:True,,,Folders:True", kFolderFiles | kFolderFolders},
                      FlagsCase{u"Files :True", 0}, FlagsCase{u"Files: True", 0},
                      FlagsCase{u"Files:False,Folders:Yes", 0}, FlagsCase{u"Files", 0},
                      FlagsCase{u"Files:True:x", 0}, FlagsCase{u"Other:True, ,", 0},
                      FlagsCase{u"Folders:true,Files", kFolderFolders}, FlagsCase{u"", 0}));

// Folders are later compared as text, so each must have one form: absolute, with single slashes
// and one at the end. "./a/../b/" becomes b/ and "x//y" becomes x/y/, both below the script
// folder. "..\shared" climbs out of it, and an empty name is the script folder itself.
TEST_F(ScriptFixture, FolderEntriesAreAbsoluteCanonicalFoldersInFileOrder) {
    const CArchiveScript script = ParseVersion2(u"[Folder Include]\r\n"
                                                u"Data=Files:True\r\n"
                                                u"Art\\Sub\\=Files:True\r\n"
                                                u"./a/../b/=Files:True\r\n"
                                                u"x//y=Files:True\r\n"
                                                u"..\\shared=Files:True\r\n"
                                                u"=Files:True\r\n");
    const std::u16string base = ProjectFolder();
    const std::u16string parent = m_dir.WidePath();
    const std::vector<std::u16string> expected{base + u"Data/", base + u"Art/Sub/",  base + u"b/",
                                               base + u"x/y/",  parent + u"shared/", base};
    ASSERT_EQ(script.FolderEntries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Narrow(script.FolderEntries()[i].path), Narrow(expected[i])) << i;
}

// Unlike folders, file paths stay relative to the script folder and only get their backslashes
// turned. Entries that are not True are kept with include false, as an explicit no differs from
// not being listed. An extension keeps its written case, and an empty one is an entry like the
// others.
TEST_F(ScriptFixture, FileAndExtensionEntriesKeepOrderAndTheirTruth) {
    const CArchiveScript script = ParseVersion2(u"[File Include]\r\n"
                                                u"maps\\one.map=True\r\n"
                                                u"two.txt=false\r\n"
                                                u"Three=\r\n"
                                                u"[Extension Include]\r\n"
                                                u"TXT=True\r\n"
                                                u"=True\r\n"
                                                u"dat=no\r\n");
    ASSERT_EQ(script.FileEntries().size(), 3u);
    EXPECT_EQ(script.FileEntries()[0].path, u"maps/one.map");
    EXPECT_TRUE(script.FileEntries()[0].include);
    EXPECT_EQ(script.FileEntries()[1].path, u"two.txt");
    EXPECT_FALSE(script.FileEntries()[1].include);
    EXPECT_FALSE(script.FileEntries()[2].include);
    ASSERT_EQ(script.ExtensionEntries().size(), 3u);
    EXPECT_EQ(script.ExtensionEntries()[0].extension, u"TXT");
    EXPECT_EQ(script.ExtensionEntries()[1].extension, u"");
    EXPECT_TRUE(script.ExtensionEntries()[1].include);
    EXPECT_FALSE(script.ExtensionEntries()[2].include);
}

struct PackedCase {
    const char16_t* packed;
    const char16_t* expected; // below the fixture's temporary folder

    friend void PrintTo(const PackedCase& c, std::ostream* os) { *os << Narrow(c.packed); }
};

class OutputPath : public ScriptFixture, public ::testing::WithParamInterface<PackedCase> {};

// The archive path need not exist, and ".." may lead out of the script folder.
TEST_P(OutputPath, IsNormalisedBelowTheScriptFolder) {
    const CArchiveScript script =
        ParseVersion2(u"Packed=" + std::u16string(GetParam().packed) + u"\r\n");
    EXPECT_EQ(Narrow(script.OutputPath()), Narrow(m_dir.WidePath() + GetParam().expected))
        << Narrow(GetParam().packed);
}

// In "a/b/../../c.Arch00" the two ".." cancel b and a, which leaves proj/c.Arch00. A leading slash
// does not make the path absolute: "/abs/game.Arch00" still lands below the script folder, in
// proj/abs.
INSTANTIATE_TEST_SUITE_P(
    Script, OutputPath,
    ::testing::Values(PackedCase{u"game.Arch00", u"proj/game.Arch00"},
                      PackedCase{u"..\\game.Arch00", u"game.Arch00"},
                      PackedCase{u"out/./x/../game.Arch00", u"proj/out/game.Arch00"},
                      PackedCase{u"a/b/../../c.Arch00", u"proj/c.Arch00"},
                      PackedCase{u"a\\\\b//c.Arch00", u"proj/a/b/c.Arch00"},
                      PackedCase{u"/abs/game.Arch00", u"proj/abs/game.Arch00"}));

class RootsFixture : public ::testing::Test {
protected:
    // Gives just the lower-case side of the roots, in their order; the disk side has a test of its
    // own.
    std::vector<std::u16string> Lowered() const {
        std::vector<std::u16string> out;
        for (const ScriptRoot& root : m_script.Roots())
            out.push_back(root.lowered);
        return out;
    }

    CArchiveScript m_script;
};

struct RootsCase {
    const char* what;
    std::vector<std::u16string> entries;
    std::vector<std::u16string> roots;

    friend void PrintTo(const RootsCase& c, std::ostream* os) { *os << c.what; }
};

class Roots : public RootsFixture, public ::testing::WithParamInterface<RootsCase> {};

TEST_P(Roots, AreSortedDeduplicatedAndNested) {
    for (const std::u16string& entry : GetParam().entries)
        m_script.AddFolderEntry(entry, kFolderFiles);
    m_script.PrepareRoots();
    EXPECT_EQ(Lowered(), GetParam().roots) << GetParam().what;
    // Preparing again must rebuild the same list from the entries, neither adding to the old roots
    // nor folding them further.
    m_script.PrepareRoots();
    EXPECT_EQ(Lowered(), GetParam().roots) << GetParam().what << ", prepared twice";
}

// Sorting works on the lower-case text: '_' lies between 'A' and 'a', so /s/_/ comes before the
// folder written as /s/A/. A folder directly followed by its subfolder absorbs it, but /s/f/b/
// after /s/f/a/ stays, so one root can lie inside another. The trailing slash keeps /s/a/ from
// looking like the start of /s/ab/.
INSTANTIATE_TEST_SUITE_P(
    Script, Roots,
    ::testing::Values(
        RootsCase{"none", {}, {}},
        RootsCase{"sorted by plain codes",
                  {u"/s/b/", u"/s/_/", u"/s/A/"},
                  {u"/s/_/", u"/s/a/", u"/s/b/"}},
        RootsCase{"one folder in two letter cases",
                  {u"/s/Data/", u"/s/data/", u"/s/DATA/"},
                  {u"/s/data/"}},
        RootsCase{"a subfolder goes", {u"/s/f/a/", u"/s/f/"}, {u"/s/f/"}},
        RootsCase{"a second subfolder stays a root",
                  {u"/s/f/", u"/s/f/a/", u"/s/f/b/"},
                  {u"/s/f/", u"/s/f/b/"}},
        RootsCase{"a chain folds into its top", {u"/s/f/a/b/", u"/s/f/a/", u"/s/f/"}, {u"/s/f/"}},
        RootsCase{"a name that only begins alike is no subfolder",
                  {u"/s/a/", u"/s/ab/"},
                  {u"/s/a/", u"/s/ab/"}}));

// The lower-case text serves for comparing, while the disk path must keep a real spelling for file
// systems that tell letter cases apart. The two spellings fold into one root, Voice folds into it
// as well, and the spelling added first remains.
TEST_F(RootsFixture, TheDiskSideKeepsTheFirstWrittenCase) {
    m_script.AddFolderEntry(u"/s/Sounds/", 3);
    m_script.AddFolderEntry(u"/s/sounds/", 3);
    m_script.AddFolderEntry(u"/s/Sounds/Voice/", 3);
    m_script.PrepareRoots();
    ASSERT_EQ(m_script.Roots().size(), 1u);
    EXPECT_EQ(m_script.Roots()[0].diskPath, u"/s/Sounds/");
    EXPECT_EQ(m_script.Roots()[0].lowered, u"/s/sounds/");
}

// The script folder is taken off the front of the lower-case path: "/Home/Proj/" has 11
// characters, and the remaining "sounds/voice/" gets backslashes. The second script folder has 36
// characters against the root's 24, so nothing remains.
TEST_F(RootsFixture, ARootBelowTheScriptFolderNamesALowerCaseArchiveFolder) {
    m_script.SetScriptFolder(u"/Home/Proj/");
    const ScriptRoot root{u"/Home/Proj/Sounds/Voice/", u"/home/proj/sounds/voice/"};
    EXPECT_EQ(m_script.RootArchiveFolder(root), u"sounds\\voice\\");
    m_script.SetScriptFolder(u"/a/much/longer/folder/than/the/root/");
    EXPECT_EQ(m_script.RootArchiveFolder(root), u"") << "cut no further than the text";
}

// Both entries name the same folder; the first one decides and their flags are not combined.
TEST(FolderFlags, FirstEntryMatchesWithoutRegardToCase) {
    CArchiveScript script;
    script.AddFolderEntry(u"/s/Data/", kFolderFiles);
    script.AddFolderEntry(u"/s/data/", kFolderFolders);
    std::uint32_t flags = 99;
    EXPECT_TRUE(script.FindFolderFlags(u"/S/DATA/", flags));
    EXPECT_EQ(flags, kFolderFiles);
    // Set again to a value no entry has, to show that a miss leaves the caller's variable
    // untouched.
    flags = 99;
    EXPECT_FALSE(script.FindFolderFlags(u"/s/data", flags))
        << "the trailing separator is part of it";
    // A subfolder does not take over the flags of the folder above it.
    EXPECT_FALSE(script.FindFolderFlags(u"/s/data/sub/", flags));
    EXPECT_EQ(flags, 99u);
}

struct IncludeCase {
    const char16_t* path;
    bool included;
};

class Extensions : public ScriptFixture {};

// The first matching entry wins in any letter case, so txt=True beats the later TXT=False for
// readme.TXT. The empty entry covers names without an extension and names ending in a dot. A png
// has no entry and falls back to the default, False here.
TEST_F(Extensions, EntriesDecideAndTheDefaultCoversTheRest) {
    const CArchiveScript script = ParseVersion2(u"Default Extension Include=False\r\n"
                                                u"[Extension Include]\r\n"
                                                u"txt=True\r\n"
                                                u"TXT=False\r\n"
                                                u"=True\r\n"
                                                u"dat=False\r\n");
    // The extension is sought after the last separator of either kind, so the dots in
    // "a.d/Makefile" and "b.d\file" do not count. Within the name the last dot decides:
    // "x.tar.txt" is a txt.
    for (const IncludeCase& c :
         {IncludeCase{u"/s/a/readme.TXT", true}, IncludeCase{u"/s/a/b.dat", false},
          IncludeCase{u"/s/a/b.png", false}, IncludeCase{u"/s/a/Makefile", true},
          IncludeCase{u"/s/a.d/Makefile", true}, IncludeCase{u"/s/a\\b.d\\file", true},
          IncludeCase{u"/s/a/trailing.", true}, IncludeCase{u"/s/a/x.tar.txt", true}}) {
        EXPECT_EQ(script.IsFileIncluded(c.path), c.included) << Narrow(c.path);
    }
}

// The script was not parsed at all, so the built-in default of true answers.
TEST(ExtensionDefaults, WithoutEntriesEveryFileIsIncluded) {
    const CArchiveScript script;
    EXPECT_TRUE(script.IsFileIncluded(u"/s/a/b.anything"));
    EXPECT_TRUE(script.IsFileIncluded(u"/s/a/noextension"));
}

struct LevelCase {
    const char16_t* file;
    std::int32_t folderFirst; // "Compression Priority=Folder"
    std::int32_t extensionFirst;
};

class Levels : public ScriptFixture {
protected:
    // Queries the levels as the import does: the folder's, then the file's.
    static std::int32_t LevelOf(const CArchiveScript& script, std::u16string_view file) {
        // The folder keeps its trailing slash, as folder entries have one. Without any '/', rfind
        // gives npos, adding one wraps to 0, and the folder is empty.
        const std::u16string_view folder = file.substr(0, file.rfind(u'/') + 1);
        bool found = false;
        // Has to come before the file's query: found carries over whether folderLevel was set by a
        // folder entry, which the file's query needs to choose between folder, extension and
        // default.
        const std::int32_t folderLevel = script.GetFolderLevel(folder, found);
        return script.GetFileLevel(file, folderLevel, found);
    }
    // Opens sections of its own, so it must come after the [General] keys of a test. TXT=9 stands
    // before txt=2 to show that the first match holds in any letter case.
    static constexpr const char16_t* kLevels = u"[Folder Include]\r\n"
                                               u"data=Files:True, Folders:True, Level:6\r\n"
                                               u"data/raw=Files:True\r\n"
                                               u"data/text=Files:True, level:1\r\n"
                                               u"other=Files:True\r\n"
                                               u"[Extension Level]\r\n"
                                               u"dds=0\r\n"
                                               u"TXT=9\r\n"
                                               u"txt=2\r\n";
};

// For data/a.dds the folder says 6 and the extension 0: folder first gives 6, extension first
// gives 0. That 0 is a real level and does not fall through to the folder or the default of 3.
// Where one side has nothing to say, the other is used under both priorities, and the default
// comes last.
TEST_F(Levels, FolderExtensionAndDefaultByThePriority) {
    const CArchiveScript folderFirst =
        ParseVersion2(u"Level=3\r\nCompression Priority=Folder\r\n" + std::u16string(kLevels));
    const CArchiveScript extensionFirst = ParseVersion2(u"Level=3\r\n" + std::u16string(kLevels));
    const std::u16string p = ProjectFolder();
    for (const LevelCase& c : {
             LevelCase{u"data/a.bin", 6, 6}, LevelCase{u"data/a.dds", 6, 0},
             LevelCase{u"DATA/Deep/er/a.txt", 6, 9}, // an enclosing entry's level, any case
             LevelCase{u"data/raw/a.bin", 6, 6},     // listed without a level: the enclosing one
             LevelCase{u"data/text/a.bin", 1, 1},    // the nearest entry with a level
             LevelCase{u"data/text/a.dds", 1, 0},
             LevelCase{u"other/a.bin", 3, 3},    // no folder level: the default
             LevelCase{u"other/a.txt", 9, 9},    // no folder level: the extension even folder first
             LevelCase{u"database/a.bin", 3, 3}, // a name that only starts like a listed folder
         }) {
        EXPECT_EQ(LevelOf(folderFirst, p + c.file), c.folderFirst) << Narrow(c.file);
        EXPECT_EQ(LevelOf(extensionFirst, p + c.file), c.extensionFirst) << Narrow(c.file);
    }
    // A file listed singly has no folder level: its extension decides, and otherwise the default
    // of 3.
    EXPECT_EQ(extensionFirst.GetFileEntryLevel(u"single/readme.txt"), 9);
    EXPECT_EQ(extensionFirst.GetFileEntryLevel(u"single/readme"), 3);
    EXPECT_TRUE(m_messages.shown.empty());
}

// With no level named anywhere, the result is 0 on every route, even with the folder given
// priority.
TEST_F(Levels, WithoutLevelKeysEveryFileIsStored) {
    const CArchiveScript script = ParseVersion2(u"Compression Priority=Folder\r\n"
                                                u"[Folder Include]\r\ndata=Files:True\r\n");
    EXPECT_EQ(script.DefaultLevel(), 0);
    EXPECT_EQ(LevelOf(script, ProjectFolder() + u"data/a.txt"), 0);
    EXPECT_EQ(script.GetFileEntryLevel(u"a.txt"), 0);
}

// A level is exactly one digit. Unlike the version number it allows no blank in front, so " 6" is
// refused along with "10", "-1" and empty text. One bad level fails the whole parse, and the
// message quotes the text as written and its place as section/key.
TEST_F(Levels, ALevelThatIsNoDigitRejectsTheScriptAndSaysWhere) {
    struct BadCase {
        const char16_t* lines;
        const char16_t* level;
        const char16_t* where;
    };
    for (const BadCase& c : {
             BadCase{u"Level=10\r\n", u"10", u"General/Level"},
             BadCase{u"Level=\r\n", u"", u"General/Level"},
             BadCase{u"Level= 6\r\n", u" 6", u"General/Level"},
             BadCase{u"[Folder Include]\r\nd=Files:True, Level:x\r\n", u"x", u"Folder Include/d"},
             BadCase{u"[Folder Include]\r\nd=Level:\r\n", u"", u"Folder Include/d"},
             BadCase{u"[Extension Level]\r\ndds=-1\r\n", u"-1", u"Extension Level/dds"},
         }) {
        // The recorder is shared by all rounds, and the count below expects just this round's
        // message.
        m_messages.shown.clear();
        CArchiveScript script;
        EXPECT_FALSE(script.Parse(
            WriteScript(u"[General]\r\nVersion=2\r\n" + std::u16string(c.lines)), m_messages))
            << Narrow(c.lines);
        ASSERT_EQ(m_messages.shown.size(), 1u) << Narrow(c.lines);
        EXPECT_EQ(m_messages.shown[0].text, res::StringId::IDS_SCRIPT_LEVEL_TEXT);
        EXPECT_EQ(
            m_messages.shown[0].inserts,
            (std::vector<ScriptMessageInsert>{std::u16string(c.level), std::u16string(c.where)}))
            << Narrow(c.lines);
    }
}

// The members checked below are first moved away from their start values, CRC to false and the
// priority to 0 for example, so one that Reset forgot would show.
TEST_F(ScriptFixture, ResetReturnsEveryMemberToItsStart) {
    CArchiveScript script =
        ParseVersion2(u"Packed=x.Arch00\r\nDownload=True\r\nCRC=False\r\n"
                      u"GUID={01234567-89AB-CDEF-0123-456789ABCDEF}\r\nNoCRCFile=1\r\n"
                      u"Default Extension Include=False\r\nCompression Priority=Folder\r\n"
                      u"[Folder Include]\r\na=Files:True\r\n"
                      u"[File Include]\r\nb=True\r\n[Extension Include]\r\nc=True\r\n");
    // Set by a call, not by a line of the script, so it has to be reset separately from the parsed
    // values.
    script.SetApplyArchiveSettings(true);
    // Roots are derived from the folder entries and are empty until prepared; without this call
    // their check would prove nothing.
    script.PrepareRoots();
    script.Reset();
    // Even the script folder goes back to empty, which a parsed script without any settings does
    // not have.
    EXPECT_EQ(script.ScriptFolder(), u"");
    EXPECT_EQ(script.OutputPath(), u"");
    EXPECT_EQ(script.CompressionPriority(), 1);
    EXPECT_TRUE(script.DefaultExtensionInclude());
    EXPECT_FALSE(script.Download());
    EXPECT_TRUE(script.Crc());
    EXPECT_FALSE(script.HasGuid());
    EXPECT_EQ(script.Guid(), GUID{});
    EXPECT_TRUE(script.WriteCrcFile());
    EXPECT_FALSE(script.ApplyArchiveSettings());
    EXPECT_TRUE(script.Roots().empty());
    EXPECT_TRUE(script.FolderEntries().empty());
    EXPECT_TRUE(script.FileEntries().empty());
    EXPECT_TRUE(script.ExtensionEntries().empty());
}

} // namespace
} // namespace boxmoor
