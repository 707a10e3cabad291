/*
 * Exercises opening archives from disk, mostly by taking a well-formed one, damaging chosen bytes
 * and checking the result code, the messages and the tree. Sample builds the base archive with the
 * engine itself; its layout is fixed, so tests patch fields at known offsets from kFiles and
 * kFolders. OpenBytes writes the patched bytes and opens them in the archive it is given, either
 * the fixture's own or a fresh one. A bad header or table gives E_FAIL, while a file that cannot
 * be opened or a name that is not allowed gives E_INVALIDARG. Random damage and cuts at many
 * lengths complement the table of named cases.
 */
#include "EngineTestSupport.h"

#include <cstring>

namespace boxmoor::test {
namespace {

class Load : public EngineTest {
protected:
    // \a\x.txt "hello" stored and \b\y.bin compressed, no CRC data file.
    // Strings: "" a x.txt b y.bin = 28 bytes; file table at 76, folder table
    // at 140 (root, a, b), data at 188.
    Bytes Sample() {
        auto made = CreateArchiveFile();
        // AddDisk works on the archive member, so a new archive takes its place while the sample
        // is built. The second swap puts the test's own archive back, untouched by the building.
        std::swap(made, archive);
        AddDisk("\\a\\x.txt", Text("hello"));
        AddDisk("\\b\\y.bin", Pattern(1000), 6);
        archive->SetWriteCrcFile(false);
        EXPECT_EQ(archive->Save(WPath("sample.Arch00")), S_OK);
        std::swap(made, archive);
        Bytes bytes = ReadAll(Path("sample.Arch00"));
        // The patch offsets hold for a 28-byte string table alone: 4 + 4 + 8 + 4 + 8, with a at 4,
        // x.txt at 8, b at 16 and y.bin at 20.
        EXPECT_EQ(Le32(bytes, 8), 28u);
        return bytes;
    }
    HRESULT OpenBytes(const Bytes& bytes, IArchiveFile& into) {
        WriteAll(Path("case.Arch00"), bytes);
        return into.Open(WPath("case.Arch00"));
    }
    // Within a file record the name is at 0, the data offset at 4, the stored size at 12, the
    // plain size at 20 and the level at 28. Within a folder record the path is at 0 and the file
    // count at 12. Adding 32 or 16 moves on to the next record.
    static constexpr std::size_t kFiles = 76, kFolders = 140;
};

TEST_F(Load, TheSampleLoads) {
    ASSERT_EQ(OpenBytes(Sample(), *archive), S_OK);
    EXPECT_EQ(Extract(*archive, "\\a\\x.txt"), Text("hello"));
    EXPECT_EQ(Extract(*archive, "\\b\\y.bin"), Pattern(1000));
    EXPECT_EQ(archive->Stat(u"\\b\\y.bin")->level, 6);
}

TEST_F(Load, HeaderChecks) {
    // A bare header without strings, folders or files is still a valid archive and loads as just
    // the root.
    Bytes empty(48, 0);
    std::memcpy(empty.data(), "KVAR", 4);
    Set32(empty, 4, 3);
    Set32(empty, 20, 7); // any non-zero word sets a flag
    EXPECT_EQ(OpenBytes(empty, *archive), S_OK);
    EXPECT_TRUE(archive->GetRetail());
    EXPECT_FALSE(archive->GetDownload());
    StringArrayPtr folders;
    EXPECT_EQ(archive->GetFolderList(&folders), S_OK);
    EXPECT_EQ(folders->size(), 1u);

    // One below and one above the accepted version 3.
    for (const std::uint32_t version : {2u, 4u}) {
        Bytes b = empty;
        Set32(b, 4, version);
        EXPECT_EQ(OpenBytes(b, *archive), E_FAIL) << version;
    }
    Bytes wrongMagic = empty;
    wrongMagic[3] = 'X';
    EXPECT_EQ(OpenBytes(wrongMagic, *archive), E_FAIL);
    // One byte less than the 48 of the header is enough to be refused.
    EXPECT_EQ(OpenBytes(Bytes(empty.begin(), empty.begin() + 47), *archive), E_FAIL);
    EXPECT_EQ(archive->Open(WPath("missing.Arch00")), E_INVALIDARG);
    EXPECT_EQ(archive->Open(W(dir.string())), E_INVALIDARG);
}

TEST_F(Load, CorruptionTable) {
    const Bytes sample = Sample();
    const std::uint64_t size = sample.size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        HRESULT expected;
    };
    // Several values aim past a simpler check. 0x7FFFFFF0 is a multiple of 4, so alignment alone
    // does not stop it. 0x10000000 folders of 16 bytes are 2^32 bytes, which is 0 in 32-bit
    // arithmetic. Path offset 28 is the first one past the string table. The wrapping data offset
    // is 2^64 - 3, and adding the 5 stored bytes gives 2, which looks in range unless the overflow
    // is noticed.
    const Case cases[] = {
        {"string table size not a multiple of 4", [](Bytes& b) { Set32(b, 8, 30); }, E_FAIL},
        {"string table beyond the file", [](Bytes& b) { Set32(b, 8, 0x7FFFFFF0); }, E_FAIL},
        {"file count beyond the file", [](Bytes& b) { Set32(b, 16, 0xFFFFFFFF); }, E_FAIL},
        {"folder count beyond the file", [](Bytes& b) { Set32(b, 12, 0x10000000); }, E_FAIL},
        {"name offset outside the table", [](Bytes& b) { Set32(b, kFiles, 1000); }, E_FAIL},
        {"path offset outside the table", [](Bytes& b) { Set32(b, kFolders + 16, 28); }, E_FAIL},
        {"name without its zero byte", [](Bytes& b) { std::memset(b.data() + 48 + 24, 'n', 4); },
         E_FAIL},
        {"file group past the file count", [](Bytes& b) { Set32(b, kFolders + 16 + 12, 2); },
         E_FAIL},
        {"data offset beyond the end", [size](Bytes& b) { Set64(b, kFiles + 32 + 4, size); },
         E_FAIL},
        {"stored size beyond the end", [](Bytes& b) { Set64(b, kFiles + 32 + 12, 1u << 20); },
         E_FAIL},
        {"data range that wraps around",
         [](Bytes& b) { Set64(b, kFiles + 4, ~std::uint64_t{0} - 2); }, E_FAIL},
        {"stored file whose sizes differ", [](Bytes& b) { Set64(b, kFiles + 20, 6); }, E_FAIL},
        {"compressed file claimed stored", [](Bytes& b) { Set32(b, kFiles + 32 + 28, 0); }, E_FAIL},
        {"a name of two dots", [](Bytes& b) { std::memcpy(b.data() + 48 + 8, "..\0\0", 4); },
         E_INVALIDARG},
        {"a folder piece of two dots", [](Bytes& b) { std::memcpy(b.data() + 48 + 4, "..\0", 4); },
         E_INVALIDARG},
        {"a name with a slash", [](Bytes& b) { std::memcpy(b.data() + 48 + 8, "x/tx", 4); },
         E_INVALIDARG},
        {"one name twice in one folder",
         [](Bytes& b) {
             Set32(b, kFolders + 32, 4); // folder b becomes a second record of a
             // X.TXT is as long as y.bin, so the terminator stays in place, and it equals x.txt
             // once case is ignored.
             std::memcpy(b.data() + 48 + 20, "X.TXT", 5);
         },
         E_FAIL},
    };
    for (const Case& c : cases) {
        // A copy of the sample and a new archive for each case keep one kind of damage from
        // affecting the next.
        Bytes damaged = sample;
        c.damage(damaged);
        auto fresh = CreateArchiveFile();
        RecordingSink sink;
        std::uint32_t cookie = 0;
        EXPECT_EQ(fresh->Advise(&sink, &cookie), S_OK);
        EXPECT_EQ(OpenBytes(damaged, *fresh), c.expected) << c.what;
        // Refused names are reported like any file that cannot be created;
        // damaged tables fail with the result alone.
        const bool messaged =
            std::any_of(sink.calls.begin(), sink.calls.end(),
                        [](const std::string& s) { return s.rfind("ShowMessage", 0) == 0; });
        // The duplicate name is the exception: it returns E_FAIL like a damaged table, yet is
        // reported like a refused name.
        EXPECT_EQ(messaged, c.expected == E_INVALIDARG ||
                                std::string(c.what) == "one name twice in one folder")
            << c.what;
        EXPECT_EQ(fresh->Unadvise(cookie), S_OK);
    }
}

TEST_F(Load, TwoRecordsOfOneFolderShareIt) {
    Bytes b = Sample();
    // Offset 4 is the string a. The second record's y.bin joins x.txt there, and b, which no
    // record names any more, is not created.
    Set32(b, kFolders + 32, 4); // folder b's record now names a
    ASSERT_EQ(OpenBytes(b, *archive), S_OK);
    EXPECT_TRUE(archive->FileExists(u"\\a\\x.txt"));
    EXPECT_EQ(Extract(*archive, "\\a\\y.bin"), Pattern(1000));
    EXPECT_FALSE(archive->FolderExists(u"\\b"));
}

TEST_F(Load, TruncationSweep) {
    auto made = CreateArchiveFile();
    std::swap(made, archive);
    AddDisk("\\a\\x.txt", Text("hello"));
    AddDisk("\\b\\c\\y.bin", Pattern(70000), 6);
    AddDisk("\\z.bin", Pattern(3000));
    ASSERT_EQ(archive->Save(WPath("full.Arch00")), S_OK);
    std::swap(made, archive);
    const Bytes full = ReadAll(Path("full.Arch00"));
    // The end of the folder records, reckoned from the saved header: string bytes at 8, file count
    // at 16, folder count at 12.
    const std::size_t tablesEnd = 48 + Le32(full, 8) + 32 * Le32(full, 16) + 16 * Le32(full, 12);
    // Each length is tried through the tables and the first 64 bytes of data; beyond that, steps
    // of 97 keep the sweep short. cut stays below the full size, and since the data runs to the
    // very end of the file, each cut loses bytes that a record needs.
    for (std::size_t cut = 0; cut < full.size(); cut += (cut < tablesEnd + 64 ? 1 : 97)) {
        auto fresh = CreateArchiveFile();
        ASSERT_EQ(
            OpenBytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)), *fresh),
            E_FAIL)
            << "cut at " << cut;
    }
    // The uncut bytes load, which shows that the refusals come from the cuts.
    EXPECT_EQ(OpenBytes(full, *archive), S_OK);
}

