/*
 * Drives DesktopFileLauncher through a fake set of desktop commands, so that a test can choose the
 * default programs and read back what would have been started. The fixture points XDG_DATA_HOME at
 * a temporary folder, where tests write the desktop entries that the launcher looks up by the id
 * the fake returns. From there the checks follow a file to its handler, to the text editor or to a
 * terminal that wraps either. One test uses the real xdg-mime and real processes instead, and a
 * table at the end covers the expansion of Exec values alone.
 */
#include "platform/FileLauncher.h"

#include "platform/QtText.h"
#include "platform/Settings.h"
#include "tests/platform/Fakes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <map>

namespace boxmoor {
namespace {

// Answers xdg-mime from a table and records what would have been started.
class FakeDesktop final : public IDesktopCommands {
public:
    // The MIME type is the third argument of "query default audio/x-wav". value(2) gives an empty
    // string for a shorter list, where indexing would go out of range.
    std::optional<QString> Query(const QString& program, const QStringList& arguments) override {
        queries.push_back(program + u' ' + arguments.join(u' '));
        const auto found = defaults.find(arguments.value(2));
        // Without a table entry, toolMissing chooses between two kinds of no answer: nullopt when
        // the tool could not run, and an empty string when it ran but knows no default.
        if (program != u"xdg-mime" || found == defaults.end())
            return toolMissing ? std::nullopt : std::optional<QString>(QString());
        // The line break imitates the tool's printed output, so the launcher has to trim it before
        // it uses the id.
        return found->second + u'\n';
    }
    // The command is recorded before the result is returned, so a start that is made to fail still
    // appears in the list.
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        started.push_back(QStringList{program} + arguments);
        return startWorks;
    }
    // An empty string means not found; an installed name maps to a fixed path under /usr/bin.
    QString FindProgram(const QString& name) override {
        return installed.contains(name) ? u"/usr/bin/"_qs + name : QString();
    }

    std::map<QString, QString> defaults; // MIME type -> desktop entry id
    QStringList installed;               // programs on the PATH
    bool toolMissing = false;
    bool startWorks = true;
    QStringList queries;
    std::vector<QStringList> started;
};

// The members depend on their order: the folder must exist before its path goes into the
// environment and the settings, and the launcher refers to the fake and the settings. Destruction
// runs backwards, so the variable is restored before the folder is removed.
class DesktopFileLauncherTest : public ::testing::Test {
protected:
    // QFile creates no parent folders, so both must exist before the helpers write into them.
    DesktopFileLauncherTest() {
        QDir(m_home.path()).mkpath(QStringLiteral("data/applications"));
        QDir(m_home.path()).mkpath(QStringLiteral("files"));
    }

