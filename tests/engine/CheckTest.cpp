/*
 * Tests CheckArchive on archives the engine saved, on copies damaged at chosen bytes, and on ones
 * assembled by RawArchive that a save would not produce. Fixture yields the bytes of a sound
 * archive, a case patches its own copy, Run writes it to disk and checks it, and Problems turns
 * the report into short strings to compare, order included. The patches rely on fixed offsets,
 * which hold only while the fixture's names, their order and its GUID stay as they are. Archives
 * built raw are also opened with the loader, whose verdict must agree with the check's.
 */
#include "EngineTestSupport.h"
#include "RawArchive.h"
#include "engine/ArchiveCheck.h"
#include "engine/ProgressBroadcaster.h"

#include <cstring>

namespace boxmoor::test {
namespace {

// The results spell the enumerators exactly, since the expected lists in the tests are written
// with them. There is no default label, so a compiler that warns about unhandled enumerators can
// point out a new fault; until it is added here it prints as "?".
const char* FaultName(CheckFault fault) {
    switch (fault) {
    case CheckFault::NotAnArchive:
        return "NotAnArchive";
    case CheckFault::TablesDamaged:
        return "TablesDamaged";
    case CheckFault::FilesOverrun:
        return "FilesOverrun";
    case CheckFault::FolderPathOutside:
        return "FolderPathOutside";
    case CheckFault::FileNameOutside:
        return "FileNameOutside";
    case CheckFault::FolderRefused:
        return "FolderRefused";
    case CheckFault::FolderPathsOverBudget:
        return "FolderPathsOverBudget";
    case CheckFault::NameRefused:
        return "NameRefused";
    case CheckFault::NameRepeated:
        return "NameRepeated";
    case CheckFault::PathTooLong:
        return "PathTooLong";
    case CheckFault::NameIsFolder:
        return "NameIsFolder";
    case CheckFault::DataOverlaps:
        return "DataOverlaps";
    case CheckFault::DataOutsideFile:
        return "DataOutsideFile";
    case CheckFault::StoredSizeDiffers:
        return "StoredSizeDiffers";
    case CheckFault::UnknownLevel:
        return "UnknownLevel";
    case CheckFault::StreamDamaged:
        return "StreamDamaged";
    case CheckFault::StreamCutShort:
        return "StreamCutShort";
    case CheckFault::StreamEndsEarly:
        return "StreamEndsEarly";
    case CheckFault::ContentTooLarge:
        return "ContentTooLarge";
    case CheckFault::ContentSizeDiffers:
        return "ContentSizeDiffers";
    case CheckFault::ReadFailed:
        return "ReadFailed";
    case CheckFault::CrcDiffers:
        return "CrcDiffers";
    case CheckFault::NotInCrcFile:
        return "NotInCrcFile";
    case CheckFault::ListedTwice:
        return "ListedTwice";
    case CheckFault::CrcFileCutShort:
        return "CrcFileCutShort";
    case CheckFault::CrcFileCountDiffers:
        return "CrcFileCountDiffers";
    case CheckFault::CrcFileNamesDiffer:
        return "CrcFileNamesDiffer";
    case CheckFault::CrcFileExcessRecords:
        return "CrcFileExcessRecords";
    case CheckFault::UnknownInCrcFile:
        return "UnknownInCrcFile";
    }
    return "?";
}

// The name comes from the GUID that Fixture sets, and its length enters the offsets below: 36
// characters and a null byte, padded to 40 in the string table. With its folder it is 40
// characters long in the CRC records.
constexpr const char* kCrcPath = "CRC\\0123456789abcdef0123456789abcdef.crc";

// Where the parts of the fixture lie. Strings: "" readme.txt CRC <crc name>
// data big.bin small.txt = 4 + 12 + 4 + 40 + 8 + 8 + 12 = 88; file table at
// 136 (readme, crc, big, small), folder table at 264 (root, CRC, data).
constexpr std::size_t kFileTable = 136, kFolderTable = 264;
// Positions in the file table, which follows the order of the folders: root, CRC, data.
constexpr std::size_t kReadme = 0, kCrcFile = 1, kBig = 2, kSmall = 3;
// Offset of a 32-byte file record. Its fields, as used here: the name's offset in the string table
// at 0, the data offset at 4, the stored size at 12, the content size at 20 and the level at 28.
// Offsets and sizes of data take eight bytes, the other two four.
std::size_t FileRecord(std::size_t index) {
    return kFileTable + 32 * index;
}
// Records of the CRC data file: readme.txt at 8, the file itself at 24,
// data\big.bin at 70, data\small.txt at 88.
constexpr std::size_t kCrcBig = 70;

using CrcRecordList = std::vector<std::pair<std::string, std::uint32_t>>;

// Reads path and CRC pairs up to the stored end of the CRC data file, ignoring the count in its
// first 8 bytes. Each record is a two-byte length, low byte first, the path and four bytes of CRC:
// readme.txt takes 2 + 10 + 4 = 16, from 8 to 24. Nothing checks the bounds, so it needs intact
// bytes.
CrcRecordList CrcRecords(const Bytes& b) {
    const std::size_t data = Le64(b, FileRecord(kCrcFile) + 4);
    const std::size_t end = data + Le64(b, FileRecord(kCrcFile) + 12);
    CrcRecordList records;
    for (std::size_t at = data + 8; at < end;) {
        const std::size_t length = b[at] | std::size_t{b[at + 1]} << 8;
        records.emplace_back(std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                         b.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)),
                             Le32(b, at + 2 + length));
        at += 2 + length + 4;
    }
    return records;
}

