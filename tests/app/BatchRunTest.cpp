/*
 * Runs the real program as a calling script would and judges it from outside by exit status,
 * stderr text and the files on disk. Most tests follow one path: write a tree and a script into
 * the data folder, build with -Config, extract with -Decompress, and compare ReadTree with the
 * expected map, so a build is proved by what comes back out of it. Others give the program damaged
 * archives, links, overlong paths or a desktop to register with. The failing command lines near
 * the end are a table, each row run once plainly and once with -Silent.
 */
#include "BatchRunFixture.h"
#include "tests/engine/RawArchive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace boxmoor::test {
namespace {

// The last line on stderr of a batch run that fails and is not silent. The low byte of each code
// equals the exit status expected with it: 0x57 is 87 and 0x05 is 5.
const QString kInvalidArgLine =
    QStringLiteral("boxmoor: the run failed with result code 0x80070057\n");
const QString kFailLine = QStringLiteral("boxmoor: the run failed with result code 0x80004005\n");

class BatchRunTest : public BatchRunFixture {};

TEST_F(BatchRunTest, BuildModeThenExtractModeGiveBackTheTree) {
    const QString archive = BuildSampleArchive();
    const QString out = Data(QStringLiteral("out"));
    const RunResult extracted = Run({QStringLiteral("-Decompress"), out, archive});
    EXPECT_EQ(extracted.exitCode, 0);
    EXPECT_EQ(extracted.err, QString());
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());
}

TEST_F(BatchRunTest, ExtractModeReplacesFilesAndDropsOneTrailingSlash) {
    const QString archive = BuildSampleArchive();
    // Longer than its replacement, so a file written over without being cut short would keep an
    // old tail and fail the comparison.
    WriteFile(QStringLiteral("out/extra.txt"),
              "an older file of the same name, longer than the new one\n");
    WriteFile(QStringLiteral("out/tree/readme.txt"), "old");
    const RunResult extracted =
        Run({QStringLiteral("-Decompress"), Data(QStringLiteral("out")) + u'/', archive});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(ReadTree(Data(QStringLiteral("out"))), SampleArchiveContents());
}

TEST_F(BatchRunTest, ExtractModeRefusesALinkPlantedInTheDestinationAndSaysWhere) {
    const QString archive = BuildSampleArchive();
    const QString out = Data(QStringLiteral("out"));
    const QString elsewhere = Data(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(elsewhere));
    // The archive holds files below tree/, so following this link would write them into elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, out + QStringLiteral("/tree")));
    const RunResult extracted = Run({QStringLiteral("-Decompress"), out, archive});
    EXPECT_EQ(extracted.exitCode, 5);
    EXPECT_TRUE(extracted.err.contains(QStringLiteral("Extract Failed: ")));
    EXPECT_TRUE(extracted.err.contains(out + QStringLiteral("/tree\n")))
        << extracted.err.toStdString();
    EXPECT_TRUE(extracted.err.contains(QStringLiteral("symbolic link")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(BatchRunTest, ABuildThatCannotTakeSomeNamesSavesTheRestNamesEachAndFails) {
    WriteSampleTree();
    // Neither Japanese nor Cyrillic letters exist in Windows-1252, so both files are left out. One
    // lies in the included folder itself and one further down, and both have to be reported.
    WriteFile(QStringLiteral("Tree/\u65e5\u672c.txt"), "japanese\n");
    WriteFile(QStringLiteral("Tree/Sub/\u0416.txt"), "cyrillic\n");
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))});
    EXPECT_EQ(built.exitCode, 5);
    const QString reason = QStringLiteral(" (its name cannot be stored in the archive, which holds "
                                          "names in the Windows-1252 character set only)\n");
    EXPECT_TRUE(built.err.contains(QStringLiteral("Not added to the archive: ") +
                                   Data(QStringLiteral("Tree/\u65e5\u672c.txt")) + reason))
        << built.err.toStdString();
    EXPECT_TRUE(built.err.contains(QStringLiteral("Not added to the archive: ") +
                                   Data(QStringLiteral("Tree/Sub/\u0416.txt")) + reason));
    // The archive is saved, yet the run ends with the failure code, so a calling script can see
    // that it is not complete.
    EXPECT_TRUE(built.err.endsWith(kFailLine));
    // Everything else is in the saved archive.
    const QString out = Data(QStringLiteral("out"));
    const RunResult extracted =
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("build.Arch00"))});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());

    // Silent: nothing said, the failure still kept.
    const RunResult silent = Run({QStringLiteral("-Silent"), QStringLiteral("-Config"),
                                  Data(QStringLiteral("build.Arch00s"))});
    // This build saves over the first archive and meets the same two names; -Silent takes away the
    // text but not the status.
    EXPECT_EQ(silent.exitCode, 5);
    EXPECT_EQ(silent.err, QString());
}

