// A build with --update must give the bytes of a clean build of the same tree
// with the same GUID, whatever changed and whatever the old archive is.
#include "BatchRunFixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace boxmoor::test {
namespace {

// The tests start from kGuidA. kGuidB makes the script and the archive on disk disagree.
const QString kGuidA = QStringLiteral("{6F1C2B3A-4D5E-4F60-8A7B-9C0D1E2F3A4B}");
const QString kGuidB = QStringLiteral("{0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}");

// Gives the same bytes for the same size and seed. Each index divisible by 5 takes the top byte of
// a running generator; the others take a letter that steps every 11 bytes, so index 1 gives 'a'
// and index 11 gives 'b'. Another seed changes bytes at the multiples of 5 alone, while the
// letters stay.
QByteArray PatternBytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    unsigned x = static_cast<unsigned>(seed);
    for (int i = 0; i < size; ++i) {
        // The generator steps for each byte, used or not. It is unsigned because it overflows on
        // purpose, and unsigned arithmetic wraps.
        x = x * 1103515245u + 12345u;
        bytes[i] =
            static_cast<char>(i % 5 == 0 ? (x >> 24) : 'a' + static_cast<unsigned>(i / 11) % 26u);
    }
    return bytes;
}

// A file that cannot be opened reads as empty, so the tests look at the build's exit code or the
// size as well as at the bytes.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateBuild : public BatchRunFixture {
protected:
    // Level 6 by default, 9 for .bin, stored for .raw; the big file is
    // deflated in blocks.
    void WriteBuildScript(const QString& guid, const QString& binLevel = QStringLiteral("9")) {
        // An empty guid leaves the whole GUID line out instead of writing one without a value.
        // Calling this again replaces the script, which is how a test changes the level or the
        // GUID between two builds.
        const QByteArray lines =
            (QStringLiteral("[General]\nVersion=2\nPacked=out.Arch00\n") +
             (guid.isEmpty() ? QString() : QStringLiteral("GUID=") + guid + u'\n') +
             QStringLiteral("Level=6\n[Extension Level]\nbin=") + binLevel +
             QStringLiteral("\nraw=0\n[Folder Include]\n"
                            "tree\\=Files:True, Folders:True\n"))
                .toUtf8();
        WriteScript(QStringLiteral("build.Arch00s"), lines.constData());
    }
    // Overwrites these five files but removes no others, so files added or moved by an earlier
    // case have to be cleared first.
    void WriteTree() {
        WriteFile(QStringLiteral("tree/a.txt"), PatternBytes(3000, 1));
        WriteFile(QStringLiteral("tree/sub/b.bin"), PatternBytes(70000, 2));
        WriteFile(QStringLiteral("tree/sub/c.raw"), PatternBytes(1000, 3));
        WriteFile(QStringLiteral("tree/sub/deep/d.txt"), PatternBytes(10, 4));
        // Three bytes more than 5 MiB, so the last block is a short one for any block size that
        // divides 5 MiB.
        WriteFile(QStringLiteral("tree/big.dat"), PatternBytes(5 * 1024 * 1024 + 3, 5));
    }
    RunResult Build(const QStringList& extra = {}) {
        QStringList args{QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))};
        return Run(args + extra);
    }
    QString Output() const { return Data(QStringLiteral("out.Arch00")); }
    // The archive a build from nothing makes of the tree as it is now.
    QByteArray CleanBuild() {
        // With the old output gone and no --update given, nothing can be reused. The new archive
        // takes the same path, so a caller reads the archive it wants to compare before calling
        // this.
        QFile::remove(Output());
        const RunResult clean = Build({QStringLiteral("-Silent")});
        EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
        return ReadBytes(Output());
    }
};