// Rewrites the CRC data file, the archive's last data, with these records
// and its count and names length as they were.
void WithCrcRecords(Bytes& b, const CrcRecordList& records) {
    const std::size_t data = Le64(b, FileRecord(kCrcFile) + 4);
    // Cuts off everything after the file's count and names length. That loses no other data only
    // because the CRC data file lies last in the archive.
    b.resize(data + 8);
    for (const auto& [path, crc] : records) {
        b.push_back(static_cast<std::uint8_t>(path.size()));
        b.push_back(static_cast<std::uint8_t>(path.size() >> 8));
        b.insert(b.end(), path.begin(), path.end());
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    // Stored size and content size must change together: the file is not compressed, and two
    // different sizes would be reported as a fault of their own.
    Set64(b, FileRecord(kCrcFile) + 12, b.size() - data);
    Set64(b, FileRecord(kCrcFile) + 20, b.size() - data);
}

class Check : public EngineTest {
protected:
    // \readme.txt stored, \data\big.bin at level 6 (several pieces) and
    // \data\small.txt at level 9, with the CRC data file; each disk file
    // bears its archive name, so the recorded CRCs are those of the names.
    Bytes Fixture() {
        // Returns nothing because the ASSERT macros need a void function; a failure ends only this
        // lambda, and Fixture goes on.
        const auto put = [this](const std::string& archivePath, const std::string& disk,
                                const Bytes& content, std::int32_t level) {
            WriteAll(dir / "src" / disk, content);
            ASSERT_EQ(
                archive->AddFile(W(archivePath), W((dir / "src" / disk).string()), 0, nullptr),
                S_OK);
            ASSERT_EQ(archive->SetCompression(W(archivePath), level), S_OK);
        };
        put("\\readme.txt", "readme.txt", Text("hello world"), 0);
        // Large enough that the check reads it in several pieces, which the cancel test needs.
        put("\\data\\big.bin", "data/big.bin", Pattern(200000), 6);
        // 302 bytes in all, so the declared size of 303 in the damage table is too large by
        // exactly one.
        put("\\data\\small.txt", "data/small.txt", Text(std::string(300, 'a') + "bc"), 9);
        // Fixes the CRC data file's name, and with it kCrcPath and the order and offsets counted
        // above.
        archive->SetGuid(SampleGuid());
        EXPECT_EQ(archive->Save(WPath("fixture.Arch00")), S_OK);
        Bytes bytes = ReadAll(Path("fixture.Arch00"));
        // Guards the offsets: if a name or the padding changes, the string table is no longer 88
        // bytes long and the patches below would hit the wrong fields.
        EXPECT_EQ(Le32(bytes, 8), 88u);
        return bytes;
    }

    // The file stays on the disk after the check, so a test can open the same bytes with the
    // loader. The cancel flag is never set here, so a failure means a problem was found.
    HRESULT Run(const Bytes& bytes, CheckReport& report) {
        WriteAll(Path("case.Arch00"), bytes);
        CArchiveProgressBroadcaster progress;
        std::atomic<bool> cancel = false;
        return CheckArchive(WPath("case.Arch00"), progress, cancel, report);
    }

    // "Fault path" for each problem, the archive's own with no path.
    static std::vector<std::string> Problems(const CheckReport& report) {
        std::vector<std::string> out;
        for (const CheckProblem& p : report.problems) {
            // A problem tied to a catalog entry shows that entry's path, with the folder as
            // recorded; otherwise its own path text is used, which may be empty.
            std::string where = p.path;
            if (p.entry != CheckProblem::kNoEntry)
                where = report.catalog.Entries()[p.entry].Path();
            out.push_back(std::string(FaultName(p.fault)) + (where.empty() ? "" : " " + where));
        }
        return out;
    }

    // Reads from the bytes passed in, so a patch finds its target in the copy it is about to
    // damage.
    static std::uint64_t DataOffset(const Bytes& b, std::size_t index) {
        return Le64(b, FileRecord(index) + 4);
    }
    static std::uint64_t StoredSize(const Bytes& b, std::size_t index) {
        return Le64(b, FileRecord(index) + 12);
    }
};

TEST_F(Check, AnArchiveTheEngineWroteHolds) {
    CheckReport report;
    EXPECT_EQ(Run(Fixture(), report), S_OK);
    EXPECT_EQ(Problems(report), std::vector<std::string>{});
    // The CRC data file counts as a tested file too, hence four; the archive saved without it
    // below gives three.
    EXPECT_EQ(report.filesTested, 4u);
    EXPECT_TRUE(report.hasCrcDataFile);

    // Without CRC data file and with the CRC flag clear there is less to
    // test, and nothing wrong.
    archive->SetWriteCrcFile(false);
    archive->SetCrc(false);
    ASSERT_EQ(archive->Save(WPath("plain.Arch00")), S_OK);
    // The same report is used again, and the smaller count shows that a check starts it afresh.
    EXPECT_EQ(Run(ReadAll(Path("plain.Arch00")), report), S_OK);
    EXPECT_EQ(report.filesTested, 3u);
    EXPECT_FALSE(report.hasCrcDataFile);
}

TEST_F(Check, EachDamageIsNamed) {
    const Bytes fixture = Fixture();
    // Taken from the intact fixture and captured by value, so the patches aim at the right places
    // whatever they overwrite.
    const std::uint64_t bigData = DataOffset(fixture, kBig);
    const std::uint64_t bigStored = StoredSize(fixture, kBig);
    const std::uint64_t crcData = DataOffset(fixture, kCrcFile);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> problems;
        HRESULT result = E_FAIL;
    };
    // One damage can have several consequences, all of them listed. Five bytes more of big.bin
    // reach into small.txt, because the data lie back to back. A changed name also loses its CRC
    // record, and the record its file; if its length changes, the names length no longer fits, as
    // with "..", but not with pig.bin for big.bin. In the CRC patches, 2 skips the record's length
    // and 12 the path data\big.bin, which leads to the CRC value.
    const std::vector<Case> cases = {
        {"a byte of stored content",
         [](Bytes& b) { b[DataOffset(b, kReadme) + 1] ^= 1; },
         {"CrcDiffers readme.txt"}},
        {"a byte inside a zlib stream",
         [=](Bytes& b) { b[bigData + bigStored / 2] ^= 0x55; },
         {"StreamDamaged data\\big.bin"}},
        {"the stored size cut inside the stream",
         [=](Bytes& b) { Set64(b, FileRecord(kBig) + 12, bigStored - 10); },
         {"StreamCutShort data\\big.bin"}},
        {"the stored size longer than the stream",
         [=](Bytes& b) { Set64(b, FileRecord(kBig) + 12, bigStored + 5); },
         {"StreamEndsEarly data\\big.bin", "DataOverlaps data\\small.txt"}},
        {"a declared size too large",
         [](Bytes& b) { Set64(b, FileRecord(kSmall) + 20, 303); },
         {"ContentSizeDiffers data\\small.txt"}},
        {"a declared size too small",
         [](Bytes& b) { Set64(b, FileRecord(kBig) + 20, 1000); },
         {"ContentTooLarge data\\big.bin"}},
        {"a level no zlib knows",
         [](Bytes& b) { Set32(b, FileRecord(kSmall) + 28, 12); },
         {"UnknownLevel data\\small.txt"}},
        {"a compressed file claimed stored",
         [](Bytes& b) { Set32(b, FileRecord(kSmall) + 28, 0); },
         {"StoredSizeDiffers data\\small.txt", "CrcDiffers data\\small.txt"}},
        {"data beyond the end of the file",
         [](Bytes& b) { Set64(b, FileRecord(kReadme) + 4, b.size() - 3); },
         {"DataOutsideFile readme.txt"}},
        {"the archive cut inside the CRC data file",
         [](Bytes& b) { b.erase(b.end() - 7, b.end()); },
         {"DataOutsideFile " + std::string(kCrcPath)}},
        {"the archive cut inside the big file's data",
         [=](Bytes& b) { b.resize(bigData + 100); },
         {"DataOutsideFile " + std::string(kCrcPath), "DataOutsideFile data\\big.bin",
          "DataOutsideFile data\\small.txt"}},
        {"a CRC record's value",
         [=](Bytes& b) { b[crcData + kCrcBig + 2 + 12] ^= 0x80; },
         {"CrcDiffers data\\big.bin"}},
        {"a CRC record's path naming no file",
         [=](Bytes& b) { b[crcData + kCrcBig + 2 + 5] = 'p'; },
         {"NotInCrcFile data\\big.bin", "UnknownInCrcFile data\\pig.bin"}},
        {"a CRC record naming a file twice",
         [](Bytes& b) {
             auto records = CrcRecords(b);
             // Takes the place of the record for small.txt, so the count stays four. The path in
             // capitals still means big.bin and carries its correct CRC, so only the repetition
             // and the file left without a record are wrong.
             records[3] = {"DATA\\BIG.BIN", records[2].second};
             WithCrcRecords(b, records);
         },
         {"ListedTwice data\\big.bin", "NotInCrcFile data\\small.txt"}},
        {"more CRC records than files",
         [](Bytes& b) {
             auto records = CrcRecords(b);
             // A correct record is repeated past the count, so nothing but its being there can be
             // at fault.
             records.push_back(records[0]);
             WithCrcRecords(b, records);
         },
         {"CrcFileExcessRecords " + std::string(kCrcPath)}},
        {"the CRC data file's count",
         [=](Bytes& b) { Set32(b, crcData, 5); },
         {"CrcFileCountDiffers " + std::string(kCrcPath)}},
        {"the CRC data file's names length",
         [=](Bytes& b) { Set32(b, crcData + 4, 1); },
         {"CrcFileNamesDiffer " + std::string(kCrcPath)}},
        {"the CRC data file cut inside a record",
         [](Bytes& b) {
             // The record of big.bin runs from 70 to 88, so 80 falls inside its path. Both sizes
             // are set to keep a difference between them from being reported instead.
             Set64(b, FileRecord(kCrcFile) + 12, 80);
             Set64(b, FileRecord(kCrcFile) + 20, 80);
         },
         {"CrcFileCutShort " + std::string(kCrcPath)}},
        {"a name of two dots",
         [](Bytes& b) { std::memcpy(b.data() + 48 + 4, "..\0\0", 4); },
         {"NameRefused ..", "NotInCrcFile ..", "CrcFileNamesDiffer " + std::string(kCrcPath),
          "UnknownInCrcFile readme.txt"}},
        {"one name twice in one folder, in other capitals",
         [](Bytes& b) { std::memcpy(b.data() + 48 + 76, "BIG.BIN\0\0\0\0\0", 12); },
         {"CrcFileNamesDiffer " + std::string(kCrcPath), "NameRepeated data\\BIG.BIN",
          "NotInCrcFile data\\BIG.BIN", "UnknownInCrcFile data\\small.txt"}},
        {"a name outside the string table",
         [](Bytes& b) { Set32(b, FileRecord(kReadme), 999); },
         {"FileNameOutside", "UnknownInCrcFile readme.txt"}},
        {"a folder's files past the file table",
         [](Bytes& b) { Set32(b, kFolderTable + 16 + 12, 9); },
         {"FilesOverrun"}},
        {"a wrong magic", [](Bytes& b) { b[0] = 'X'; }, {"NotAnArchive"}},
        {"a version 4 header", [](Bytes& b) { Set32(b, 4, 4); }, {"NotAnArchive"}},
        {"a header cut short", [](Bytes& b) { b.resize(40); }, {"NotAnArchive"}},
        {"tables beyond the file", [](Bytes& b) { Set32(b, 16, 0x10000000); }, {"TablesDamaged"}},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so the damages do not add up.
        Bytes damaged = fixture;
        c.damage(damaged);
        CheckReport report;
        EXPECT_EQ(Run(damaged, report), c.result) << c.what;
        EXPECT_EQ(Problems(report), c.problems) << c.what;
    }
}