// Random damage anywhere: whatever loads must extract or fail cleanly.
TEST_F(Load, RandomDamageNeverCrashes) {
    const Bytes sample = Sample();
    std::uint32_t x = 12345;
    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    // Unsigned arithmetic wraps at 2^32, which the sequence relies on.
    const auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = sample;
        // One to four single-bit flips per round, few enough that some of the damaged archives
        // still load.
        for (int flips = 1 + static_cast<int>(next() % 4); flips > 0; --flips)
            damaged[next() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (next() % 8));
        auto fresh = CreateArchiveFile();
        if (OpenBytes(damaged, *fresh) != S_OK)
            continue;
        ++loaded;
        StringArrayPtr folders;
        EXPECT_EQ(fresh->GetFolderList(&folders), S_OK);
        for (const std::u16string& folder : *folders) {
            StringArrayPtr names;
            EXPECT_EQ(fresh->GetFiles(folder, &names), S_OK);
            // A list left null counts as no files. The folder paths end in a backslash, so folder
            // + name is a full path.
            for (const std::u16string& name : names ? *names : StringArray{}) {
                // Twice the 1,000 bytes of the larger sample file, so undamaged content fits.
                Bytes buffer(2000);
                const HRESULT hr =
                    fresh->ExtractToBuffer(folder + name, buffer.data(), 2000, nullptr);
                EXPECT_TRUE(hr == S_OK || hr == E_FAIL || hr == E_OUTOFMEMORY) << hr;
            }
        }
    }
    EXPECT_GT(loaded, 0); // damage in the data area still loads
}

