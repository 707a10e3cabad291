/*
 * Gives tests a way to run the real program as a child process in an environment of its own and to
 * compare what it leaves on disk. SetUp has to run first, since it makes the folders whose paths
 * the other methods use. Run builds on Start, waits, and collects status and output;
 * BuildSampleArchive writes the sample tree and runs the program on its script, and
 * SampleArchiveContents is what extracting the result must match in ReadTree's form.
 */
#include "BatchRunFixture.h"

#include "tests/support/PrivateHome.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace boxmoor::test {
namespace {

// Hidden and System are in the filter so that dot files and broken links count as leftovers too.
bool IsEmptyFolder(const QString& path) {
    return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                              QDir::NoDotAndDotDot);
}

// 16 rounds of the 256 byte values make 4,096 bytes, so zero, CR and LF bytes go through the
// archive as well.
QByteArray DataBytes() {
    QByteArray bytes;
    for (int round = 0; round < 16; ++round) {
        for (int value = 0; value < 256; ++value)
            bytes.append(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

void BatchRunFixture::SetUp() {
    // The runs share the rest of a home of this test program's own: they
    // register the program with the desktop there, and only the first writes.
    EnterProcessHome();
    ASSERT_TRUE(m_root.isValid());
    QDir root(m_root.path());
    for (const char* name : {"tmp", "config", "cwd", "data"})
        ASSERT_TRUE(root.mkdir(QString::fromUtf8(name)));
    m_tmp = root.filePath(QStringLiteral("tmp"));
    m_config = root.filePath(QStringLiteral("config"));
    m_cwd = root.filePath(QStringLiteral("cwd"));
    m_data = root.filePath(QStringLiteral("data"));
}

std::unique_ptr<QProcess> BatchRunFixture::Start(const QStringList& args,
                                                 const QString& workDir) const {
    // Starts from this process's environment, so a variable set with qputenv reaches the program
    // too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("TMPDIR"), m_tmp);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
    // Comes last, so a test's own entry wins over the values set above, even TMPDIR.
    for (const auto& [name, value] : m_environment) {
        if (value)
            env.insert(name, *value);
        else
            env.remove(name);
    }
    // The caller owns the process; destroying the QProcess while it still runs kills it.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workDir.isEmpty() ? m_cwd : workDir);
    process->start(m_program, args);
    return process;
}

RunResult BatchRunFixture::Run(const QStringList& args, const QString& workDir) {
    const std::unique_ptr<QProcess> started = Start(args, workDir);
    QProcess& process = *started;
    RunResult result;
    // After 60 seconds the run counts as hung: it is killed and the result keeps exit code -1 and
    // empty output, without the leftover checks.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "boxmoor did not finish: " << args.join(u' ').toStdString();
        return result;
    }
    // exitCode means nothing after a crash, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());

    EXPECT_TRUE(IsEmptyFolder(m_tmp)) << "left in TMPDIR after: " << args.join(u' ').toStdString();
    // A given working directory may hold files already, so only the fixture's own is checked.
    if (workDir.isEmpty()) {
        EXPECT_TRUE(IsEmptyFolder(m_cwd))
            << "left in the working directory after: " << args.join(u' ').toStdString();
    }
    return result;
}

QString BatchRunFixture::Data(const QString& relative) const {
    return QDir(m_data).filePath(relative);
}

void BatchRunFixture::WriteFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = Data(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void BatchRunFixture::WriteScript(const QString& relative, const char* lines) const {
    QString text = QString::fromUtf8(lines);
    // Lines must come with '\n' alone: a '\r\n' would turn into '\r\r\n'.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE", 2);
    // Low byte first: 'A', U+0041, becomes 41 00.
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteFile(relative, bytes);
}

std::map<QString, QByteArray> BatchRunFixture::ReadTree(const QString& folder) {
    std::map<QString, QByteArray> files;
    // Lists files only, so an empty folder leaves no trace in the map, and folder links are not
    // followed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void BatchRunFixture::WriteSampleTree() const {
    WriteFile(QStringLiteral("Tree/readme.txt"), "read me first\n");
    WriteFile(QStringLiteral("Tree/Sub/Data.bin"), DataBytes());
    WriteFile(QStringLiteral("Tree/Sub/deep/notes.txt"), "deep notes\n");
    WriteFile(QStringLiteral("Tree/Sub/skip.log"), "excluded by its extension\n");
    WriteFile(QStringLiteral("extra.txt"), "added as a single file\n");
    ASSERT_TRUE(QDir().mkpath(Data(QStringLiteral("Tree/empty"))));
    // Packed is a relative name; the archive is found beside the script in the data folder,
    // although the program runs in another working directory.
    WriteScript(QStringLiteral("build.Arch00s"), "; test build\n"
                                                 "[General]\n"
                                                 "Version=2\n"
                                                 "Packed=build.Arch00\n"
                                                 "NoCRCFile=\n"
                                                 "[Folder Include]\n"
                                                 "Tree\\=Files:True, Folders:True\n"
                                                 "[File Include]\n"
                                                 "extra.txt=True\n"
                                                 "[Extension Include]\n"
                                                 "log=False\n");
}

std::map<QString, QByteArray> BatchRunFixture::SampleArchiveContents() {
    // Root folders take the lower-case name; what the walk finds keeps its own.
    return {
        {QStringLiteral("tree/readme.txt"), "read me first\n"},
        {QStringLiteral("tree/Sub/Data.bin"), DataBytes()},
        {QStringLiteral("tree/Sub/deep/notes.txt"), "deep notes\n"},
        {QStringLiteral("extra.txt"), "added as a single file\n"},
    };
}

QString BatchRunFixture::BuildSampleArchive() {
    WriteSampleTree();
    const RunResult built = Run({QStringLiteral("-Config"), Data(QStringLiteral("build.Arch00s"))});
    // A failed build is recorded without stopping, so the path comes back in any case.
    EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QString archive = Data(QStringLiteral("build.Arch00"));
    EXPECT_TRUE(QFileInfo(archive).isFile());
    return archive;
}

} // namespace boxmoor::test