// Whatever the loader refuses, the check names, and what it takes the check
// passes: the window and extraction work on what the loader made.
TEST_F(Check, NamesWhatTheLoaderRefuses) {
    // samePlace: at the previous file's data, with none of its own.
    const auto file = [](const std::string& name, bool samePlace = false) {
        RawArchive::File made;
        made.name = name;
        if (!samePlace)
            made.data = Text("data of " + name);
        made.samePlaceAsPrevious = samePlace;
        return made;
    };
    // Has no data at all, so it shares no byte with a neighbour even when both lie at one offset.
    const auto emptyFile = [](const std::string& name) {
        RawArchive::File made;
        made.name = name;
        return made;
    };
    // Folder, separator and name add up to the longest path allowed: 2000 + 1 + 2094 = 4095 bytes
    // pass, and one more character in the name is refused.
    const std::string folder2000(2000, 'd');
    const std::string deep = RawArchive::Nested(2048);
    // Only the loader's result is given. The check's follows from the list of problems: S_OK if it
    // is empty, E_FAIL if not, even where the loader answers E_INVALIDARG.
    struct Case {
        const char* what;
        std::vector<RawArchive::Folder> folders;
        HRESULT load;
        std::vector<std::string> problems;
        std::string message = {}; // the caption of the loader's message
    };
    // Paths are compared as the tree would hold them but reported as recorded: a and \a are one
    // folder, so x and X collide, yet the problem reads \a\X. Of files on one range, the first is
    // not blamed, so ten files give nine problems. The last case puts b where the empty a lies,
    // and both have no bytes, so nothing overlaps.
    std::vector<Case> cases = {
        {"one path twice, once through a leading separator",
         {{"a", {file("x")}}, {"\\a", {file("X")}}},
         E_FAIL,
         {"NameRepeated \\a\\X"},
         "File Create Failed"},
        {"one path twice through doubled separators",
         {{"a\\b", {file("x")}}, {"a\\\\b\\", {file("x")}}},
         E_FAIL,
         {"NameRepeated a\\\\b\\\\x"},
         "File Create Failed"},
        {"a path of 4,095 bytes", {{folder2000, {file(std::string(2094, 'n'))}}}, S_OK, {}},
        {"a path of 4,096 bytes",
         {{folder2000, {file(std::string(2095, 'n'))}}},
         E_INVALIDARG,
         {"PathTooLong " + folder2000 + "\\" + std::string(2095, 'n')},
         "File Create Failed"},
        {"a file 2,048 levels deep",
         {{deep, {file("f")}}},
         E_INVALIDARG,
         {"PathTooLong " + deep + "\\f"},
         "File Create Failed"},
        {"a name of 5,000 characters",
         {{"", {file(std::string(5000, 'n'))}}},
         E_INVALIDARG,
         {"PathTooLong " + std::string(5000, 'n')},
         "File Create Failed"},
        {"a file and a folder of one name",
         {{"", {file("x")}}, {"X", {file("y")}}},
         E_FAIL,
         {"NameIsFolder x"},
         "File Create Failed"},
        {"a folder record the tree cannot hold, without files",
         {{"", {file("x")}}, {"a\\..", {}}},
         E_INVALIDARG,
         {"FolderRefused a\\.."},
         "Folder Create Failed"},
        {"ten files on one range",
         {{"",
           {file("a"), file("b", true), file("c", true), file("d", true), file("e", true),
            file("f", true), file("g", true), file("h", true), file("i", true), file("j", true)}}},
         E_FAIL,
         {"DataOverlaps b", "DataOverlaps c", "DataOverlaps d", "DataOverlaps e", "DataOverlaps f",
          "DataOverlaps g", "DataOverlaps h", "DataOverlaps i", "DataOverlaps j"},
         "File Create Failed"},
        {"empty files at one place: nothing shared",
         {{"", {emptyFile("a"), file("b", true), file("c"), emptyFile("d"), file("e")}}},
         S_OK,
         {}},
    };
    for (const Case& c : cases) {
        RawArchive raw;
        raw.folders = c.folders;
        const Bytes bytes = raw.Bytes();
        CheckReport report;
        EXPECT_EQ(Run(bytes, report), c.problems.empty() ? S_OK : E_FAIL) << c.what;
        EXPECT_EQ(Problems(report), c.problems) << c.what;

        // A new object for each case opens the file that Run has just written, so the check has to
        // come first.
        auto fresh = CreateArchiveFile();
        RecordingSink sink;
        std::uint32_t cookie = 0;
        ASSERT_EQ(fresh->Advise(&sink, &cookie), S_OK);
        EXPECT_EQ(fresh->Open(WPath("case.Arch00")), c.load) << c.what;
        // A refusal must be announced under its caption; where the loader accepts the archive, no
        // caption is given and no message may be found.
        EXPECT_EQ(c.message.empty(), !sink.SawMessage(c.message, {})) << c.what;
        // The sink is declared after the archive object and so is destroyed before it; it must be
        // detached while both exist.
        EXPECT_EQ(fresh->Unadvise(cookie), S_OK);
    }
}