// Files of the included tree that the archive cannot take: each is named
// with its reason, the rest is saved, and the run fails.
TEST_F(BatchRunTest, ABuildNamesEveryFileOfTheTreeItLeavesOutAndFails) {
    WriteSampleTree();
    // A Latin-1 name, as an older tool may have written it.
    const QByteArray latin1 = QFile::encodeName(Data(QStringLiteral("Tree/Sub/"))) + "bad\xe9.txt";
    {
        // Made with open on raw bytes: 0xE9 followed by '.' is not valid UTF-8, so the name is
        // kept clear of any QString conversion. The message writes the byte as %E9.
        const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))});
    EXPECT_EQ(built.exitCode, 5);
    EXPECT_TRUE(built.err.contains(QStringLiteral("Not added to the archive: ") +
                                   Data(QStringLiteral("Tree/Sub/bad%E9.txt")) +
                                   QStringLiteral(" (its name on disk is not UTF-8 text")))
        << built.err.toStdString();
    EXPECT_TRUE(built.err.endsWith(kFailLine));
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("build.Arch00"))}).exitCode,
        0);
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());
}

// Makes `levels` nested folders named "d" below folder, one name at a time
// (the path soon grows too long to name in one call), with a file "f" in
// the folders at the given depths.
void MakeDeepTree(const QString& folder, int levels, const std::vector<int>& filesAt) {
    // fd stands for the deepest folder made so far, and each call names one component relative to
    // it, so the length limit for a path does not apply. The parent is closed as soon as the child
    // is open, which keeps the number of descriptors at two at most.
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int level = 1; level <= levels; ++level) {
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0) << level;
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0) << level;
        fd = next;
        // filesAt counts levels from 1: with 3 in the list, the file is d/d/d/f.
        if (std::find(filesAt.begin(), filesAt.end(), level) != filesAt.end()) {
            const int file = ::openat(fd, "f", O_CREAT | O_WRONLY, 0644);
            ASSERT_EQ(::write(file, "x", 1), 1);
            ::close(file);
        }
    }
    ::close(fd);
}

// Deeper than one disk path may name: the walk names the folder where no
// file below could be opened any more, and holds no descriptor per level.
// Removes what MakeDeepTree made, up through ".." (the tree holds no
// links) with two descriptors, however deep it is.
void RemoveDeepTree(const QString& folder) {
    // Goes down first, counting levels until there is no further d, then climbs back. On each step
    // up the current folder is emptied of f, its parent opened through "..", and the now empty d
    // removed from there. A tree of 3 levels gives depth 3 and three removals; folder itself
    // stays.
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int depth = 0;
    for (int next; (next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY)) >= 0; ++depth) {
        ::close(fd);
        fd = next;
    }
    for (; depth > 0; --depth) {
        ::unlinkat(fd, "f", 0);
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(parent, 0);
        fd = parent;
        ASSERT_EQ(::unlinkat(fd, "d", AT_REMOVEDIR), 0) << depth;
    }
    ::close(fd);
}

TEST_F(BatchRunTest, ATreeDeeperThanADiskPathReachesFailsTheBuildAndNamesWhereItStopped) {
    ASSERT_TRUE(QDir().mkpath(Data(QStringLiteral("deep"))));
    // Each level adds the 2 bytes of "d/", so 2,040 levels take 4,080 bytes, and with the data
    // folder's own path in front even the second file lies past the limit. The first one, at level
    // 3, is the one that can be archived.
    MakeDeepTree(Data(QStringLiteral("deep")), 3000, {3, 2040, 3000});
    WriteScript(QStringLiteral("deep.Arch00s"), "[General]\nVersion=2\nPacked=deep.Arch00\n"
                                                "NoCRCFile=\n[Folder Include]\n"
                                                "deep\\=Files:True, Folders:True\n");
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("deep.Arch00s"))});
    EXPECT_EQ(built.exitCode, 5);
    const QString prefix =
        QStringLiteral("Not added to the archive: ") + Data(QStringLiteral("deep/"));
    const QString reason = QStringLiteral(
        " (a folder whose disk path leaves no room below 4,095 bytes for a file to be "
        "opened; nothing below it was taken)\n");
    ASSERT_TRUE(built.err.startsWith(prefix)) << built.err.left(300).toStdString();
    const qsizetype end = built.err.indexOf(reason);
    ASSERT_GT(end, 0) << built.err.right(300).toStdString();
    // Only "d/" between them, and the path one step short of the limit.
    const QString folders = built.err.mid(prefix.size(), end - prefix.size());
    // Rebuilds the expected text from its length: 6 characters give 3 x's and then d/d/d/.
    // Anything else in the reported path makes the two differ.
    EXPECT_EQ(folders, QString(folders.size() / 2, u'x').replace(u'x', QStringLiteral("d/")));
    const qsizetype pathBytes = QFile::encodeName(Data(QStringLiteral("deep/")) + folders).size();
    // The path grows by 2 bytes a level, so the first one past 4,094 bytes is 4,095 or 4,096 long,
    // depending on whether the start of the path has an odd or even length.
    EXPECT_GE(pathBytes, 4095);
    EXPECT_LT(pathBytes, 4097);
    EXPECT_TRUE(built.err.endsWith(reason + kFailLine)) << "one line only";

    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("deep.Arch00"))}).exitCode, 0);
    const std::map<QString, QByteArray> expected = {{QStringLiteral("deep/d/d/d/f"), "x"}};
    EXPECT_EQ(ReadTree(out), expected);
    // The deepest paths are longer than one call can name, so the tree is taken down here rather
    // than left to the temporary folder's own cleanup.
    RemoveDeepTree(Data(QStringLiteral("deep")));
}