TEST_F(Load, ReportsFoldersAndNeverReaches100) {
    auto made = CreateArchiveFile();
    std::swap(made, archive);
    AddDisk("\\a\\b\\x.txt", Text("x"));
    AddDisk("\\r.txt", Text("r"));
    archive->SetWriteCrcFile(false);
    ASSERT_EQ(archive->Save(WPath("s.Arch00")), S_OK);
    std::swap(made, archive);

    RecordingSink sink;
    std::uint32_t cookie = 0;
    // The sink hangs on the fixture's archive, not on the one that did the saving, so the record
    // holds the load alone.
    EXPECT_EQ(archive->Advise(&sink, &cookie), S_OK);
    ASSERT_EQ(archive->Open(WPath("s.Arch00")), S_OK);
    const std::vector<std::string> expected = {"SetTitle Load",
                                               "SetStatus Reading file header...",
                                               "SetRange 0 100",
                                               "SetPos 0",
                                               "SetStatus Imporing: \\",
                                               "SetPos 0",
                                               "SetStatus Imporing: \\a\\",
                                               "SetPos 33",
                                               "SetStatus Imporing: \\a\\b\\",
                                               "SetPos 66"};
    EXPECT_EQ(sink.calls, expected);
    EXPECT_TRUE(archive->FolderExists(u"\\a\\b"));
}

TEST_F(Load, AFolderRecordCreatesItsMissingParents) {
    Bytes b = Sample();
    // The new string fills exactly the 4 bytes of a and its padding, so nothing behind it moves.
    // No record names q itself; it arises from splitting q\r.
    std::memcpy(b.data() + 48 + 4, "q\\r\0", 4); // folder a's path becomes "q\r"
    ASSERT_EQ(OpenBytes(b, *archive), S_OK);
    EXPECT_TRUE(archive->FolderExists(u"\\q"));
    EXPECT_EQ(Extract(*archive, "\\q\\r\\x.txt"), Text("hello"));
}

} // namespace
} // namespace boxmoor::test