TEST_F(Check, ARecordPastTheFileCountIsNamed) {
    Bytes bytes = Fixture();
    auto records = CrcRecords(bytes);
    // The fifth record names no file, but lies past the count of four, so it is reported as an
    // excess record and not as an unknown path.
    records.push_back({"data\\extra.bin", 0});
    WithCrcRecords(bytes, records);
    CheckReport report;
    ASSERT_EQ(Run(bytes, report), E_FAIL);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].fault, CheckFault::CrcFileExcessRecords);
    // Read from the field itself, because Problems prefers the path of a catalog entry whenever
    // the problem has one.
    EXPECT_EQ(report.problems[0].path, "data\\extra.bin");
}

// Our saves lay every file's data right behind the previous one's, the CRC
// data file's last, empty files included and data copied from the archive
// before: no two files share a byte, and no byte is left over.
TEST_F(Check, TheEngineLaysTheDataBackToBack) {
    // Empty files, stored and compressed, sit among others to show that they neither leave a gap
    // nor take room that is not theirs.
    AddDisk("\\empty0", Bytes{}, 0);
    AddDisk("\\empty9", Bytes{}, 9);
    AddDisk("\\a\\stored", Text("stored"), 0);
    AddDisk("\\a\\packed", Pattern(70000), 6);
    ASSERT_EQ(archive->Save(WPath("first.Arch00")), S_OK);
    AddDisk("\\b\\later", Pattern(1000), 1);
    AddDisk("\\b\\emptyLater", Bytes{}, 0);
    ASSERT_EQ(archive->Save(WPath("second.Arch00")), S_OK);
    for (const char* name : {"first.Arch00", "second.Arch00"}) {
        ArchiveCatalog catalog;
        ASSERT_EQ(catalog.Read(WPath(name)), S_OK);
        const format::ArchiveHeader& header = catalog.Header();
        // The first data byte comes right after the header, the strings, the 32-byte file records
        // and the 16-byte folder records. In the fixture above that would be 48 + 88 + 4 * 32 + 3
        // * 16 = 312.
        std::uint64_t next = format::kHeaderSize + header.stringTableSize +
                             32ull * header.fileCount + 16ull * header.folderCount;
        const CatalogEntry* crcFile = catalog.CrcDataFile();
        ASSERT_NE(crcFile, nullptr);
        for (const CatalogEntry& entry : catalog.Entries()) {
            // Its data lie last whatever its place in the tables, so it is left out of the chain
            // and compared after the loop.
            if (&entry == crcFile)
                continue;
            EXPECT_EQ(entry.dataOffset, next) << name << " " << entry.Path();
            next = entry.dataOffset + entry.storedSize;
        }
        EXPECT_EQ(crcFile->dataOffset, next) << name;
        // Ending exactly at the file's size shows that nothing follows the last data.
        EXPECT_EQ(crcFile->dataOffset + crcFile->storedSize, catalog.FileSize()) << name;
    }
}