// A script may list folders and files that only some trees have: each is
// named as a warning, and the build goes on and succeeds.
TEST_F(BatchRunTest, IncludedFoldersAndFilesThatDoNotExistAreNamedAsWarnings) {
    WriteSampleTree();
    // Treee and absent.txt do not exist; the other entries match the sample script, so the archive
    // still has to give the sample contents.
    WriteScript(QStringLiteral("optional.Arch00s"), "[General]\nVersion=2\nPacked=build.Arch00\n"
                                                    "NoCRCFile=\n[Folder Include]\n"
                                                    "Tree\\=Files:True, Folders:True\n"
                                                    "Treee\\=Files:True\n"
                                                    "[File Include]\nextra.txt=True\n"
                                                    "absent.txt=True\n"
                                                    "[Extension Include]\nlog=False\n");
    const QStringList args{QStringLiteral("-Config"), Data(QStringLiteral("optional.Arch00s"))};
    const RunResult built = Run(args);
    EXPECT_EQ(built.exitCode, 0);
    // The whole of stderr is compared: two warnings, the folder before the file, and no result
    // code line after them because the run succeeds.
    EXPECT_EQ(built.err.toStdString(),
              (QStringLiteral("Warning: Not found, nothing was taken from it: ") +
               Data(QStringLiteral("Treee/\n")) +
               QStringLiteral("Warning: Not found, nothing was taken from it: ") +
               Data(QStringLiteral("absent.txt\n")))
                  .toStdString());
    const RunResult silent = Run(args + QStringList{QStringLiteral("-Silent")});
    EXPECT_EQ(silent.exitCode, 0);
    EXPECT_EQ(silent.err, QString());
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("build.Arch00"))}).exitCode,
        0);
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());
}

// c0 .. c12 side by side, each holding its file and two links to the next:
// walked path by path that is 2^13 walks; each folder is walked once.
TEST_F(BatchRunTest, FoldersReachedAgainThroughLinksAreWalkedOnceAndNamed) {
    constexpr int kChain = 13;
    for (int i = 0; i < kChain; ++i) {
        // arg fills both places of %1: for 3 this is chain/c3/f3.txt, holding "3".
        WriteFile(QStringLiteral("chain/c%1/f%1.txt").arg(i), QByteArray::number(i));
        // The last folder gets no links, so the chain ends and holds no cycle.
        if (i + 1 < kChain) {
            for (const char* link : {"a", "b"})
                ASSERT_TRUE(QFile::link(
                    Data(QStringLiteral("chain/c%1").arg(i + 1)),
                    Data(QStringLiteral("chain/c%1/%2").arg(i).arg(QString::fromUtf8(link)))));
        }
    }
    WriteScript(QStringLiteral("chain.Arch00s"), "[General]\nVersion=2\nPacked=chain.Arch00\n"
                                                 "NoCRCFile=\n[Folder Include]\n"
                                                 "chain\\c0\\=Files:True, Folders:True\n");
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("chain.Arch00s"))});
    EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
    // c1 to c12 are each reached through two links, a and b. One of them leads to the walk and the
    // other to a warning, which makes 12.
    EXPECT_EQ(built.err.count(QStringLiteral("Warning: Reached again through a link, not walked a "
                                             "second time: ")),
              kChain - 1)
        << built.err.toStdString();
    // The link b is the one reported, so the walk went through a.
    EXPECT_TRUE(built.err.contains(Data(QStringLiteral("chain/c0/b/\n"))) ||
                built.err.contains(Data(QStringLiteral("chain/c0/b/ ("))))
        << built.err.toStdString();
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("chain.Arch00"))}).exitCode,
        0);
    const std::map<QString, QByteArray> files = ReadTree(out);
    EXPECT_EQ(files.size(), static_cast<std::size_t>(kChain));
    // Follows the a links down: f0.txt is in chain/c0/, f1.txt in chain/c0/a/, f2.txt in
    // chain/c0/a/a/. Together with the count of 13 this shows that no file was stored twice.
    QString path = QStringLiteral("chain/c0/");
    for (int i = 0; i < kChain; ++i) {
        EXPECT_EQ(files.count(path + QStringLiteral("f%1.txt").arg(i)), 1u) << path.toStdString();
        path += QStringLiteral("a/");
    }
}

