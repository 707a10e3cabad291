/*
 * Loads hand-built archives whose folder records are unordered, repeated or far too deep, and
 * checks which tree results or how the load is refused. The fixture keeps a recording sink
 * attached to the archive during each test, so messages can be checked as well as results.
 * RawArchive builds the bytes for most cases, and Load writes them to raw.Arch00 and opens that;
 * where records must point into the middle of a string, the bytes are put together by hand. The
 * limit behind the depth tests is a path of 4,095 bytes, not counting the leading backslash.
 */
#include "EngineTestSupport.h"
#include "RawArchive.h"
#include "engine/ArchivePath.h"
#include "engine/DiskDestination.h"

namespace boxmoor::test {
namespace {

class HostileTree : public EngineTest {
protected:
    void SetUp() override {
        // The base class comes first because Advise needs the archive it prepares; TearDown goes
        // the other way round and detaches the sink while the archive still exists.
        EngineTest::SetUp();
        EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    }
    void TearDown() override {
        EXPECT_EQ(archive->Unadvise(cookie), S_OK);
        EngineTest::TearDown();
    }
    // Repeated calls overwrite raw.Arch00 and load into the same archive, so a test can follow one
    // load with another. The file stays on disk, where the deepest-tree test also uses it as a
    // source for AddFile.
    HRESULT Load(const RawArchive& raw) {
        WriteAll(Path("raw.Arch00"), raw.Bytes());
        return archive->Open(WPath("raw.Arch00"));
    }
    // A null list counts as empty, so callers can compare the result without checking it first.
    std::vector<std::string> Names(const StringArrayPtr& list) const {
        std::vector<std::string> names;
        if (list) {
            for (const auto& name : *list)
                names.push_back(WideToNative(name));
        }
        return names;
    }
    RecordingSink sink;
    std::uint32_t cookie = 0;
};

TEST_F(HostileTree, RecordsInAnyOrderLoadIntoNameOrder) {
    RawArchive raw;
    // The m\q record comes before M and creates m as its parent; M then joins that folder, which
    // is why the listings show the lower-case m.
    raw.folders = {{"z", {{"b", Text("zb")}, {"a", Text("za")}}},
                   {"m\\q", {{"x", Text("mqx")}}},
                   {"", {{"c", Text("c")}, {"B", Text("B")}, {"a", Text("a")}}},
                   {"M", {{"y", Text("My")}}}};
    ASSERT_EQ(Load(raw), S_OK);
    StringArrayPtr list;
    ASSERT_EQ(archive->GetFiles(u"\\", &list), S_OK);
    // Ignoring case puts B between a and c; by byte value it would come first.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B", "c"}));
    ASSERT_EQ(archive->GetSubfolders(u"\\", &list), S_OK);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"m", "z"}));
    ASSERT_EQ(archive->GetFiles(u"\\M", &list), S_OK);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"y"}));
    ASSERT_EQ(archive->GetFolderList(&list), S_OK);
    // A folder is followed by its own subfolders before its next sibling, and the listed paths end
    // in a backslash.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"\\", "\\m\\", "\\m\\q\\", "\\z\\"}));
    EXPECT_EQ(Extract(*archive, "\\m\\q\\x"), Text("mqx"));
    EXPECT_EQ(Extract(*archive, "\\z\\a"), Text("za"));
    EXPECT_EQ(Extract(*archive, "\\B"), Text("B"));

    // One name twice in a folder, from two records in other capitals.
    raw.folders = {{"z", {{"a", Text("1")}}}, {"", {{"r", Text("r")}}}, {"Z", {{"A", Text("2")}}}};
    EXPECT_EQ(Load(raw), E_FAIL);
    EXPECT_TRUE(
        sink.SawMessage("File Create Failed", {"Failed to create the following file\n\n\\z\\"}));
}