TEST_F(Check, ATruncationSweepNamesAProblemAtEveryCut) {
    const Bytes fixture = Fixture();
    // Steps of 7 go closely through the header and tables, which end at 312 in this fixture; steps
    // of 4999 then sample the data. The first cut, at 0, leaves an empty file, and none keeps the
    // whole archive, so each must fail.
    for (std::size_t cut = 0; cut < fixture.size(); cut += (cut < 400 ? 7 : 4999)) {
        CheckReport report;
        EXPECT_EQ(
            Run(Bytes(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(cut)), report),
            E_FAIL)
            << cut;
        EXPECT_FALSE(report.problems.empty()) << cut;
    }
}

TEST_F(Check, MissingUnreadableAndCancelled) {
    CheckReport report;
    CArchiveProgressBroadcaster progress;
    std::atomic<bool> cancel = false;
    // A path that cannot be read as a file, be it missing, a directory or locked, gives
    // E_INVALIDARG; E_FAIL is the answer for an archive with problems or a cancelled check.
    EXPECT_EQ(CheckArchive(WPath("missing.Arch00"), progress, cancel, report), E_INVALIDARG);
    EXPECT_EQ(CheckArchive(W(dir.string()), progress, cancel, report), E_INVALIDARG);
    // Calling Fixture also leaves fixture.Arch00 on the disk, which the cancelled check below
    // reads.
    WriteAll(Path("locked.Arch00"), Fixture());
    std::filesystem::permissions(Path("locked.Arch00"), std::filesystem::perms::none);
    // Root may read a file whatever its permissions, so the expectation holds only for other
    // users.
    if (::geteuid() != 0) {
        EXPECT_EQ(CheckArchive(WPath("locked.Arch00"), progress, cancel, report), E_INVALIDARG);
    }

    // Cancel is tested between pieces: a cancelled check stops at once.
    RecordingSink sink;
    std::uint32_t cookie = 0;
    ASSERT_EQ(progress.Advise(&sink, &cookie), S_OK);
    // Sets the flag from inside the check, when it announces big.bin. That file takes several
    // pieces, so the flag is seen before it is finished.
    sink.onCall = [&](const std::string& call) {
        if (call == "SetStatus Testing: \\data\\big.bin")
            cancel = true;
    };
    EXPECT_EQ(CheckArchive(WPath("fixture.Arch00"), progress, cancel, report), E_FAIL);
    // The readme and the CRC data file come before big.bin in the file table and are done by then;
    // two of four files is also the 50 expected as position below.
    EXPECT_EQ(report.filesTested, 2u);
    // A cancelled check fails without a problem, so the result code alone does not tell a caller
    // that the archive is damaged.
    EXPECT_TRUE(report.problems.empty());
    EXPECT_TRUE(sink.Saw("SetTitle Test"));
    EXPECT_TRUE(sink.Saw("SetPos 50"));
}

