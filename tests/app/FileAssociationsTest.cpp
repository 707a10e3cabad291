// The associations as the desktop's own tools see them, in private data and
// configuration folders: xdg-mime for types and defaults, desktop-file-validate
// for the entries, gio for launching.
#include "app/FileAssociations.h"

#include "platform/DesktopAssociations.h"
#include "platform/FileLauncher.h"
#include "tests/platform/Fakes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace boxmoor {
namespace {

const QString kArchiveType = QStringLiteral("application/x-vorn-archive");
const QString kScriptType = QStringLiteral("application/x-vorn-archive-script");
// The ids serve twice: as file names below the applications folder and as the answer xdg-mime
// gives for a default.
const QString kArchiveEntry = QStringLiteral("Hollowmere.Arch00.0.desktop");
const QString kScriptEntry = QStringLiteral("Hollowmere.Arch00s.0.desktop");

// The Exec line of an entry that runs the program with the given arguments.
QString ExecLine(const QString& program, const QString& arguments) {
    // The line breaks at both ends make a search match the whole line, so extra arguments or other
    // quoting fail it. Both values go into one arg call, so a %2 inside the program's path would
    // not be taken for a placeholder.
    return QStringLiteral("\nExec=%1 %2\n").arg(program, arguments);
}

struct ToolRun {
    // Stays -1 when the tool could not start, ran out of time or crashed, so a check for 0 fails
    // in each case.
    int exitCode = -1;
    QString out; // standard output and error together
};

ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // A complaint then reaches the caller whichever stream the tool prints it on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is also false when the program cannot be started, so a tool that is not installed fails
    // the test here. ADD_FAILURE is used because the fatal assertions cannot leave a function that
    // returns a value.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    // The exit code means something only after a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Stands for the desktop's tools where a test must see that none runs.
class RecordingCommands final : public IDesktopCommands {
public:
    // Only the program's name is recorded. The answer is an empty string, which is a query that
    // ran and printed nothing, not a missing result.
    std::optional<QString> Query(const QString& program, const QStringList&) override {
        run << program;
        return QString();
    }
    bool StartDetached(const QString& program, const QStringList&) override {
        run << program;
        return true;
    }
    // Not recorded, since looking for a program does not run it.
    QString FindProgram(const QString&) override { return {}; }
    QStringList run;
};

struct FileState {
    QByteArray content;
    QDateTime modified;
    // Compares the time as well as the bytes, so a file rewritten with the same content still
    // counts as changed.
    bool operator==(const FileState&) const = default;
};

class FileAssociationsTest : public ::testing::Test {
protected:
    FileAssociationsTest() {
        m_program = MakeProgram(m_root.filePath(QStringLiteral("bin")));
        QDir(m_root.path()).mkpath(QStringLiteral("etc"));
    }

    // An executable that writes its arguments, one a line, to the file the
    // environment names.
    QString MakeProgram(const QString& folder) {
        // EXPECT instead of ASSERT: the function returns a value, and the constructor calls it.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("boxmoor"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The arguments go to a .part file that is then renamed, so a test that sees the record
        // can read it at once and never finds half of it.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                   "\"$BOXMOOR_TEST_RECORD.part\"\nmv \"$BOXMOOR_TEST_RECORD.part\" "
                   "\"$BOXMOOR_TEST_RECORD\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    bool Register(bool forced, const QString& program, IDesktopCommands& commands) {
        // Each call builds a new object, so two registrations share only what lies on disk. The
        // lambda stands in for the editor lookup with a fixed command, whose file argument appears
        // as %f in the finished entry.
        CDesktopAssociations desktop(program, [] {
            return std::optional<QStringList>({QStringLiteral("/usr/bin/text-editor"),
                                               QStringLiteral("--new-window"),
                                               kFileArgument.toString()});
        });
        RegisterFileAssociations(desktop, forced);
        return desktop.Apply(commands);
    }
    bool Register(bool forced, const QString& program) {
        // For tests that ask the desktop's tools afterwards; those that must see no command run
        // pass a RecordingCommands instead.
        ProcessDesktopCommands commands;
        return Register(forced, program, commands);
    }

    QString Entry(const QString& id) const {
        return m_data + QStringLiteral("/applications/") + id;
    }
    QString ReadFile(const QString& path) const {
        QFile file(path);
        // A file that is missing or cannot be read gives an empty string, so the searches in its
        // text fail instead of the read.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void WriteFile(const QString& path, const QByteArray& bytes) const {
        // A failed assertion leaves only this helper; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Every file of the private folders, its content and time.
    std::map<QString, FileState> Snapshot() const {
        std::map<QString, FileState> files;
        // Hidden files are included so that a stray dot file is noticed too. The programs made by
        // MakeProgram lie under the same root and are part of the result.
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[path] = {file.readAll(), it.fileInfo().lastModified()};
        }
        return files;
    }

