/*
 * Pins down, byte for byte, what saving an archive writes: a 48-byte header, a string table padded
 * to four-byte units, 32-byte file records, 16-byte folder records, then the file data. Tests fill
 * the fixture's archive, save it through SaveAndRead and compare the parsed result, or its raw
 * bytes, with values worked out here or by zlib. The Put helpers spell out little-endian fields
 * without the engine's help, so a change of layout shows up as a mismatch. Options that affect the
 * header, such as SetCrc, must be set before SaveAndRead, since it saves at once.
 */
#include "EngineTestSupport.h"

#include <cstdio>
#include <set>

#include <zlib.h>

namespace boxmoor::test {
namespace {

void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(Bytes& b, std::uint64_t v) {
    // Low half first keeps all eight bytes little-endian: 108 becomes 6C followed by seven zeros.
    Put32(b, static_cast<std::uint32_t>(v));
    Put32(b, static_cast<std::uint32_t>(v >> 32));
}
void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

// The GUID as it lies on disk: the first three groups are little-endian, so 67 45 23 01 reads as
// 01234567, while the last eight bytes keep their order. It must match the SampleGuid that
// SaveAndRead sets.
Bytes SampleGuidBytes() {
    return {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
            0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
}

Bytes Header(std::uint32_t strings, std::uint32_t folders, std::uint32_t files, std::uint32_t crc) {
    Bytes b;
    PutText(b, "KVAR");
    // Seven words after the 4-byte magic make 32 bytes, and the GUID fills the header up to 48,
    // the base of the offsets used below.
    for (const std::uint32_t v : {3u, strings, folders, files, 0u, 1u, crc})
        Put32(b, v);
    const Bytes guid = SampleGuidBytes();
    b.insert(b.end(), guid.begin(), guid.end());
    return b;
}

class Format : public EngineTest {
protected:
    ParsedArchive SaveAndRead(bool crcFile = false) {
        // A fixed GUID is what lets whole files be compared with Header().
        archive->SetGuid(SampleGuid());
        archive->SetWriteCrcFile(crcFile ? true : false);
        EXPECT_EQ(archive->Save(WPath("out.Arch00")), S_OK);
        return ParsedArchive::Read(Path("out.Arch00"));
    }
};

TEST_F(Format, ArchiveWithoutFilesIsTheHeaderAlone) {
    const ParsedArchive a = SaveAndRead();
    EXPECT_EQ(a.bytes, Header(0, 0, 0, 1));
}

TEST_F(Format, SingleRootFileByteForByte) {
    AddDisk("\\x.txt", Text("abc"));
    archive->SetCrc(false);
    Bytes expected = Header(12, 1, 1, 0);
    Put32(expected, 0); // "" of the root
    PutText(expected, "x.txt");
    // Five letters and four zeros are one byte too many; cutting it leaves x.txt in 8 bytes, which
    // with the root's 4 gives the 12 in the header.
    Put32(expected, 0);
    expected.resize(expected.size() - 1);
    // File record: name at 4, data right behind the tables.
    Put32(expected, 4);
    Put64(expected, 48 + 12 + 32 + 16);
    // The stored size comes before the plain size; both are 3 because level 0, the word after
    // them, stores the content as it is.
    Put64(expected, 3);
    Put64(expected, 3);
    Put32(expected, 0);
    // Root folder record.
    Put32(expected, 0);
    // Both links are -1, for no first child and no next sibling; the word after them is the file
    // count.
    Put32(expected, 0xFFFFFFFF);
    Put32(expected, 0xFFFFFFFF);
    Put32(expected, 1);
    PutText(expected, "abc");
    EXPECT_EQ(SaveAndRead().bytes, expected);
}

TEST_F(Format, FolderOrderStringSharingAndLinks) {
    AddDisk("\\a b\\same.txt", Text("11"));
    AddDisk("\\a\\b\\other.txt", Text("222"));
    AddDisk("\\a\\same.txt", Text("3333"));
    // Z.txt has to land behind same.txt, which tells an order that ignores case from a byte order,
    // where Z would come first.
    AddDisk("\\a\\Z.txt", Text("4"));
    ASSERT_EQ(archive->CreateFolder(u"\\a\\empty\\deeper"), S_OK);
    const ParsedArchive a = SaveAndRead();

    ASSERT_EQ(a.folderCount, 4u); // empty folders are not stored
    // Records are not in the order of the string table: a b comes before a\b here, yet its path is
    // the last string there.
    const std::string paths[] = {"", "a", "a b", "a\\b"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(a.folders[i].path, paths[i]);
    // Links follow the name order of the tree: root -> a -> (a\b), a -> a b.
    EXPECT_EQ(a.folders[0].firstChild, 1);
    EXPECT_EQ(a.folders[0].nextSibling, -1);
    EXPECT_EQ(a.folders[1].firstChild, 3);
    EXPECT_EQ(a.folders[1].nextSibling, 2);
    EXPECT_EQ(a.folders[2].firstChild, -1);
    EXPECT_EQ(a.folders[2].nextSibling, -1);
    EXPECT_EQ(a.folders[3].firstChild, -1);
    EXPECT_EQ(a.folders[3].nextSibling, -1);
    const std::uint32_t counts[] = {0, 2, 1, 1};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(a.folders[i].fileCount, counts[i]);

    // Files grouped by folder record, each group in name order, data back to back.
    const std::string names[] = {"same.txt", "Z.txt", "same.txt", "other.txt"};
    const std::string contents[] = {"3333", "4", "11", "222"};
    // Header, strings, four file records and four folder records: 48 + 48 + 128 + 64 = 288, where
    // the first file's data begins.
    std::uint64_t at = 48 + a.stringTableSize + 32 * 4 + 16 * 4;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.files[i].name, names[i]);
        EXPECT_EQ(a.files[i].dataOffset, at);
        EXPECT_EQ(a.DataOf(a.files[i]), Text(contents[i]));
        at += a.files[i].storedSize;
    }
    EXPECT_EQ(at, a.bytes.size());
    // Strings in the order the walk first needs them, each once, padded to 4.
    Bytes table(a.bytes.begin() + 48, a.bytes.begin() + 48 + a.stringTableSize);
    // The explicit length keeps the embedded zeros, at which a plain C string would end. The
    // strings take 4 + 4 + 12 + 8 + 4 + 12 + 4 = 48 bytes; same.txt, 8 long, gets a full word of
    // zeros, and the file in a b reuses it.
    const std::string expectedTable =
        std::string("\0\0\0\0a\0\0\0same.txt\0\0\0\0Z.txt\0\0\0a\\b\0other.txt\0\0\0a b\0", 48);
    EXPECT_EQ(std::string(table.begin(), table.end()), expectedTable);
}

// Hundreds of names, most of them repeated across folders: the string
// table's index must tell them all apart.
TEST_F(Format, ManyRepeatedNamesAreEachWrittenOnceInFirstUseOrder) {
    std::vector<std::pair<std::string, std::vector<std::string>>> folders; // in walk order
    for (int f = 0; f < 12; ++f) {
        char folder[8];
        std::snprintf(folder, sizeof folder, "f%02d", f);
        std::vector<std::string> names;
        for (int k = 0; k < 60; ++k) {
            // 7 leaves 1 when divided by 3, so this drops the names where k + f is divisible by 3:
            // 20 of 60 in each folder, with 40 kept. Folder f00 lacks n00, which therefore first
            // appears in the table after f01.
            if ((k * 7 + f) % 3 == 0)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "n%02d.txt", k);
            names.push_back(name);
            AddDisk("\\" + std::string(folder) + "\\" + name, Text(std::string(folder) + name));
        }
        folders.emplace_back(folder, names);
    }
    const ParsedArchive a = SaveAndRead();
    std::string expected(4, '\0'); // the root's empty path
    std::set<std::string> seen{""};
    const auto add = [&](const std::string& text) {
        // Padding is 1 to 4 zeros, never none, so each string keeps a terminator: n00.txt takes 8
        // bytes, and a text of 8 would take 12.
        if (seen.insert(text).second)
            expected += text + std::string(4 - text.size() % 4, '\0');
    };
    for (const auto& [folder, names] : folders) {
        add(folder);
        for (const std::string& name : names)
            add(name);
    }
    EXPECT_EQ(std::string(a.bytes.begin() + 48, a.bytes.begin() + 48 + a.stringTableSize),
              expected);
    ASSERT_EQ(a.files.size(), 12u * 40u);
    std::size_t next = 0;
    // The running index relies on file records being grouped in folder record order. Each content
    // is its folder and name, so a wrong string or offset shows as a mismatch.
    for (const auto& folder : a.folders) {
        for (std::uint32_t i = 0; i < folder.fileCount; ++i, ++next)
            EXPECT_EQ(a.DataOf(a.files[next]), Text(folder.path + a.files[next].name))
                << a.files[next].name;
    }
}

TEST_F(Format, CompressedDataIsOneZlibStreamAtTheFilesLevel) {
    const Bytes content = Pattern(200000);
    AddDisk("\\big.bin", content, 9);
    AddDisk("\\empty6.bin", {}, 6);
    AddDisk("\\empty0.bin", {});
    const ParsedArchive a = SaveAndRead();
    const auto* big = a.Find("big.bin");
    const auto* empty6 = a.Find("empty6.bin");
    const auto* empty0 = a.Find("empty0.bin");
    ASSERT_TRUE(big && empty6 && empty0);
    EXPECT_EQ(big->compression, 9u);
    EXPECT_EQ(big->size, content.size());
    EXPECT_EQ(a.DataOf(*big), ZlibOf(content, 9));
    // An empty file at level 6 still gets a zlib stream, whose header and checksum take space; at
    // level 0 it stores no bytes.
    EXPECT_EQ(empty6->size, 0u);
    EXPECT_EQ(a.DataOf(*empty6), ZlibOf({}, 6));
    EXPECT_EQ(empty0->storedSize, 0u);
}

TEST_F(Format, IncompressibleDataKeepsItsLargerStream) {
    Bytes noise(5000);
    std::uint32_t x = 7;
    for (auto& b : noise) {
        // A xorshift sequence gives the same noise in each run. The seed must not be 0, which the
        // shifts would map to 0 forever.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    AddDisk("\\noise", noise, 1);
    const ParsedArchive a = SaveAndRead();
    ASSERT_EQ(a.files.size(), 1u);
    // The save keeps the longer stream and its level instead of falling back to level 0.
    EXPECT_GT(a.files[0].storedSize, a.files[0].size);
    EXPECT_EQ(a.files[0].compression, 1u);
}

} // namespace
} // namespace boxmoor::test