TEST_F(HostileTree, FoldersNestedBeyondTheLongestPathAreRefused) {
    struct Case {
        const char* what;
        RawArchive::Folder folder;
        const char* caption;
    };
    // Nested(n) is n one-letter pieces, 2n - 1 bytes long. Nested(2048) plus \e is 4,097 bytes;
    // Nested(2047) plus \ff is 4,093 + 3 = 4,096, a single byte above the limit.
    const std::vector<Case> cases = {
        {"32,000 levels", {RawArchive::Nested(32000), {{"f", Text("x")}}}, "Folder Create Failed"},
        {"one level too many", {RawArchive::Nested(2048, "d") + "\\e", {}}, "Folder Create Failed"},
        {"a file name one byte too long",
         {RawArchive::Nested(2047), {{"ff", Text("x")}}},
         "File Create Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawArchive raw;
        raw.folders = {c.folder};
        // Two cases share a caption, so a message left from the previous round would satisfy the
        // check.
        sink.calls.clear();
        EXPECT_EQ(Load(raw), E_INVALIDARG);
        EXPECT_TRUE(sink.SawMessage(c.caption, {"Failed to create the following"}));
    }
}

// Found by fuzzing (an 8 KB archive took 2.6 s to list): folder records that
// point into the middle of one long path, each suffix a chain of folders of
// its own, grow a tree whose listing is cubic in the path's length.
TEST_F(HostileTree, RecordsPointingIntoOnePathAreRefusedBeforeTheTreeGrows) {
    std::string path;
    std::vector<std::uint32_t> starts;
    // Each entry of starts is the offset of one piece. The loop ends after n822 with 4,004 bytes,
    // still under the path limit, so no single record is too long. Loaded in full, the 823
    // suffixes would need 823 + 822 + ... + 1 = 339,076 folders.
    for (int i = 0; path.size() < 4000; ++i) {
        path += i ? "\\" : "";
        starts.push_back(static_cast<std::uint32_t>(path.size()));
        path += "n" + std::to_string(i);
    }
    path.append(4 - path.size() % 4, '\0');
    Bytes bytes = Text("KVAR");
    const auto put32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const std::uint32_t field : {3u, static_cast<std::uint32_t>(path.size()),
                                      static_cast<std::uint32_t>(starts.size()), 0u, 0u, 1u, 1u})
        put32(field);
    // Magic and seven words are 32 bytes; the fill takes the place of the 16-byte GUID.
    bytes.resize(48, 0x42);
    bytes.insert(bytes.end(), path.begin(), path.end());
    // No child, no sibling and no files: a record costs 16 bytes whatever the length of the path
    // it points to.
    for (const std::uint32_t start : starts) {
        for (const std::uint32_t field : {start, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u})
            put32(field);
    }
    WriteAll(Path("suffixes.Arch00"), bytes);
    // The result is E_FAIL, unlike the E_INVALIDARG that an overlong path gets.
    EXPECT_EQ(archive->Open(WPath("suffixes.Arch00")), E_FAIL);
    EXPECT_TRUE(sink.SawMessage("Folder Create Failed", {"Failed to create the following folder"}));
}

// Records naming one path text (only hostile archives have more than one)
// add to the folder read the first time: the path is not read, split and
// shown again for each of them.
TEST_F(HostileTree, RecordsNamingOnePathReadItOnce) {
    const std::string deep = RawArchive::Nested(2047);
    RawArchive raw;
    for (int i = 0; i < 1000; ++i)
        raw.folders.push_back({deep, {}});
    // The file hangs on the last of 1,001 equal records, so dropping repeats outright instead of
    // merging them would lose it.
    raw.folders.push_back({deep, {{"f", Text("f")}}});
    raw.folders.push_back({"", {{"r", Text("r")}}});
    ASSERT_EQ(Load(raw), S_OK);
    EXPECT_EQ(Extract(*archive, "\\" + deep + "\\f"), Text("f"));
    const std::string status = "SetStatus Imporing: \\" + deep + "\\";
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), status), 1);
    EXPECT_TRUE(sink.Saw("SetStatus Imporing: \\"));
}