    QString FileType(const QString& name, const QByteArray& content) {
        // The file is really created, because the tool looks at a file on disk and may judge by
        // its name and its content.
        const QString path = m_root.filePath(QStringLiteral("files/") + name);
        WriteFile(path, content);
        return RunTool(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("filetype"), path})
            .out.trimmed();
    }
    QString Default(const QString& mimeType) {
        return RunTool(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("default"), mimeType})
            .out.trimmed();
    }

    // The order of these members matters: the two paths are initialised from m_root, and the
    // environment from the paths. All of them are ready before the constructor's body runs.
    QTemporaryDir m_root;
    QString m_data = m_root.filePath(QStringLiteral("data"));
    QString m_config = m_root.filePath(QStringLiteral("config"));
    test::ScopedEnv m_dataHome{"XDG_DATA_HOME", QFile::encodeName(m_data)};
    test::ScopedEnv m_configHome{"XDG_CONFIG_HOME", QFile::encodeName(m_config)};
    // The system's types (text/plain and the like) but none of its programs'
    // choices; the type lookup as a GNOME desktop makes it.
    test::ScopedEnv m_dataDirs{"XDG_DATA_DIRS", QByteArray("/usr/share")};
    // Points at the folder the constructor creates and leaves empty, so no default set for the
    // whole system can answer in place of the registration.
    test::ScopedEnv m_configDirs{"XDG_CONFIG_DIRS",
                                 QFile::encodeName(m_root.filePath(QStringLiteral("etc")))};
    test::ScopedEnv m_desktop{"XDG_CURRENT_DESKTOP", QByteArray("GNOME")};
    QString m_program;
};

TEST_F(FileAssociationsTest, TheDesktopKnowsBothTypesAndOpensThemWithTheProgram) {
    ASSERT_TRUE(Register(false, m_program));

    // The length is given because the bytes contain zeros; without it the array would end after
    // the fifth byte.
    EXPECT_EQ(FileType(QStringLiteral("game.Arch00"), QByteArray("KVAR\x03\0\0\0", 8)),
              kArchiveType);
    // The name in capitals shows that the suffix matches in either case. The content is a UTF-16
    // byte order mark followed by [V] in little-endian order, 8 bytes in all.
    EXPECT_EQ(FileType(QStringLiteral("BUILD.ARCH00S"), QByteArray("\xFF\xFE[\0V\0]\0", 8)),
              kScriptType);
    EXPECT_EQ(Default(kArchiveType), kArchiveEntry);
    EXPECT_EQ(Default(kScriptType), kScriptEntry);

    for (const QString& id : {kArchiveEntry, kScriptEntry}) {
        const ToolRun check = RunTool(QStringLiteral("desktop-file-validate"), {Entry(id)});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        // The text is searched besides the exit code, so that a mere warning fails the test as
        // well.
        EXPECT_FALSE(check.out.contains(u"error") || check.out.contains(u"warning"))
            << check.out.toStdString();
    }
    const QString archive = ReadFile(Entry(kArchiveEntry));
    EXPECT_TRUE(archive.contains(ExecLine(m_program, QStringLiteral("%f"))))
        << archive.toStdString();
    EXPECT_TRUE(archive.contains(u"\nComment=VORN Archive\n"));
    EXPECT_TRUE(archive.contains(u"\nMimeType=application/x-vorn-archive;\n"));
    const QString script = ReadFile(Entry(kScriptEntry));
    // The switch must stand before the file, which sets this entry apart from the archive's, where
    // the file is the only argument.
    EXPECT_TRUE(script.contains(ExecLine(m_program, QStringLiteral("-Config %f"))))
        << script.toStdString();
    EXPECT_TRUE(script.contains(u"\nNoDisplay=true\n"));
    // Matched as one block, because the Actions key must name the group that follows it.
    EXPECT_TRUE(script.contains(QStringLiteral(
        "\nActions=edit;\n\n[Desktop Action edit]\nName=Edit\nExec=/usr/bin/text-editor "
        "--new-window %f\n")))
        << script.toStdString();
}

