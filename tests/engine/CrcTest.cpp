/*
 * Checks the checksum data file that a save places in the archive's CRC folder, and the CRC-32
 * routine by itself. Tests save an archive, open it again from disk through a new object, extract
 * the data file and parse it into records, so they judge what was written and not what the saving
 * object holds in memory. Expected checksums come from zlib, over a file's content followed by its
 * upper-case base name.
 */
#include "EngineTestSupport.h"
#include "engine/Crc32.h"
#include "engine/CrcDataFile.h"

#include <zlib.h>

namespace boxmoor::test {
namespace {

std::uint32_t Crc32Of(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

struct CrcRecord {
    std::string path;
    std::uint32_t crc;
};

struct CrcData {
    std::uint32_t count = 0, namesLength = 0;
    std::vector<CrcRecord> records;
};

// Reads two 32-bit numbers, then records of a 16-bit little-endian length, the path bytes and a
// 32-bit CRC. For "a.txt" the length is 5, so the record takes 2 + 5 + 4 = 11 bytes and the next
// one starts at 19. The loop runs to the end of the bytes, not to count, so tests can hold count
// against the records found.
CrcData ParseCrcData(const Bytes& b) {
    CrcData d;
    d.count = Le32(b, 0);
    d.namesLength = Le32(b, 4);
    std::size_t at = 8;
    while (at < b.size()) {
        const std::size_t n = std::size_t{b[at]} | std::size_t{b[at + 1]} << 8;
        d.records.push_back({std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                         b.begin() + static_cast<std::ptrdiff_t>(at + 2 + n)),
                             Le32(b, at + 2 + n)});
        at += 2 + n + 4;
    }
    return d;
}

class Crc : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(Path("private"));
        SetEngineTempFolder(Path("private").string());
    }
    void TearDown() override {
        SetEngineTempFolder({});
        EngineTest::TearDown();
    }
    // The CRC data file of an archive on disk.
    CrcData CrcDataOf(const std::string& name, std::string* crcFileName = nullptr) {
        auto reopened = CreateArchiveFile();
        EXPECT_EQ(reopened->Open(WPath(name)), S_OK);
        StringArrayPtr names;
        EXPECT_EQ(reopened->GetFiles(u"\\CRC", &names), S_OK);
        // A folder without files yields S_OK and a null list, so null and a wrong count both end
        // here. ASSERT macros need a void function, hence ADD_FAILURE and an empty result, which
        // then fails a caller's check of the record count.
        if (!names || names->size() != 1) {
            ADD_FAILURE() << "expected one CRC data file";
            return {};
        }
        if (crcFileName)
            *crcFileName = WideToNative(names->front());
        return ParseCrcData(Extract(*reopened, "\\CRC\\" + WideToNative(names->front())));
    }
};

TEST_F(Crc, TheWorkedExample) {
    AddDisk("\\a.txt", Text("abc"));
    archive->SetGuid(SampleGuid());
    ASSERT_EQ(archive->Save(WPath("one.Arch00")), S_OK);
    std::string name;
    const CrcData d = CrcDataOf("one.Arch00", &name);
    EXPECT_EQ(name, "0123456789abcdef0123456789abcdef.crc");
    EXPECT_EQ(d.count, 2u);
    // Each path counts one more than its length: 5 + 1 for a.txt, and 4 + 36 + 1 for the folder
    // prefix and the name of 32 digits with .crc.
    EXPECT_EQ(d.namesLength, 6u + 41u);
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].path, "a.txt");
    EXPECT_EQ(d.records[0].crc, Crc32Of("abcA"));
    EXPECT_EQ(d.records[1].path, "CRC\\" + name);
    // The data file lists itself too, with 0 in place of a checksum, which it could not hold
    // without changing its own content.
    EXPECT_EQ(d.records[1].crc, 0u);
}

TEST_F(Crc, ContentThenUpperCaseBaseName) {
    EXPECT_EQ(Crc32Of("abcX"), 0xC2EDB196u);
    AddDisk("\\x.txt", Text("abc"));
    AddDisk("\\README", {});
    AddDisk("\\sub\\v1.2.tar", Text("q"));
    ASSERT_EQ(archive->Save(WPath("crc.Arch00")), S_OK);
    const CrcData d = CrcDataOf("crc.Arch00");
    ASSERT_EQ(d.records.size(), 4u);
    // Walk order: the root's files, then its subfolders (CRC before sub).
    EXPECT_EQ(d.records[0].path, "README");
    // An empty file still gets a checksum, that of its name alone.
    EXPECT_EQ(d.records[0].crc, Crc32Of("README"));
    EXPECT_EQ(d.records[1].path, "x.txt");
    EXPECT_EQ(d.records[1].crc, 0xC2EDB196u);
    EXPECT_EQ(d.records[3].path, "sub\\v1.2.tar");
    EXPECT_EQ(d.records[3].crc, Crc32Of("qSUB_V1.2")); // the disk file is src/sub_v1.2.tar
}

TEST_F(Crc, FlagClearWritesZeroCrcs) {
    AddDisk("\\x.txt", Text("abc"));
    archive->SetCrc(false);
    ASSERT_EQ(archive->Save(WPath("nocrc.Arch00")), S_OK);
    const CrcData d = CrcDataOf("nocrc.Arch00");
    // Clearing the flag still leaves a data file with both records; the checksum of x.txt is then
    // 0.
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].crc, 0u);
}