// The deepest tree an archive holds, a file at every level: loaded, listed,
// extracted below a destination whose disk paths outgrow PATH_MAX, saved
// and loaded again. The tree's operations refuse to make it any deeper.
TEST_F(HostileTree, TheDeepestTreeWorksThroughoutAndGrowsNoDeeper) {
    constexpr std::size_t kDepth = 2047; // "d\d\...\d\f" is then 4,095 bytes
    RawArchive raw;
    for (std::size_t level = 0; level <= kDepth; ++level)
        raw.folders.push_back({RawArchive::Nested(level), {{"f", Text(std::to_string(level))}}});
    ASSERT_EQ(Load(raw), S_OK);
    StringArrayPtr list;
    ASSERT_EQ(archive->GetFolderList(&list), S_OK);
    ASSERT_EQ(list->size(), kDepth + 1);
    EXPECT_EQ(list->back().size(), 2 * kDepth + 1);

    const std::string deepest = "\\" + RawArchive::Nested(kDepth) + "\\f";
    // 200 more characters in front push the deepest disk paths past PATH_MAX, which is 4,096 on
    // Linux.
    const auto dest = Path(std::string(200, 'D'));
    std::filesystem::create_directories(dest);
    CDiskDestination destination(dest.string());
    for (std::size_t level = 0; level <= kDepth; ++level) {
        std::string relative = RawArchive::Nested(level, "d");
        // Built before the separators change: level 2 gives \d\d\f in the archive and d/d/f on
        // disk. Level 0 has no folder part, so f follows the root directly.
        std::string inArchive = "\\" + relative + (level ? "\\f" : "f");
        for (char& c : relative)
            c = c == '\\' ? '/' : c;
        relative += level ? "/f" : "f";
        ASSERT_EQ(ExtractOne(*archive, W(inArchive), destination, W(relative)), S_OK) << level;
    }
    // Shallow files can be read back by their plain disk path; the deepest content is checked
    // through the archive instead.
    EXPECT_EQ(ReadAll(dest / "f"), Text("0"));
    EXPECT_EQ(ReadAll(dest / "d" / "d" / "f"), Text("2"));
    EXPECT_EQ(Extract(*archive, deepest), Text(std::to_string(kDepth)));

    archive->SetWriteCrcFile(false);
    ASSERT_EQ(archive->Save(WPath("deep.Arch00")), S_OK);
    auto reloaded = CreateArchiveFile();
    ASSERT_EQ(reloaded->Open(WPath("deep.Arch00")), S_OK);
    EXPECT_EQ(Extract(*reloaded, deepest), Text(std::to_string(kDepth)));

    const std::u16string deepFolder = W("\\" + RawArchive::Nested(kDepth));
    // The deepest folder takes 4,093 bytes: \e makes 4,095 and is accepted, \ee makes 4,096 and is
    // not. The same extra byte rules out \ff and \gg.
    EXPECT_EQ(archive->CreateFolder(deepFolder + u"\\ee"), E_INVALIDARG);
    EXPECT_EQ(archive->CreateFolder(deepFolder + u"\\e"), S_OK);
    EXPECT_EQ(archive->AddFile(deepFolder + u"\\ff", WPath("raw.Arch00"), 0, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(archive->CopyFile(W(deepest), deepFolder + u"\\gg"), E_INVALIDARG);
    // Moving d below \e would add two bytes to the longest path, whereas renaming d to e keeps its
    // length. The successful move comes last because it ends the \d paths used above.
    EXPECT_EQ(archive->MoveFolder(u"\\d", u"\\e\\d"), E_INVALIDARG);
    EXPECT_EQ(archive->MoveFolder(u"\\d", u"\\e"), S_OK);
}

} // namespace
} // namespace boxmoor::test