TEST_F(FileAssociationsTest, ASecondStartWritesNothingAndKeepsTheStoredProgram) {
    ASSERT_TRUE(Register(false, m_program));
    const std::map<QString, FileState> before = Snapshot();
    // One of these files is the program itself, so the registration must have written at least
    // three.
    ASSERT_GE(before.size(), 4u);

    // Started from somewhere else: the quiet registration keeps the old path.
    const QString moved = MakeProgram(m_root.filePath(QStringLiteral("elsewhere")));
    // Taken after the second program is made, because that file lies under the same root and would
    // otherwise look like a change.
    const std::map<QString, FileState> withMoved = Snapshot();
    RecordingCommands commands;
    // Having nothing to do still counts as success.
    EXPECT_TRUE(Register(false, moved, commands));
    EXPECT_EQ(Snapshot(), withMoved);
    EXPECT_TRUE(commands.run.isEmpty()) << commands.run.join(u' ').toStdString();

    // The menu command rewrites it all with the program as it runs now.
    ASSERT_TRUE(Register(true, moved));
    EXPECT_TRUE(ReadFile(Entry(kArchiveEntry)).contains(ExecLine(moved, QStringLiteral("%f"))));
    EXPECT_TRUE(
        ReadFile(Entry(kScriptEntry)).contains(ExecLine(moved, QStringLiteral("-Config %f"))));
}