    QString MakeFile(const QString& name, const QByteArray& content) {
        const QString path = m_home.filePath(QStringLiteral("files/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Opening with WriteOnly truncates, so installing the same id again replaces the entry. A
    // failed ASSERT here leaves this helper but not the calling test.
    void InstallDesktopEntry(const QString& id, const QByteArray& body) {
        QFile file(m_home.filePath(QStringLiteral("data/applications/") + id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    QTemporaryDir m_home;
    test::ScopedEnv m_dataHome{"XDG_DATA_HOME",
                               QFile::encodeName(m_home.filePath(QStringLiteral("data")))};
    FakeDesktop m_desktop;
    SettingsStore m_settings{m_home.filePath(QStringLiteral("Boxmoor.conf"))};
    DesktopFileLauncher m_launcher{m_desktop, &m_settings};
};

TEST_F(DesktopFileLauncherTest, AFileWithoutADesktopProgramHasNoAssociatedProgram) {
    const QString path = MakeFile(QStringLiteral("Wind.wav"), "RIFF\0\0\0\0WAVEfmt ");
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(path), LaunchResult::NoAssociatedProgram);
    // Exactly one lookup is made, and its empty answer is enough to report that there is no
    // program.
    EXPECT_EQ(m_desktop.queries, QStringList{QStringLiteral("xdg-mime query default audio/x-wav")});
    EXPECT_TRUE(m_desktop.started.empty());
}

TEST_F(DesktopFileLauncherTest, AProgramNamedButNotInstalledCountsAsNone) {
    // The default names an id for which the test installs no entry, so there is nothing to run.
    m_desktop.defaults[QStringLiteral("text/plain")] = QStringLiteral("gone.desktop");
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(MakeFile(QStringLiteral("notes.txt"), "hello")),
              LaunchResult::NoAssociatedProgram);
    m_desktop.toolMissing = true;
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(MakeFile(QStringLiteral("notes.txt"), "hello")),
              LaunchResult::NoAssociatedProgram);
    EXPECT_TRUE(m_desktop.started.empty());
}

TEST_F(DesktopFileLauncherTest, OpensWithTheDesktopHandlerAsOneAbsoluteArgument) {
    InstallDesktopEntry(QStringLiteral("viewer.desktop"),
                        "[Desktop Entry]\nName=Viewer\nExec=viewer %f\n");
    // The default may be a list separated by semicolons. The first id has no entry, so the
    // launcher must go on to the second.
    m_desktop.defaults[QStringLiteral("text/plain")] =
        QStringLiteral("missing.desktop;viewer.desktop");
    // The leading hyphen, the space and the "$(x)" would be misread as a switch or by a shell. As
    // one absolute argument the path starts with "/" and reaches the program unsplit.
    const QString path = MakeFile(QStringLiteral("-rf $(x).txt"), "hello");

    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(path), LaunchResult::Launched);
    ASSERT_EQ(m_desktop.started.size(), 1u);
    // A program with a window is started through xdg-open and not by its own Exec line.
    EXPECT_EQ(m_desktop.started[0],
              (QStringList{QStringLiteral("xdg-open"), QFileInfo(path).absoluteFilePath()}));

    m_desktop.startWorks = false;
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(path), LaunchResult::Failed);
}

// vim and the like: run in the desktop's terminal, or not at all.
TEST_F(DesktopFileLauncherTest, ATerminalProgramRunsInTheTerminalOrCountsAsNone) {
    InstallDesktopEntry(QStringLiteral("vim.desktop"),
                        "[Desktop Entry]\nName=Vim\nExec=vim %F\nTerminal=true\n");
    m_desktop.defaults[QStringLiteral("text/plain")] = QStringLiteral("vim.desktop");
    const QString path = MakeFile(QStringLiteral("notes.txt"), "hello");

    // No terminal is installed yet, so the entry is passed over for opening, for the editor's name
    // and for editing alike.
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(path), LaunchResult::NoAssociatedProgram);
    EXPECT_EQ(m_launcher.TextEditorName(), QString());
    EXPECT_FALSE(m_launcher.OpenWithTextEditor(path));
    EXPECT_TRUE(m_desktop.started.empty());

    struct Case {
        QStringList installed;
        QStringList command;
    };
    // The choice follows the launcher's preference and not the order of the list: gnome-terminal
    // and x-terminal-emulator both win over xterm. The separator depends on the terminal: "--" for
    // gnome-terminal, "-e" for the other two.
    const Case cases[] = {
        {{u"xterm"_qs}, {u"/usr/bin/xterm"_qs, u"-e"_qs, u"vim"_qs, path}},
        {{u"gnome-terminal"_qs, u"xterm"_qs},
         {u"/usr/bin/gnome-terminal"_qs, u"--"_qs, u"vim"_qs, path}},
        {{u"xterm"_qs, u"x-terminal-emulator"_qs},
         {u"/usr/bin/x-terminal-emulator"_qs, u"-e"_qs, u"vim"_qs, path}},
    };
    for (const Case& c : cases) {
        m_desktop.installed = c.installed;
        // The fake keeps adding to its list, so it is emptied before each case; the two launches
        // below then sit at index 0 and 1.
        m_desktop.started.clear();
        EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(path), LaunchResult::Launched);
        EXPECT_EQ(m_launcher.TextEditorName(), QStringLiteral("Vim"));
        EXPECT_TRUE(m_launcher.OpenWithTextEditor(path));
        ASSERT_EQ(m_desktop.started.size(), 2u);
        EXPECT_EQ(m_desktop.started[0], c.command);
        EXPECT_EQ(m_desktop.started[1], c.command);
    }
}

// The existence check comes before the MIME lookup, so the desktop is not queried at all.
TEST_F(DesktopFileLauncherTest, AMissingFileFailsWithoutAsking) {
    EXPECT_EQ(m_launcher.OpenWithAssociatedProgram(m_home.filePath(QStringLiteral("nothing"))),
              LaunchResult::Failed);
    EXPECT_TRUE(m_desktop.queries.isEmpty());
}