// The output inside an included folder, and what a save killed half way left
// beside it, are not taken into the next build.
TEST_F(BatchRunTest, ABuildLeavesItsOwnOutputOutOfTheWalk) {
    WriteSampleTree();
    // Besides lying in the included folder, the output is listed as a single file, so both ways
    // into the archive are tried.
    WriteScript(QStringLiteral("inside.Arch00s"), "[General]\nVersion=2\nPacked=Tree/out.Arch00\n"
                                                  "NoCRCFile=\n[Folder Include]\n"
                                                  "Tree\\=Files:True, Folders:True\n"
                                                  "[File Include]\nextra.txt=True\n"
                                                  "Tree/out.Arch00=True\n"
                                                  "[Extension Include]\nlog=False\n");
    // A process that still runs owns this one, so no save removes it.
    WriteFile(QStringLiteral("Tree/out.Arch00.%1-abcdef.tmp").arg(::getpid()), "half written");
    const QStringList args{QStringLiteral("-Config"), Data(QStringLiteral("inside.Arch00s"))};
    ASSERT_EQ(Run(args).exitCode, 0);
    // The first run creates the output; this one finds it already in the tree and has to leave it
    // out without a warning.
    const RunResult again = Run(args);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.err, QString());
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("Tree/out.Arch00"))}).exitCode,
        0);
    EXPECT_EQ(ReadTree(out), SampleArchiveContents());
}

// Named directly or through a link to it, the script itself is no output.
TEST_F(BatchRunTest, AScriptThatWouldSaveOverItselfIsRefused) {
    // %1 is replaced by the output's name, once by the script's own and once by link.Arch00, a
    // link made below that points back to linked.Arch00s.
    const char* const self = "[General]\nVersion=2\nPacked=%1\n[File Include]\nextra.txt=True\n";
    WriteFile(QStringLiteral("extra.txt"), "x");
    WriteScript(QStringLiteral("self.Arch00s"),
                QString::fromUtf8(self).arg(QStringLiteral("self.Arch00s")).toUtf8().constData());
    WriteScript(QStringLiteral("linked.Arch00s"),
                QString::fromUtf8(self).arg(QStringLiteral("link.Arch00")).toUtf8().constData());
    ASSERT_TRUE(
        QFile::link(Data(QStringLiteral("linked.Arch00s")), Data(QStringLiteral("link.Arch00"))));
    for (const char* name : {"self.Arch00s", "linked.Arch00s"}) {
        const QString script = Data(QString::fromUtf8(name));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Kept for a comparison after the run: an error message alone would not show that the
        // script is still whole.
        const QByteArray before = file.readAll();
        file.close();
        const RunResult run = Run({QStringLiteral("-Config"), script});
        EXPECT_EQ(run.exitCode, 87) << name;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral(
            "Invalid Output: The script names itself as the archive to save, which would "
            "overwrite it.  Nothing was built.\n\n")))
            << run.err.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << name;
    }
}

QByteArray RawBytes(const RawArchive& raw) {
    const std::vector<std::uint8_t> bytes = raw.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST_F(BatchRunTest, ExtractModeRefusesFoldersNestedTooDeeplyAndSaysSo) {
    RawArchive raw;
    // One folder nested 32,000 deep with a single small file; the refusal concerns the depth and
    // not the amount of data.
    raw.folders = {{RawArchive::Nested(32000), {{"f", {'x'}}}}};
    WriteFile(QStringLiteral("deep.Arch00"), RawBytes(raw));
    const QString out = Data(QStringLiteral("out"));
    const RunResult extracted =
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("deep.Arch00"))});
    EXPECT_EQ(extracted.exitCode, 87);
    EXPECT_TRUE(extracted.err.contains(QStringLiteral("Folder Create Failed: ")));
    EXPECT_TRUE(extracted.err.endsWith(kInvalidArgLine));
}

// A file at each of 2,047 levels below a destination whose disk paths grow
// well past what one path may name on Linux.
TEST_F(BatchRunTest, ExtractModeWritesTheDeepestTreeBelowALongDestination) {
    RawArchive raw;
    for (std::size_t level = 0; level < 2048; ++level)
        raw.folders.push_back({RawArchive::Nested(level), {{"f", {'x'}}}});
    WriteFile(QStringLiteral("deep.Arch00"), RawBytes(raw));
    // 2,047 levels of "d/" come to 4,094 bytes already; a destination name of 200 characters
    // pushes the deepest files well over the limit for one path.
    const QString out = Data(QString(200, u'D'));
    const RunResult extracted =
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("deep.Arch00"))});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.left(300).toStdString();
    EXPECT_EQ(extracted.err, QString());
    // Checks a shallow file, whose path can still be named in one call; for the deepest ones the
    // exit status and the empty stderr have to do.
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/d/d/d/f")));
    // Removed by name one level at a time: too deep for QDir.
    std::filesystem::remove_all(out.toStdString());
}