TEST_F(FileAssociationsTest, AnotherProgramsDefaultStaysUnlessForced) {
    WriteFile(m_data + QStringLiteral("/applications/other.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
              "MimeType=application/x-vorn-archive;\n");
    // The same type stands in two groups with different programs, so an edit that looks for the
    // key alone and ignores its group would be caught. The comment line and text/plain must
    // survive as well.
    const QByteArray ownList =
        "# mine\n[Added Associations]\napplication/x-vorn-archive=keep.desktop;\n"
        "\n[Default Applications]\ntext/plain=other.desktop;\n"
        "application/x-vorn-archive=other.desktop;\n";
    WriteFile(m_config + QStringLiteral("/mimeapps.list"), ownList);

    ASSERT_TRUE(Register(false, m_program));
    EXPECT_EQ(Default(kArchiveType), QStringLiteral("other.desktop"));
    EXPECT_EQ(Default(kScriptType), kScriptEntry);
    const QString quiet = ReadFile(m_config + QStringLiteral("/mimeapps.list"));
    // The quiet run may only add after the user's text, as it does for the script type, which had
    // no default yet.
    EXPECT_TRUE(quiet.startsWith(QString::fromUtf8(ownList))) << quiet.toStdString();

    ASSERT_TRUE(Register(true, m_program));
    EXPECT_EQ(Default(kArchiveType), kArchiveEntry);
    const QString forced = ReadFile(m_config + QStringLiteral("/mimeapps.list"));
    EXPECT_TRUE(forced.contains(QStringLiteral("application/x-vorn-archive=keep.desktop;\n")));
    EXPECT_TRUE(forced.contains(QStringLiteral("text/plain=other.desktop;\n")));
    // The forced run puts its own entry first and keeps the former default behind it as the next
    // choice.
    EXPECT_TRUE(forced.contains(
        QStringLiteral("application/x-vorn-archive=Hollowmere.Arch00.0.desktop;other.desktop;\n")))
        << forced.toStdString();
    EXPECT_TRUE(forced.startsWith(u"# mine\n"));
}

// Entries as an install puts them into a system data folder, which the
// desktop then searches before /usr/share.
class InstalledEntries {
public:
    // Must be constructed before the registration, which has to find this folder in the search
    // path. It is listed before /usr/share and replaces the fixture's setting.
    explicit InstalledEntries(const QString& folder)
        : m_folder(folder), m_dataDirs{"XDG_DATA_DIRS", QFile::encodeName(folder) + ":/usr/share"} {
    }
    void Add(const QString& id, const QByteArray& exec, const QByteArray& mimeType) const {
        const QString path = m_folder + QStringLiteral("/applications/") + id;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writes no Actions key and no action group, which is the state the test of the editor's
        // action starts from.
        file.write("[Desktop Entry]\nType=Application\nName=Boxmoor\nExec=" + exec +
                   "\nMimeType=" + mimeType + ";\n");
    }

private:
    QString m_folder;
    test::ScopedEnv m_dataDirs;
};

TEST_F(FileAssociationsTest, AnEntryInstalledForTheSystemCountsAsPresent) {
    const InstalledEntries installed(m_root.filePath(QStringLiteral("system")));
    installed.Add(kArchiveEntry, "/usr/bin/boxmoor %f", "application/x-vorn-archive");

    ASSERT_TRUE(Register(false, m_program));
    // Only the entry that no searched folder holds is written to the user's data; a copy of the
    // installed one would hide it.
    EXPECT_FALSE(QFile::exists(Entry(kArchiveEntry)));
    EXPECT_TRUE(QFile::exists(Entry(kScriptEntry)));
    // The installed entry becomes the default all the same.
    EXPECT_EQ(Default(kArchiveType), kArchiveEntry);
}

// An install writes the script's entry without the editor it cannot know; a
// start then writes the user's own entry with the editor's action, once.
TEST_F(FileAssociationsTest, AnInstalledEntryWithoutTheEditorsActionGetsOne) {
    const InstalledEntries installed(m_root.filePath(QStringLiteral("system")));
    installed.Add(kScriptEntry, "/usr/bin/boxmoor -Config %f", "application/x-vorn-archive-script");
    installed.Add(kArchiveEntry, "/usr/bin/boxmoor %f", "application/x-vorn-archive");

    ASSERT_TRUE(Register(false, m_program));
    // Installed without an editor's action too, yet left alone: only the script's entry is
    // expected to carry one.
    EXPECT_FALSE(QFile::exists(Entry(kArchiveEntry)));
    const QString script = ReadFile(Entry(kScriptEntry));
    EXPECT_TRUE(script.contains(u"\n[Desktop Action edit]\nName=Edit\n")) << script.toStdString();
    // The user's entry runs the program that registered it, not the installed /usr/bin/boxmoor.
    EXPECT_TRUE(script.contains(ExecLine(m_program, QStringLiteral("-Config %f"))));

    // The user's entry now has the action, so a further start must find nothing to add and leave
    // content and times as they are.
    const std::map<QString, FileState> before = Snapshot();
    RecordingCommands commands;
    EXPECT_TRUE(Register(false, m_program, commands));
    EXPECT_EQ(Snapshot(), before);
}

// The desktop's own launcher must hand the program exactly the file and the
// switch, whatever characters the program's folder and the file hold.
TEST_F(FileAssociationsTest, HostileFolderNamesSurviveTheDesktopsLauncher) {
    // Blanks, quotes, a backslash, a dollar sign, backquotes, a semicolon and a hash each mean
    // something to a shell or to the Exec line, so a missing level of quoting changes the path or
    // starts a command.
    const QString folder =
        m_root.filePath(QStringLiteral("we \"ird\" $(touch pwned) `id` ; x\\y 'z' #"));
    const QString program = MakeProgram(folder);
    ASSERT_TRUE(Register(true, program));
    const ToolRun check = RunTool(QStringLiteral("desktop-file-validate"), {Entry(kScriptEntry)});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    const QString record = m_root.filePath(QStringLiteral("record"));
    // Set before the launch, since the program inherits the variable through gio and learns from
    // it where to write.
    test::ScopedEnv recordEnv{"BOXMOOR_TEST_RECORD", QFile::encodeName(record)};
    const QString script = m_root.filePath(QStringLiteral("files/my $HOME build.Arch00s"));
    WriteFile(script, "\xFF\xFE");
    const ToolRun launch =
        RunTool(QStringLiteral("gio"), {QStringLiteral("launch"), Entry(kScriptEntry), script});
    ASSERT_EQ(launch.exitCode, 0) << launch.out.toStdString();
    QElapsedTimer waited;
    waited.start();
    // gio can return before the program has written its record, so the test looks every 20 ms for
    // up to 10 seconds. If nothing appears, the comparison below fails on an empty string.
    while (!QFile::exists(record) && waited.elapsed() < 10000)
        QThread::msleep(20);
    // Exactly two lines: a path split at its blank would give three, and an expanded $HOME would
    // change the second.
    EXPECT_EQ(ReadFile(record), QStringLiteral("-Config\n%1\n").arg(script));
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("pwned"))));
}

TEST_F(FileAssociationsTest, AProgramPathNoEntryCanCarryWritesNoEntry) {
    // A line break is legal in a folder name, but an entry holds one key on each line, so the
    // registration must report failure instead of writing a broken Exec.
    const QString program = MakeProgram(m_root.filePath(QStringLiteral("line\nbreak")));
    EXPECT_FALSE(Register(false, program));
    EXPECT_FALSE(QFile::exists(Entry(kArchiveEntry)));
    EXPECT_FALSE(QFile::exists(Entry(kScriptEntry)));
    // The types themselves do not depend on the program.
    EXPECT_EQ(FileType(QStringLiteral("game.Arch00"), "KVAR"), kArchiveType);
}

} // namespace
} // namespace boxmoor