// The editor is looked up under text/plain whatever the file holds, here two control bytes in a
// .dat file. The expected name is the plain Name key, and the Name and Exec of the action group
// must not replace those of the main group.
TEST_F(DesktopFileLauncherTest, TheTextEditorIsTheDesktopsTextHandler) {
    InstallDesktopEntry(
        QStringLiteral("org.example.Edit.desktop"),
        "[Desktop Entry]\nName=Text Editor\nName[de]=Texteditor\nExec=\"ex edit\" --new-window %U\n"
        "[Desktop Action New]\nName=Other\nExec=wrong\n");
    m_desktop.defaults[QStringLiteral("text/plain")] = QStringLiteral("org.example.Edit.desktop");
    const QString path = MakeFile(QStringLiteral("a b.dat"), "\x01\x02");

    EXPECT_EQ(m_launcher.TextEditorName(), QStringLiteral("Text Editor"));
    ASSERT_TRUE(m_launcher.OpenWithTextEditor(path));
    ASSERT_EQ(m_desktop.started.size(), 1u);
    // The editor is started directly from its Exec line. The quoted program name stays one
    // argument, and %U receives a file URL, so "a b.dat" ends in "a%20b.dat".
    EXPECT_EQ(m_desktop.started[0],
              (QStringList{QStringLiteral("ex edit"), QStringLiteral("--new-window"),
                           QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}));
}

// A configured command is split into program and arguments, and the path is added at the end. The
// shown name is the last part of the program's path, and the desktop is not queried.
TEST_F(DesktopFileLauncherTest, TheTextEditorSettingComesFirst) {
    m_settings.Write(settings::General, settings::TextEditor,
                     QStringLiteral("/opt/ed/myedit --line 1"));
    const QString path = MakeFile(QStringLiteral("x.dat"), "x");

    EXPECT_EQ(m_launcher.TextEditorName(), QStringLiteral("myedit"));
    ASSERT_TRUE(m_launcher.OpenWithTextEditor(path));
    EXPECT_EQ(m_desktop.started.at(0),
              (QStringList{QStringLiteral("/opt/ed/myedit"), QStringLiteral("--line"),
                           QStringLiteral("1"), path}));
    EXPECT_TRUE(m_desktop.queries.isEmpty());
}

TEST_F(DesktopFileLauncherTest, TheEditorsCommandTakesAPathWhereItsEntryTakesAUrl) {
    InstallDesktopEntry(QStringLiteral("gui.desktop"),
                        "[Desktop Entry]\nName=Gui\nExec=gui --new %U --title=50%%\n");
    m_desktop.defaults[QStringLiteral("text/plain")] = QStringLiteral("gui.desktop");
    // The argument is put in as it stands even for %U: as a URL the "%1" would be changed and
    // could no longer be replaced later. The "%%" in the title becomes a single percent sign.
    EXPECT_EQ(m_launcher.TextEditorCommand(QStringLiteral("%1")),
              (QStringList{QStringLiteral("gui"), QStringLiteral("--new"), QStringLiteral("%1"),
                           QStringLiteral("--title=50%")}));

    // A terminal program runs in a terminal, or not at all.
    InstallDesktopEntry(QStringLiteral("gui.desktop"),
                        "[Desktop Entry]\nName=Vi\nExec=vi %F\nTerminal=true\n");
    EXPECT_EQ(m_launcher.TextEditorCommand(QStringLiteral("%1")), std::nullopt);
    // Once a terminal is on the PATH, the same entry gives a command that starts with that
    // terminal.
    m_desktop.installed << QStringLiteral("xterm");
    EXPECT_EQ(m_launcher.TextEditorCommand(QStringLiteral("%1")),
              (QStringList{QStringLiteral("/usr/bin/xterm"), QStringLiteral("-e"),
                           QStringLiteral("vi"), QStringLiteral("%1")}));
}

// Neither a setting nor a default for text exists, so the name is empty and opening reports false.
TEST_F(DesktopFileLauncherTest, WithoutAnyEditorNothingStarts) {
    EXPECT_EQ(m_launcher.TextEditorName(), QString());
    EXPECT_FALSE(m_launcher.OpenWithTextEditor(MakeFile(QStringLiteral("x.dat"), "x")));
    EXPECT_TRUE(m_desktop.started.empty());
}