TEST_F(BatchRunTest, BuildModeReplacesAnExistingArchive) {
    WriteFile(QStringLiteral("build.Arch00"), "not an archive at all");
    // BuildSampleArchive saves to this same path, so a file that is no archive must not stop the
    // save.
    const QString archive = BuildSampleArchive();
    const RunResult extracted =
        Run({QStringLiteral("-Decompress"), Data(QStringLiteral("out")), archive});
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(ReadTree(Data(QStringLiteral("out"))), SampleArchiveContents());
}

// The quiet registration at start finds the text editor through the
// desktop's tools; a silent build leaves them alone and the next start that
// is not silent asks them.
TEST_F(BatchRunTest, ASilentBuildAsksTheDesktopForNoTextEditor) {
    if (!BOXMOOR_REGISTERS_ASSOCIATIONS)
        GTEST_SKIP() << "the headless program leaves the desktop alone";
    // A fresh data folder for the desktop means that nothing is registered yet when the first run
    // starts.
    m_environment[QStringLiteral("XDG_DATA_HOME")] = Data(QStringLiteral("share"));
    const QString asked = Data(QStringLiteral("asked.txt"));
    // Takes the place of the desktop's tool: it appends its arguments to asked.txt and fails. That
    // file therefore exists only if the tool was called.
    WriteFile(QStringLiteral("bin/xdg-mime"),
              "#!/bin/sh\necho \"$*\" >> '" + asked.toUtf8() + "'\nexit 1\n");
    ASSERT_TRUE(QFile::setPermissions(Data(QStringLiteral("bin/xdg-mime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Put in front of the real PATH, so this xdg-mime is found first while the other tools stay
    // available.
    m_environment[QStringLiteral("PATH")] =
        Data(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH");
    WriteSampleTree();
    const QStringList build{QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))};

    // The silent run goes first, while nothing is registered; after the other one, an absent
    // question would prove less.
    const RunResult silent = Run(QStringList{QStringLiteral("-Silent")} + build);
    EXPECT_EQ(silent.exitCode, 0) << silent.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(asked));

    const RunResult spoken = Run(build);
    EXPECT_EQ(spoken.exitCode, 0) << spoken.err.toStdString();
    QFile answers(asked);
    ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
    EXPECT_TRUE(answers.readAll().contains("query default text/plain"));
}

TEST_F(BatchRunTest, SavedArchiveCarriesItsCrcFileUnlessTheScriptSaysNo) {
    WriteSampleTree();
    // Has no NoCRCFile line, unlike the sample script, so the save adds the CRC data file.
    WriteScript(QStringLiteral("crc.Arch00s"),
                "[General]\nVersion=2\nPacked=crc.Arch00\n[File Include]\nextra.txt=True\n");
    ASSERT_EQ(Run({QStringLiteral("-Config"), Data(QStringLiteral("crc.Arch00s"))}).exitCode, 0);
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("crc.Arch00"))}).exitCode, 0);
    const auto files = ReadTree(out);
    ASSERT_EQ(files.size(), 2u);
    // The map sorts by code unit, so "CRC/..." with its capital letter comes before "extra.txt"
    // and is the first entry.
    EXPECT_EQ(files.begin()->first.section(u'/', 0, 0), QStringLiteral("CRC"));
    EXPECT_TRUE(files.begin()->first.endsWith(QStringLiteral(".crc"), Qt::CaseInsensitive));
    EXPECT_EQ(files.at(QStringLiteral("extra.txt")), QByteArray("added as a single file\n"));
}

// A folder listed inside a listed folder is walked twice, so its files meet
// the replace question; an unattended run must answer it and go on.
TEST_F(BatchRunTest, ReplaceQuestionNeverWaitsForAnAnswer) {
    WriteFile(QStringLiteral("a/b/x.txt"), "x\n");
    WriteFile(QStringLiteral("a/c/twice.txt"), "met twice\n");
    WriteScript(
        QStringLiteral("twice.Arch00s"),
        "[General]\nVersion=2\nPacked=twice.Arch00\nNoCRCFile=\n"
        "[Folder Include]\na\\=Files:True, Folders:True\na\\b\\=Files:True\na\\c\\=Files:True\n");
    // The silent run has to get by without the question being shown; the plain one has to say on
    // stderr how it was answered, which is checked by the file's name.
    for (const bool silent : {false, true}) {
        QStringList args{QStringLiteral("-Config"), Data(QStringLiteral("twice.Arch00s"))};
        if (silent)
            args << QStringLiteral("-Silent");
        // A program waiting for an answer would run into Run's time limit and fail the test.
        const RunResult built = Run(args);
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        if (silent) {
            EXPECT_EQ(built.err, QString());
        } else {
            EXPECT_TRUE(built.err.contains(QStringLiteral("twice.txt"))) << "the answer is said";
        }
    }
    const QString out = Data(QStringLiteral("out"));
    ASSERT_EQ(
        Run({QStringLiteral("-Decompress"), out, Data(QStringLiteral("twice.Arch00"))}).exitCode,
        0);
    const std::map<QString, QByteArray> expected = {
        {QStringLiteral("a/b/x.txt"), "x\n"},
        {QStringLiteral("a/c/twice.txt"), "met twice\n"},
    };
    EXPECT_EQ(ReadTree(out), expected);
}