TEST_F(Crc, CarriedOverFilesGetTheCrcOfTheirContentAndArchiveName) {
    const Bytes big = Pattern(150000);
    AddDisk("\\s.bin", big);
    AddDisk("\\c.bin", big, 5);
    AddDisk("\\z.bin", big, 3);
    AddDisk("\\k.bin", big, 7);
    // The move changes the name in the archive while the file on disk stays s.bin, so the first
    // save sums with S and the second, which reads from the archive, with RENAMED.
    ASSERT_EQ(archive->MoveFile(u"\\s.bin", u"\\renamed.dat"), S_OK);
    ASSERT_EQ(archive->Save(WPath("first.Arch00")), S_OK);
    const CrcData first = CrcDataOf("first.Arch00");

    auto reopened = CreateArchiveFile();
    ASSERT_EQ(reopened->Open(WPath("first.Arch00")), S_OK);
    EXPECT_EQ(reopened->SetCompression(u"\\c.bin", 0), S_OK);       // decompress
    EXPECT_EQ(reopened->SetCompression(u"\\z.bin", 9), S_OK);       // recompress
    EXPECT_EQ(reopened->SetCompression(u"\\renamed.dat", 4), S_OK); // compress
    reopened->SetCrc(true);                                         // k.bin is copied as it is
    ASSERT_EQ(reopened->Save(WPath("second.Arch00")), S_OK);
    const CrcData second = CrcDataOf("second.Arch00");

    const std::string bigText(big.begin(), big.end());
    ASSERT_EQ(first.records.size(), 5u);
    ASSERT_EQ(second.records.size(), 5u);
    const std::string paths[] = {"c.bin", "k.bin", "renamed.dat", "z.bin"};
    const std::string names[] = {"C", "K", "S", "Z"}; // a disk file's CRC takes its disk name
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first.records[i].path, paths[i]);
        EXPECT_EQ(first.records[i].crc, Crc32Of(bigText + names[i])) << paths[i];
    }
    EXPECT_EQ(second.records[2].crc, Crc32Of(bigText + "RENAMED"));
    // For these three the base name is the same on disk and in the archive, so the checksum stays
    // although c is unpacked, z packed anew and k copied: it covers the unpacked content.
    for (const std::size_t at : {0u, 1u, 3u})
        EXPECT_EQ(second.records[at].crc, first.records[at].crc) << second.records[at].path;
}

TEST_F(Crc, EachSaveHasItsOwnCrcDataFileAndItComesLast) {
    AddDisk("\\x.txt", Text("abc"));
    AddDisk("\\zz\\y.txt", Text("yyy"));
    ASSERT_EQ(archive->Save(WPath("a.Arch00")), S_OK);
    std::string firstName;
    CrcDataOf("a.Arch00", &firstName);
    archive->SetCrc(true); // modified again
    ASSERT_EQ(archive->Save(WPath("a.Arch00")), S_OK);
    std::string secondName;
    CrcDataOf("a.Arch00", &secondName); // exactly one file in CRC
    EXPECT_NE(firstName, secondName);

    const ParsedArchive a = ParsedArchive::Read(Path("a.Arch00"));
    // Its record stands at its place in the table (folders "", "CRC", "zz"),
    // its data after everything else.
    ASSERT_EQ(a.files.size(), 3u);
    EXPECT_EQ(a.files[1].name, secondName);
    EXPECT_EQ(a.files[1].dataOffset, a.files[2].dataOffset + a.files[2].storedSize);
    EXPECT_EQ(a.files[1].dataOffset + a.files[1].storedSize, a.bytes.size());
}

TEST_F(Crc, BuiltInThePrivateFolderAndRemovedAfterwards) {
    AddDisk("\\x.txt", Text("abc"));
    ASSERT_EQ(archive->Save(WPath("a.Arch00")), S_OK);
    EXPECT_TRUE(std::filesystem::is_empty(Path("private")));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        EXPECT_NE(entry.path().extension(), ".crc") << entry.path();
}

TEST_F(Crc, AMissingPrivateFolderFailsTheSaveAndKeepsTheTarget) {
    AddDisk("\\x.txt", Text("abc"));
    WriteAll(Path("keep.Arch00"), Text("old content"));
    SetEngineTempFolder(Path("gone").string());
    EXPECT_EQ(archive->Save(WPath("keep.Arch00")), E_FAIL);
    EXPECT_EQ(ReadAll(Path("keep.Arch00")), Text("old content"));
    EXPECT_FALSE(OutputBeside("keep.Arch00"));
    EXPECT_TRUE(archive->FolderExists(u"\\CRC"));
    StringArrayPtr names;
    EXPECT_EQ(archive->GetFiles(u"\\CRC", &names), S_OK);
    EXPECT_EQ(names, nullptr); // the failed save's node is gone again
}

} // namespace
} // namespace boxmoor::test

namespace boxmoor::test {
namespace {

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment) {
    const Bytes data = Pattern(5000, 99);
    for (std::size_t offset = 0; offset < 17; ++offset) {
        // Lengths 0 to 299 go one by one, then from 300 in steps of 61. The furthest byte lies
        // below 16 + 4000, inside the 5000 bytes of data.
        for (std::size_t length = 0; length < 4000; length += (length < 300 ? 1 : 61)) {
            const auto* at = data.data() + offset;
            const auto expected =
                static_cast<std::uint32_t>(crc32(0xDEADBEEFu, at, static_cast<uInt>(length)));
            // A start value other than 0 shows that a running checksum is carried on as zlib does
            // it.
            ASSERT_EQ(Crc32Update(0xDEADBEEFu, at, length), expected) << offset << " " << length;
        }
    }
}

} // namespace
} // namespace boxmoor::test
