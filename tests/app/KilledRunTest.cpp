// Batch runs killed half way, and outputs in the place of links: a name
// shows a whole file or nothing, and the next run copes with what is left.
#include "BatchRunFixture.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace boxmoor::test {
namespace {

// Text that deflate works on a while at level 9 but does not shrink to
// nothing.
QByteArray SlowToPack(int seed) {
    QByteArray bytes(qsizetype{2} * 1024 * 1024, Qt::Uninitialized);
    std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(i % 5 == 0 ? (x >> 24) : 'a' + (x >> 28));
    }
    return bytes;
}

bool IsTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.[0-9]+-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

// The size of the file a run writes once it exists; none before.
using FileProbe = std::function<std::optional<qint64>()>;

// Waits until the probed file exists and then grows, that is until the
// process is writing it; false when the process ended first.
bool WaitUntilWriting(QProcess& process, const FileProbe& probe) {
    std::optional<qint64> first;
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    // Each wait for the end is also the pause between two looks.
    while (!deadline.hasExpired() && !process.waitForFinished(1)) {
        const std::optional<qint64> size = probe();
        if (size && *size > 0 && !first)
            first = size;
        else if (size && first && *size > *first)
            return true;
    }
    return false;
}

void Kill(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

// What lies in folder and below, relative to it.
QStringList EntriesBelow(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

class KilledRunTest : public BatchRunFixture {
protected:
    void TearDown() override {
        if (m_running && m_running->state() != QProcess::NotRunning) {
            m_running->kill();
            m_running->waitForFinished();
        }
    }
    std::unique_ptr<QProcess> m_running;
};

// A build killed while it writes leaves no archive under the output's
// name, only its temporary file beside it, which the next build of the
// same output removes.
TEST_F(KilledRunTest, AKilledBuildLeavesNoArchiveUnderItsName) {
    for (int i = 0; i < 24; ++i)
        WriteFile(QStringLiteral("Tree/file%1.txt").arg(i), SlowToPack(i));
    WriteScript(QStringLiteral("build.Arch00s"), "[General]\n"
                                                 "Version=2\n"
                                                 "Packed=new.Arch00\n"
                                                 "[Folder Include]\n"
                                                 "Tree\\=Files:True, Level:9\n");
    const QString target = Data(QStringLiteral("new.Arch00"));
    const QStringList build = {QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))};
    // One thread: the build lasts long enough to be caught writing.
    qputenv("BOXMOOR_THREADS", "1");
    m_running = Start(build);
    qunsetenv("BOXMOOR_THREADS");
    ASSERT_TRUE(m_running->waitForStarted());
    // The output under its own name or a temporary one, whichever is written.
    const bool writing = WaitUntilWriting(*m_running, [this]() -> std::optional<qint64> {
        for (const QFileInfo& entry : QDir(m_data).entryInfoList(QDir::Files)) {
            if (entry.fileName().startsWith(QStringLiteral("new.Arch00")))
                return entry.size();
        }
        return std::nullopt;
    });
    ASSERT_TRUE(writing) << "the build ended before it could be killed";
    Kill(*m_running);

    EXPECT_FALSE(QFileInfo::exists(target));
    const QStringList left = QDir(m_data).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(left[0], QStringLiteral("build.Arch00s"));
    EXPECT_TRUE(IsTemporaryName(left[1])) << left[1].toStdString();

    const RunResult again = Run(build);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(QDir(m_data).entryList(QDir::Files),
              QStringList({QStringLiteral("build.Arch00s"), QStringLiteral("new.Arch00")}));
}

// An extraction killed while it writes a large entry leaves no file under
// that entry's name; the files before it are whole, and the next run into
// the same folder writes everything and leaves no temporary name.
TEST_F(KilledRunTest, AKilledExtractionLeavesNoPartFileUnderItsName) {
    constexpr qint64 kLarge = 1024ll * 1024 * 1024;
    WriteFile(QStringLiteral("Tree/first.txt"), "written first\n");
    WriteFile(QStringLiteral("Tree/big/large.bin"), {});
    ASSERT_TRUE(QFile::resize(Data(QStringLiteral("Tree/big/large.bin")), kLarge));
    WriteScript(QStringLiteral("build.Arch00s"), "[General]\n"
                                                 "Version=2\n"
                                                 "Packed=large.Arch00\n"
                                                 "NoCRCFile=\n"
                                                 "[Folder Include]\n"
                                                 "Tree\\=Files:True, Folders:True, Level:1\n");
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))});
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    ASSERT_TRUE(QFile::remove(Data(QStringLiteral("Tree/big/large.bin"))));

    const QString out = Data(QStringLiteral("out"));
    const QStringList extract = {QStringLiteral("-Decompress"), out,
                                 Data(QStringLiteral("large.Arch00"))};
    m_running = Start(extract);
    ASSERT_TRUE(m_running->waitForStarted());
    // The file being written may have no name yet: it is found through the
    // process's open files.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(m_running->processId());
    const bool writing = WaitUntilWriting(*m_running, [&]() -> std::optional<qint64> {
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System)) {
            struct stat info {};
            if (fd.symLinkTarget().startsWith(out + QStringLiteral("/tree/big/")) &&
                ::stat(QFile::encodeName(fd.filePath()).constData(), &info) == 0)
                return static_cast<qint64>(info.st_size);
        }
        return std::nullopt;
    });
    ASSERT_TRUE(writing) << "the extraction ended before it could be killed";
    Kill(*m_running);

    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/tree/big/large.bin")));
    for (const QString& entry : EntriesBelow(out)) {
        const QString name = QFileInfo(entry).fileName();
        EXPECT_TRUE(name == QStringLiteral("tree") || name == QStringLiteral("big") ||
                    name == QStringLiteral("first.txt") || IsTemporaryName(name))
            << entry.toStdString();
    }
    EXPECT_EQ(ReadTree(out).at(QStringLiteral("tree/first.txt")), "written first\n");

    const RunResult again = Run(extract);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/tree/big/large.bin")).size(), kLarge);
    EXPECT_EQ(EntriesBelow(out), QStringList({QStringLiteral("tree"), QStringLiteral("tree/big"),
                                              QStringLiteral("tree/big/large.bin"),
                                              QStringLiteral("tree/first.txt")}));
}

// A link in the output's place is replaced by the archive, never written
// through, whether it points at nothing or at a file.
TEST_F(KilledRunTest, ALinkInTheOutputsPlaceIsReplacedNotFollowed) {
    WriteSampleTree();
    const QString target = Data(QStringLiteral("build.Arch00"));
    const QString elsewhere = Data(QStringLiteral("elsewhere/target.Arch00"));
    ASSERT_TRUE(QDir().mkpath(Data(QStringLiteral("elsewhere"))));
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
        QFile::remove(target);
        QFile::remove(elsewhere);
        if (!dangling)
            WriteFile(QStringLiteral("elsewhere/target.Arch00"), "not to be touched");
        ASSERT_TRUE(QFile::link(elsewhere, target));

        const RunResult built =
            Run({QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))});
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_TRUE(QFileInfo(target).isFile());
        if (dangling) {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
        } else {
            QFile kept(elsewhere);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "not to be touched");
        }
    }
}

} // namespace
} // namespace boxmoor::test