TEST_F(BatchRunTest, RelativePathsResolveAgainstTheCurrentDirectory) {
    BuildSampleArchive();
    // Runs in the data folder, with the archive put before a switch that has a slash and lower
    // case letters. rel therefore has to appear beside build.Arch00.
    const RunResult extracted =
        Run({QStringLiteral("build.Arch00"), QStringLiteral("/decompress"), QStringLiteral("rel")},
            m_data);
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(ReadTree(Data(QStringLiteral("rel"))), SampleArchiveContents());
}

TEST_F(BatchRunTest, ExtractModeWinsOverBuildMode) {
    const QString archive = BuildSampleArchive();
    // none.Arch00s does not exist. Had the script been looked at, the run would have ended with 87
    // and a File Not Found message, as the ScriptMissing row below expects.
    const RunResult run =
        Run({QStringLiteral("-Config"), Data(QStringLiteral("none.Arch00s")),
             QStringLiteral("-Decompress"), Data(QStringLiteral("out")), archive});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(ReadTree(Data(QStringLiteral("out"))), SampleArchiveContents());
}

TEST_F(BatchRunTest, DamagedArchiveStopsExtractModeWithTheLoadFailure) {
    // 64 bytes that can be opened and read but do not form an archive, unlike the absent file in
    // the table below, which cannot be opened at all.
    WriteFile(QStringLiteral("damaged.Arch00"), QByteArray("KVAR") + QByteArray(60, '\x7F'));
    const QString out = Data(QStringLiteral("out"));
    const QString archive = Data(QStringLiteral("damaged.Arch00"));
    for (const bool silent : {false, true}) {
        QStringList args{QStringLiteral("-Decompress"), out, archive};
        if (silent)
            args << QStringLiteral("-Silent");
        const RunResult run = Run(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(QFileInfo::exists(out)) << "nothing is made for a failed load";
        if (silent) {
            EXPECT_EQ(run.err, QString());
        } else {
            EXPECT_TRUE(run.err.startsWith(
                QStringLiteral(
                    "Load Error: Failed to load the following file.  The file may be corrupt "
                    "or the file is not of the correct version.\n\n") +
                archive +
                QStringLiteral("\n\nWhy: not an archive: the header is short or its magic or "
                               "version is wrong.\n")))
                << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QStringLiteral("Decompression Failed")))
                << "the load has said what went wrong";
            // The exact code is left open here; stderr only has to show a failing result code, one
            // starting with 0x8.
            EXPECT_TRUE(run.err.contains(QStringLiteral("result code 0x8")))
                << run.err.toStdString();
        }
    }
}

TEST_F(BatchRunTest, ScriptWithoutOutputGoesOnToTheWindow) {
    WriteSampleTree();
    WriteScript(QStringLiteral("nosave.Arch00s"),
                "[General]\nVersion=2\n[File Include]\nextra.txt=True\n");
    // Without a Packed line there is nothing to save and the program goes on to open its window.
    // With the display variables removed that has to fail, and the message shows how far it came.
    const RunResult run = Run({QStringLiteral("-Config"), Data(QStringLiteral("nosave.Arch00s"))});
    EXPECT_NE(run.exitCode, 0) << "the window cannot open without a display";
    EXPECT_TRUE(run.err.contains(QStringLiteral("the window cannot be opened")))
        << run.err.toStdString();
}

TEST_F(BatchRunTest, InteractiveStartWithoutDisplayFails) {
    // The second start is silent, and the message still has to appear.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("-Silent")}}) {
        const RunResult run = Run(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("the window cannot be opened")));
    }
}

