// --test and --list of the real program, on a small archive the engine writes.
#include "BatchRunFixture.h"
#include "engine/CrcDataFile.h"
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <QFile>

namespace boxmoor::test {
namespace {

// SetUp writes the archive with the engine inside this process, and the tests then run the real
// program on it and compare its output as whole strings. The damaged and shortened archives are
// made from m_fixture, so their offsets follow whatever the engine wrote.
class ArchiveToolsTest : public BatchRunFixture {
protected:
    // data/fixture.Arch00: a stored file in the root, a compressed one, and
    // two whose names hold a tab, '%' and the byte 0x81, with the CRC data
    // file of a fixed GUID. Each disk file bears its archive name.
    void SetUp() override {
        // Has to come first: it makes the folders below m_root and sets m_data, which Data and
        // WriteFile build their paths from.
        BatchRunFixture::SetUp();
        // The program hands the engine its private folder at start; this
        // fixture writes its archive without the program.
        SetEngineTempFolder(QFile::encodeName(m_root.path()).toStdString());
        const auto archive = CreateArchiveFile();
        // Writes the content to disk under data/src and adds that file to the archive;
        // \text\aaa.txt, for example, is read from src/text/aaa.txt.
        const auto add = [&](const QString& archivePath, const QByteArray& content, int level) {
            const QString disk =
                Data(QStringLiteral("src") + QString(archivePath).replace(u'\\', u'/'));
            WriteFile(QStringLiteral("src") + QString(archivePath).replace(u'\\', u'/'), content);
            ASSERT_EQ(archive->AddFile(archivePath.toStdU16String(),
                                       NativeToWide(disk.toStdString()), 0, nullptr),
                      S_OK);
            ASSERT_EQ(archive->SetCompression(archivePath.toStdU16String(), level), S_OK);
        };
        // Level 0 keeps the 11 bytes as they are, so a test can find this text in the archive and
        // change it.
        add(QStringLiteral("\\readme.txt"), "hello world", 0);
        // A thousand equal bytes shrink to 17 at level 9, so size and stored size differ in the
        // listings.
        add(QStringLiteral("\\text\\aaa.txt"), QByteArray(1000, 'a'), 9);
        add(QStringLiteral("\\text\\tab\tand%.txt"), "x", 0);
        add(QStringLiteral("\\text\\c1\u0081.bin"), "y", 0);
        // The CRC data file takes its name from the GUID, so a fixed one, set before Save, keeps
        // the expected listings the same in each run.
        archive->SetGuid(
            GUID{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}});
        ASSERT_EQ(archive->Save(NativeToWide(Data(QStringLiteral("fixture.Arch00")).toStdString())),
                  S_OK);
        QFile file(Data(QStringLiteral("fixture.Arch00")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_fixture = file.readAll();
    }

    // Gives the data folder as working directory, so the bare names in args resolve there and
    // appear unchanged in the messages; Run then skips its leftover check, which the files in this
    // folder would fail.
    RunResult RunInData(const QStringList& args) { return Run(args, m_data); }

    QByteArray m_fixture;
};

constexpr const char* kCrcPath = "\\CRC\\0123456789abcdef0123456789abcdef.crc";

TEST_F(ArchiveToolsTest, ListsInTableOrderWithNamesEscaped) {
    const RunResult listed =
        RunInData({QStringLiteral("--list"), QStringLiteral("fixture.Arch00")});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.err, QString());
    // The columns are path, size, stored size, level and CRC. Names are escaped so that a tab in
    // one cannot pass for a column break, and '%' becomes %25 so that it cannot be read as an
    // escape. The order is not that of adding: the CRC folder comes before text, and c1 before
    // tab. The CRC data file's own CRC is listed as zeros.
    EXPECT_EQ(listed.out.toStdString(),
              "\\readme.txt\t11\t11\t0\t98415126\n"
              "\\CRC\\0123456789abcdef0123456789abcdef.crc\t129\t129\t0\t00000000\n"
              "\\text\\aaa.txt\t1000\t17\t9\t37331a6f\n"
              "\\text\\c1%81.bin\t1\t1\t0\t194db797\n"
              "\\text\\tab%09and%25.txt\t1\t1\t0\t575ffe50\n");
}

TEST_F(ArchiveToolsTest, ListsAsJsonWithFlagsAndGuid) {
    const RunResult listed = RunInData(
        {QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("fixture.Arch00")});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.err, QString());
    EXPECT_EQ(listed.out.toStdString(),
              "{\n"
              "  \"archive\": \"fixture.Arch00\",\n"
              "  \"retail\": false,\n"
              "  \"download\": true,\n"
              "  \"crc\": true,\n"
              "  \"guid\": \"{01234567-89AB-CDEF-0123-456789ABCDEF}\",\n"
              "  \"crcDataFile\": \"\\\\CRC\\\\0123456789abcdef0123456789abcdef.crc\",\n"
              "  \"files\": [\n"
              "    {\"path\": \"\\\\readme.txt\", \"size\": 11, \"storedSize\": 11, \"level\": 0, "
              "\"crc\": \"98415126\"},\n"
              "    {\"path\": \"\\\\CRC\\\\0123456789abcdef0123456789abcdef.crc\", \"size\": 129, "
              "\"storedSize\": 129, \"level\": 0, \"crc\": \"00000000\"},\n"
              "    {\"path\": \"\\\\text\\\\aaa.txt\", \"size\": 1000, \"storedSize\": 17, "
              "\"level\": 9, \"crc\": \"37331a6f\"},\n"
              "    {\"path\": \"\\\\text\\\\c1\\u0081.bin\", \"size\": 1, \"storedSize\": 1, "
              "\"level\": 0, \"crc\": \"194db797\"},\n"
              "    {\"path\": \"\\\\text\\\\tab\\u0009and%.txt\", \"size\": 1, \"storedSize\": 1, "
              "\"level\": 0, \"crc\": \"575ffe50\"}\n"
              "  ]\n"
              "}\n");
}

TEST_F(ArchiveToolsTest, TestsACleanArchive) {
    const RunResult tested =
        RunInData({QStringLiteral("--test"), QStringLiteral("fixture.Arch00")});
    EXPECT_EQ(tested.exitCode, 0);
    EXPECT_EQ(tested.err, QString());
    // Four files were added in SetUp; the fifth is the CRC data file.
    EXPECT_EQ(tested.out.toStdString(), "fixture.Arch00: 5 files tested, no problems found.\n");
}

TEST_F(ArchiveToolsTest, NamesEachProblemOfADamagedArchive) {
    QByteArray damaged = m_fixture;
    // Readme's content is the first data, the CRC data file's the last: flip
    // a byte of the first and cut the archive inside the last, which then
    // gives no CRCs to compare with.
    const qsizetype readme = damaged.indexOf("hello world");
    ASSERT_GT(readme, 0);
    damaged[readme] = 'j';
    // The 5 bytes lost belong to the CRC data file, 129 bytes long, so no other file's data is
    // cut.
    damaged.chop(5);
    WriteFile(QStringLiteral("damaged.Arch00"), damaged);
    RunResult tested = RunInData({QStringLiteral("--test"), QStringLiteral("damaged.Arch00")});
    EXPECT_EQ(tested.exitCode, 5);
    EXPECT_EQ(tested.err, QString());
    // Readme's changed byte brings no line of its own here, since there is no CRC left to hold it
    // against.
    EXPECT_EQ(tested.out.toStdString(), std::string(kCrcPath) + ": its data ends at byte " +
                                            std::to_string(m_fixture.size()) +
                                            ", past the end of the file at " +
                                            std::to_string(m_fixture.size() - 5) +
                                            "\n"
                                            "damaged.Arch00: 5 files tested, 1 problems found.\n");

    // Whole, but with readme's byte changed: its CRC no longer holds.
    damaged = m_fixture;
    damaged[readme] = 'j';
    WriteFile(QStringLiteral("damaged.Arch00"), damaged);
    tested = RunInData({QStringLiteral("--test"), QStringLiteral("damaged.Arch00")});
    EXPECT_EQ(tested.exitCode, 5);
    // 98415126 is the CRC in the listings above, made when the byte was still 'h'. The CRC covers
    // the name as well as the content.
    EXPECT_EQ(tested.out.toStdString(),
              "\\readme.txt: the CRC data file gives 98415126, the content and name give "
              "4c7dc1e1\n"
              "damaged.Arch00: 5 files tested, 1 problems found.\n");
}

TEST_F(ArchiveToolsTest, RefusesWhatItCannotRead) {
    // 40 bytes end inside the header, 100 get past it but not through the tables, so the two files
    // fail at different checks.
    WriteFile(QStringLiteral("short.Arch00"), m_fixture.left(40));
    WriteFile(QStringLiteral("tables.Arch00"), m_fixture.left(100));
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    const std::string usage =
        "boxmoor: --test takes one archive, --list one archive and --json, --mount an archive "
        "and a folder; -h lists the switches.\n";
    // Exit status 87 goes with wrong arguments and files that cannot be opened, 5 with a file that
    // was read and found bad. For such a file --test puts its findings on stdout and counts them,
    // while --list leaves stdout empty and writes the reason to stderr.
    const std::vector<Case> cases = {
        {{"--test", "missing.Arch00"},
         87,
         "",
         "missing.Arch00: the file cannot be opened for reading.\n"},
        {{"--list", "missing.Arch00"},
         87,
         "",
         "missing.Arch00: the file cannot be opened for reading.\n"},
        {{"--test", "."}, 87, "", ".: the file cannot be opened for reading.\n"},
        {{"--test", "short.Arch00"},
         5,
         "short.Arch00: not an archive: the header is short or its magic or version is wrong\n"
         "short.Arch00: 0 files tested, 1 problems found.\n",
         ""},
        {{"--list", "--json", "tables.Arch00"},
         5,
         "",
         "tables.Arch00: the tables do not fit the file\n"},
        {{"--test"}, 87, "", usage},
        {{"--test", "a.Arch00", "b.Arch00"}, 87, "", usage},
        {{"--test", "--json", "fixture.Arch00"}, 87, "", usage},
        {{"--test", "--list", "fixture.Arch00"}, 87, "", usage},
        {{"--list", "-Silent", "fixture.Arch00"}, 87, "", usage},
        {{"--mount", "fixture.Arch00"}, 87, "", usage},
        {{"--mount", "fixture.Arch00", "m", "n"}, 87, "", usage},
        {{"--mount", "--json", "fixture.Arch00", "m"}, 87, "", usage},
        {{"--mount", "--list", "fixture.Arch00", "m"}, 87, "", usage},
    };
    for (const Case& c : cases) {
        QStringList args;
        for (const char* arg : c.args)
            args << QString::fromUtf8(arg);
        const RunResult run = RunInData(args);
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_EQ(run.out.toStdString(), c.out) << what;
        EXPECT_EQ(run.err.toStdString(), c.err) << what;
    }
}

} // namespace
} // namespace boxmoor::test