TEST_F(Check, ProblemsBeyondTheLimitAreCounted) {
    // A CRC data file claiming more than 10,000 files of an archive that has
    // many: every record names a file that is not there.
    for (int i = 0; i < 10003; ++i) {
        const std::string name = "f" + std::to_string(i);
        WriteAll(dir / "many" / name, Bytes{});
        // The files are empty, which keeps the archive small: the test needs many names, not data.
        ASSERT_EQ(archive->AddFile(W("\\" + name), W((dir / "many" / name).string()), 0, nullptr),
                  S_OK);
    }
    archive->SetGuid(SampleGuid()); // a CRC data file name that starts with a digit
    ASSERT_EQ(archive->Save(WPath("many.Arch00")), S_OK);
    Bytes bytes = ReadAll(Path("many.Arch00"));
    // Every name's first letter: the CRC records no longer match.
    const std::uint32_t strings = Le32(bytes, 8);
    // A name starts at the beginning of the table or after a null byte, so only first letters
    // change; an f inside the CRC data file's name stays. The 48 skips the header.
    for (std::size_t at = 48; at < 48 + strings; ++at) {
        if (bytes[at] == 'f' && (at == 48 || bytes[at - 1] == 0))
            bytes[at] = 'g';
    }
    CheckReport report;
    EXPECT_EQ(Run(bytes, report), E_FAIL);
    EXPECT_EQ(report.problems.size(), CheckReport::kMaxProblems);
    // Each of the 10,003 files is missing from the CRC data file, and each of its 10,003 records
    // for them names an unknown file. That makes 20,006 problems, and those the list cannot take
    // must be in the count.
    EXPECT_EQ(report.problems.size() + report.moreProblems, 2u * 10003);
}

} // namespace
} // namespace boxmoor::test