TEST_F(BatchRunTest, EveryStartRegistersWhatTheDesktopLacks) {
    if (!BOXMOOR_REGISTERS_ASSOCIATIONS)
        GTEST_SKIP() << "the headless program leaves the desktop alone";
    const QString dataHome = Data(QStringLiteral("share"));
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Set in this process, from which Start copies the environment, and put back at the end so
    // that later tests see the old value.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString entry = dataHome + QStringLiteral("/applications/Hollowmere.Arch00.0.desktop");
    const QString list = m_config + QStringLiteral("/mimeapps.list");

    // A missing archive makes the run end with 87. Registration still has to happen, even with
    // -Silent and a failing run.
    const QStringList missing{QStringLiteral("-Silent"), Data(QStringLiteral("none.Arch00"))};
    EXPECT_EQ(Run(missing).exitCode, 87);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QString program = QFileInfo(QStringLiteral(BOXMOOR_BINARY)).canonicalFilePath();
    // The entry has to start this very binary by its full path, with %f where the desktop puts the
    // file name.
    EXPECT_TRUE(written.contains("\nExec=" + QFile::encodeName(program) + " %f\n"))
        << written.data();
    EXPECT_TRUE(QFile::exists(dataHome + QStringLiteral("/mime/packages/boxmoor.xml")));
    EXPECT_TRUE(QFile::exists(list));

    // Equal times after a second run show that entries which are already right are not written
    // again.
    const QDateTime entryTime = QFileInfo(entry).lastModified();
    const QDateTime listTime = QFileInfo(list).lastModified();
    EXPECT_EQ(Run(missing).exitCode, 87);
    EXPECT_EQ(QFileInfo(entry).lastModified(), entryTime);
    EXPECT_EQ(QFileInfo(list).lastModified(), listTime);
    qputenv("XDG_DATA_HOME", oldDataHome);
}