// Each case builds an archive, makes one change, updates and compares. The clean build runs on the
// changed tree and script, so a new level or GUID counts for both sides.
TEST_F(UpdateBuild, EqualsACleanBuildWhateverChanged) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"content changed, same size",
         [this] { WriteFile(QStringLiteral("tree/sub/b.bin"), PatternBytes(70000, 9)); }},
        {"stored file changed, same size",
         [this] { WriteFile(QStringLiteral("tree/sub/c.raw"), PatternBytes(1000, 9)); }},
        {"big file changed in its last block",
         [this] {
             // The changed index is 5242881, just past the 5 MiB mark. It is no multiple of 5, so
             // it holds a lower case letter and 'Z' is sure to differ.
             QByteArray big = PatternBytes(5 * 1024 * 1024 + 3, 5);
             big[big.size() - 2] = 'Z';
             WriteFile(QStringLiteral("tree/big.dat"), big);
         }},
        {"level changed", [this] { WriteBuildScript(kGuidA, QStringLiteral("1")); }},
        {"file added", [this] { WriteFile(QStringLiteral("tree/sub/new.txt"), "new file"); }},
        {"file removed", [this] { QFile::remove(Data(QStringLiteral("tree/sub/deep/d.txt"))); }},
        {"folder renamed",
         [this] {
             // The contents stay the same and only the paths change, for all three files below the
             // folder.
             QDir().rename(Data(QStringLiteral("tree/sub")), Data(QStringLiteral("tree/moved")));
         }},
        {"damaged output",
         [this] {
             QByteArray old = ReadBytes(Output());
             // The GUID lies at offsets 32 to 47, so the first 60 bytes still hold the one the
             // script asks for; the match alone must not make the update trust the rest.
             old.truncate(60); // the tables are cut off
             WriteFile(QStringLiteral("out.Arch00"), old);
         }},
        {"an entry's data damaged",
         [this] {
             QByteArray old = ReadBytes(Output());
             // XOR with a nonzero value always changes the byte, and the archive keeps its size.
             // The changed byte must not reach the updated archive.
             old[old.size() - 100] = static_cast<char>(old[old.size() - 100] ^ 0x55);
             WriteFile(QStringLiteral("out.Arch00"), old);
         }},
        {"another archive's GUID", [this] { WriteBuildScript(kGuidB); }},
    };
    for (const Case& c : cases) {
        // WriteTree would leave new.txt or the moved folder of an earlier case in place.
        QDir(Data(QStringLiteral("tree"))).removeRecursively();
        WriteTree();
        WriteBuildScript(kGuidA);
        QFile::remove(Output());
        ASSERT_EQ(Build({QStringLiteral("-Silent")}).exitCode, 0);
        c.change();
        const RunResult updated = Build({QStringLiteral("-Silent"), QStringLiteral("--update")});
        EXPECT_EQ(updated.exitCode, 0) << c.what << ": " << updated.err.toStdString();
        // Read before CleanBuild, which deletes this file and writes its own there.
        const QByteArray update = ReadBytes(Output());
        EXPECT_EQ(update, CleanBuild()) << c.what;
    }
}

TEST_F(UpdateBuild, WithoutAGuidInTheScriptTheOldArchiveKeepsItsOwn) {
    WriteTree();
    WriteBuildScript({});
    ASSERT_EQ(Build({QStringLiteral("-Silent")}).exitCode, 0);
    const QByteArray first = ReadBytes(Output());
    WriteFile(QStringLiteral("tree/a.txt"), PatternBytes(3000, 8));
    ASSERT_EQ(Build({QStringLiteral("-Silent"), QStringLiteral("--update")}).exitCode, 0);
    const QByteArray update = ReadBytes(Output());
    // A shorter archive would make mid() return fewer bytes or none, and two empty results would
    // compare as equal.
    ASSERT_GE(first.size(), 48);
    ASSERT_GE(update.size(), 48);
    EXPECT_EQ(update.mid(32, 16), first.mid(32, 16));

    // A clean build given that GUID makes the same bytes.
    const QByteArray guid = first.mid(32, 16);
    // The first three GUID fields are stored with their low byte first, the last eight bytes in
    // written order. Stored bytes 3A 2B 1C 6F therefore become "6f1c2b3a" in the script.
    const auto hex = [&](int from, int count, bool reversed) {
        QByteArray part = guid.mid(from, count);
        if (reversed)
            std::reverse(part.begin(), part.end());
        return QString::fromLatin1(part.toHex());
    };
    WriteBuildScript(u'{' + hex(0, 4, true) + u'-' + hex(4, 2, true) + u'-' + hex(6, 2, true) +
                     u'-' + hex(8, 2, false) + u'-' + hex(10, 6, false) + u'}');
    EXPECT_EQ(update, CleanBuild());
}

TEST_F(UpdateBuild, AFullBuildInPlaceOfAnUpdateIsSaidUnlessSilent) {
    WriteTree();
    WriteBuildScript(kGuidA);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* said;
    };
    const Case cases[] = {
        {"missing", [this] { QFile::remove(Output()); }, "there is no archive"},
        {"damaged", [this] { WriteFile(QStringLiteral("out.Arch00"), "not an archive"); },
         "is damaged or not an archive"},
        {"foreign",
         [this] {
             WriteBuildScript(kGuidB);
             ASSERT_EQ(Build({QStringLiteral("-Silent")}).exitCode, 0);
             WriteBuildScript(kGuidA);
         },
         "has another GUID"},
    };
    // The state is prepared twice because the first update replaces the missing, damaged or
    // foreign archive with a good one, after which the silent run would have nothing to report.
    for (const Case& c : cases) {
        c.prepare();
        const RunResult said = Build({QStringLiteral("--update")});
        EXPECT_EQ(said.exitCode, 0) << c.what;
        EXPECT_TRUE(said.err.contains(QString::fromUtf8(c.said)))
            << c.what << ": " << said.err.toStdString();
        c.prepare();
        const RunResult silent = Build({QStringLiteral("-Silent"), QStringLiteral("--update")});
        EXPECT_EQ(silent.exitCode, 0) << c.what;
        EXPECT_TRUE(silent.err.isEmpty()) << c.what << ": " << silent.err.toStdString();
    }
    // An update that could reuse says nothing either.
    const RunResult quiet = Build({QStringLiteral("--update")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

} // namespace
} // namespace boxmoor::test