// The same with the desktop's own tools: xdg-mime names a terminal program
// as the default for text, and the launcher runs it in the terminal found
// first on the PATH (a stand-in that writes down what it was asked to run).
TEST_F(DesktopFileLauncherTest, RealXdgMimeDefaultThatRunsInATerminal) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    InstallDesktopEntry(QStringLiteral("boxmoor-test-vim.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\n"
                        "Terminal=true\nMimeType=text/plain;\n");
    const QString bin = m_home.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString record = m_home.filePath(QStringLiteral("terminal-ran"));
    const QString terminal = bin + QStringLiteral("/x-terminal-emulator");
    {
        // The inner scope closes the file, so its content is written out before the script is run.
        QFile script(terminal);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument on a line of its own. "$@" leaves out the script's own
        // name, so the record starts with "-e".
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\n");
    }
    ASSERT_TRUE(
        QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // xdg-mime stores defaults under XDG_CONFIG_HOME. Without this the test would change the
    // settings of the user who runs it.
    const test::ScopedEnv config{"XDG_CONFIG_HOME",
                                 QFile::encodeName(m_home.filePath(QStringLiteral("config")))};
    // The test's folder comes first so that its terminal is found before an installed one. The
    // system folders must stay, since xdg-mime and the shell are found there.
    const test::ScopedEnv path{"PATH", QFile::encodeName(bin) + ":/usr/bin:/bin"};
    ProcessDesktopCommands commands;
    // Query serves here to run a command that changes the default; a value means that the tool
    // ran.
    ASSERT_TRUE(commands
                    .Query(QStringLiteral("xdg-mime"),
                           {QStringLiteral("default"), QStringLiteral("boxmoor-test-vim.desktop"),
                            QStringLiteral("text/plain")})
                    .has_value());
    // Without a settings store there is no configured editor, so the name comes from the desktop's
    // default.
    DesktopFileLauncher launcher(commands, nullptr);
    const QString file = MakeFile(QStringLiteral("notes.txt"), "hello");

    ASSERT_EQ(launcher.OpenWithAssociatedProgram(file), LaunchResult::Launched);
    QFile ran(record);
    // The terminal runs detached and cannot be waited for, so the record is polled for up to 100
    // times 50 ms, about five seconds.
    for (int i = 0; i < 100 && ran.size() == 0; ++i)
        QThread::msleep(50);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("-e"), QStringLiteral("vim"),
                           QFileInfo(file).absoluteFilePath()}));
    EXPECT_EQ(launcher.TextEditorName(), QStringLiteral("Vim"));
}

struct ExecCase {
    const char16_t* exec;
    // nullopt expects the Exec value to be rejected.
    std::optional<QStringList> command;
};

class ExpandDesktopExecTest : public ::testing::TestWithParam<ExecCase> {};

// The file name contains a space, which shows that the path is put in after the splitting and
// stays one argument.
TEST_P(ExpandDesktopExecTest, PutsTheFileInItsField) {
    EXPECT_EQ(ExpandDesktopExec(ToQString(GetParam().exec), QStringLiteral("/t/a b.txt")),
              GetParam().command);
}

// Without a file field the path is added at the end. In "edit %i %c --title=100%% %k" the three
// other fields disappear and "%%" becomes "%", which leaves "edit", "--title=100%" and then the
// path. An unclosed quote, an empty value or a lone %f names no program and gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Values, ExpandDesktopExecTest,
    ::testing::Values(
        ExecCase{u"edit %f", QStringList{u"edit"_qs, u"/t/a b.txt"_qs}},
        ExecCase{u"edit %F --x", QStringList{u"edit"_qs, u"/t/a b.txt"_qs, u"--x"_qs}},
        ExecCase{u"edit", QStringList{u"edit"_qs, u"/t/a b.txt"_qs}},
        ExecCase{u"edit %i %c --title=100%% %k",
                 QStringList{u"edit"_qs, u"--title=100%"_qs, u"/t/a b.txt"_qs}},
        ExecCase{u"\"/opt/my edit/bin\" \"say \\\"hi\\\"\" %f",
                 QStringList{u"/opt/my edit/bin"_qs, u"say \"hi\""_qs, u"/t/a b.txt"_qs}},
        ExecCase{u"  edit   %f  ", QStringList{u"edit"_qs, u"/t/a b.txt"_qs}},
        ExecCase{u"\"broken %f", std::nullopt}, ExecCase{u"", std::nullopt},
        ExecCase{u"%f", std::nullopt}));

} // namespace
} // namespace boxmoor