TEST_F(BatchRunTest, HelpAndVersionPrintAndSucceed) {
    // Help is asked for after a -Config that names no real script; stderr has to stay empty, so
    // help wins over the build that comes before it.
    const RunResult help =
        Run({QStringLiteral("-Config"), QStringLiteral("x"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: boxmoor"))) << help.out.toStdString();
    EXPECT_EQ(help.err, QString()) << "no build was attempted";
    EXPECT_EQ(Run({QStringLiteral("-h")}).out, help.out);

    const RunResult version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Boxmoor\nVersion: 1.0.0 - ")))
        << version.out.toStdString();
}

// One batch failure: the arguments ({data} and {archive} stand for the data
// folder and a freshly built archive), the exit status, and the messages on
// stderr, each marked with whether it is shown in a silent run as well.
struct Message {
    // May hold {data}, {archive} and %s, which Expand fills in.
    const char* text;
    bool shownWhenSilent = false;
};

struct FailureCase {
    // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores
    // only.
    const char* name;
    std::vector<const char*> args;
    int exitCode;
    std::vector<Message> messages;
};

const char* const kDecompressionFailed =
    "Decompression Failed: The decompression switch was detected on the command line but there is "
    "no valid document to extract.  The document either failed to load or was not specified at the "
    "command line.\n";
// %s is not for printf: Expand puts the script's file name there, so utf8.Arch00s and
// version3.Arch00s share this text.
const char* const kParseError = "Parse Error: Failed to parse the following configuration script.  "
                                "Please make sure the file is "
                                "a Unicode text file.\n\n{data}/%s\n";

// Messages stand in the order in which they must appear on stderr. The result code line that ends
// a run is not listed, because the test adds it from the exit status; that is why
// ScriptWithDocumentNamed has no message at all. Some rows rely on files that SetUp or
// BuildSampleArchive make: extra.txt in DestinationIsAFile exists because the row also names
// {archive}.
const FailureCase kFailureCases[] = {
    {"DecompressWithoutArchive", {"-Decompress", "{data}/out"}, 5, {{kDecompressionFailed}}},
    {"SlashSwitchAnyCase", {"/DECOMPRESS", "{data}/out"}, 5, {{kDecompressionFailed}}},
    {"DestinationTwoLevelsMissing",
     {"-Decompress", "{data}/missing/out", "{archive}"},
     87,
     {{"Folder Not Found: Failed to locate or create the following folder that was specified for "
       "decompression:\n\n{data}/missing/out \n"}}},
    {"DestinationIsAFile",
     {"-Decompress", "{data}/extra.txt", "{archive}"},
     87,
     {{"Invalid Destination Folder: The following destination folder for decompression is not a "
       "folder:\n\n{data}/extra.txt\n"}}},
    {"ArchiveCannotBeOpened",
     {"-Decompress", "{data}/out", "{data}/absent.Arch00"},
     87,
     {{"Boxmoor: Cannot open file.\n\n{data}/absent.Arch00\n"}}},
    {"ScriptMissing",
     {"-Config", "{data}/absent.Arch00s"},
     87,
     {{"File Not Found: The following configuration script was not "
       "found.\n\n{data}/absent.Arch00s\n"}}},
    {"ScriptNotUtf16", {"-Config", "{data}/utf8.Arch00s"}, 87, {{kParseError, true}}},
    {"ScriptOfOtherVersion",
     {"-Config", "{data}/version3.Arch00s"},
     87,
     {{"Incompatible Script Version: The script is of an incompatible version.  This version of "
       "Boxmoor can only process scripts version 2.\n",
       true},
      {kParseError, true}}},
    {"SaveFails",
     {"-Config", "{data}/badsave.Arch00s"},
     5,
     {{"File Create Error: Failed to create the following file.\n\n{data}/absent/out.Arch00\n\n"
       "No such file or directory\n"}}},
    {"ScriptWithDocumentNamed", {"-Config", "{data}/build.Arch00s", "{archive}"}, 87, {}},
    {"UnknownOption",
     {"-Config", "{data}/good.Arch00s", "--updaet"},
     87,
     {{"boxmoor: unknown option --updaet; -h lists the switches and options.\n"}}},
    {"DepfileWithoutItsName",
     {"-Config", "{data}/good.Arch00s", "--depfile"},
     87,
     {{"boxmoor: the option --depfile needs a value; -h lists the switches and options.\n"}}},
    {"WindowNotFound",
     {"-Window", "12345", "-Decompress", "{data}/out"},
     5,
     {{"Cannot Find Window: The window handle '12345' was specified at the command line but the "
       "window could not be found.\n"},
      {kDecompressionFailed}}},
    {"HexWindowNotFound",
     {"-window", "0x1F", "-Decompress", "{data}/out"},
     5,
     {{"Cannot Find Window: The window handle '0x1F' was specified at the command line but the "
       "window could not be found.\n"},
      {kDecompressionFailed}}},
    {"WindowTextIsNoNumber",
     {"-Window", "abc", "-Decompress", "{data}/out"},
     5,
     {{kDecompressionFailed}}},
};

// The parameter pairs a row of the table with a flag for -Silent.
class BatchFailureTest : public BatchRunFixture,
                         public ::testing::WithParamInterface<std::tuple<FailureCase, bool>> {
protected:
    void SetUp() override {
        BatchRunFixture::SetUp();
        // Written with WriteFile and not WriteScript: plain bytes without a byte-order mark, which
        // is what the ScriptNotUtf16 row needs.
        WriteFile(QStringLiteral("utf8.Arch00s"), "[General]\r\nVersion=2\r\n");
        WriteScript(QStringLiteral("version3.Arch00s"), "[General]\nVersion=3\n");
        // The folder absent is not made, so the save has no place to go.
        WriteScript(QStringLiteral("badsave.Arch00s"),
                    "[General]\nVersion=2\nPacked=absent/out.Arch00\n");
        // Builds and saves an empty archive: only the option can fail it.
        WriteScript(QStringLiteral("good.Arch00s"), "[General]\nVersion=2\nPacked=good.Arch00\n");
    }

    // Used for the arguments as well as the messages. The script's name is known only after the
    // arguments are expanded, so it is left empty for them.
    QString Expand(const char* text, const QString& archive, const QString& script = {}) const {
        QString expanded = QString::fromUtf8(text);
        expanded.replace(QStringLiteral("{data}"), m_data);
        expanded.replace(QStringLiteral("{archive}"), archive);
        expanded.replace(QStringLiteral("%s"), script);
        return expanded;
    }
};

TEST_P(BatchFailureTest, ExitsWithItsCodeAndMessages) {
    const auto& [c, silent] = GetParam();
    const bool needsArchive = std::any_of(c.args.begin(), c.args.end(), [](const char* arg) {
        return QString::fromUtf8(arg) == u"{archive}";
    });
    const QString archive = needsArchive ? BuildSampleArchive() : QString();
    QString script;
    QStringList args;
    for (const char* arg : c.args) {
        args << Expand(arg, archive);
        if (args.last().endsWith(QStringLiteral(".Arch00s")))
            script = QFileInfo(args.last()).fileName();
    }
    if (silent)
        args << QStringLiteral("-Silent");

    const RunResult run = Run(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    QString expected;
    for (const Message& message : c.messages) {
        if (!silent || message.shownWhenSilent)
            expected += Expand(message.text, archive, script);
    }
    // A silent run keeps its exit status but loses the closing line. For ScriptOfOtherVersion, for
    // example, the plain run expects two messages and the 0x80070057 line, the silent one the same
    // two messages alone.
    if (!silent)
        expected += c.exitCode == 5 ? kFailLine : kInvalidArgLine;
    EXPECT_EQ(run.err.toStdString(), expected.toStdString());
    EXPECT_FALSE(QFileInfo::exists(Data(QStringLiteral("out")))) << "no batch step ran";
}

// Bool adds false and true to each of the 15 rows, which makes 30 tests.
INSTANTIATE_TEST_SUITE_P(Table, BatchFailureTest,
                         ::testing::Combine(::testing::ValuesIn(kFailureCases), ::testing::Bool()),
                         [](const auto& p) {
                             // Gives names such as SaveFails and SaveFails_Silent, so a failure
                             // tells which of the two runs it was.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_Silent" : "");
                         });

} // namespace
} // namespace boxmoor::test
