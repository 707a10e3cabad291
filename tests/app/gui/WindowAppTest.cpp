/*
 * Runs the window application from its start through InitInstance to ExitInstance, with archives
 * and scripts made in the test's own folder. The settings and the batch state are shared by the
 * whole process, so the fixture resets them before each test. Stored recent files are written
 * before the application starts and read after ExitInstance. Message boxes are answered by an
 * installed service, or by a timer when they come up during the start.
 */
#include "app/gui/WindowApp.h"

#include "WindowTestSupport.h"
#include "app/AppDocumentServices.h"
#include "document/BoxmoorDoc.h"
#include "platform/BatchState.h"
#include "platform/PlatformServices.h"
#include "platform/Settings.h"
#include "resources/Commands.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

namespace boxmoor {
namespace {

using namespace res;

// Answers every box with its declining button and remembers the texts.
class QuietBoxes : public IMessageBoxService {
public:
    // Keeps a reference, so the list of texts must outlive the installed service.
    explicit QuietBoxes(QStringList& texts) : m_texts(texts) {}
    // Returns at once without opening a window, so a test never waits for a click.
    int Show(const WindowRef&, const QString& text, const QString&, MessageBoxType type) override {
        m_texts.push_back(text);
        return MessageBoxSafeAnswer(type);
    }

private:
    QStringList& m_texts;
};

class WindowAppTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        // A result left by an earlier test would otherwise show up in this one's exit code or
        // start.
        AppBatchState().SetResultCode(S_OK);
        AppBatchState().SetEndedAtStartup(false);
        // Clears File1 to File8, as entries from another test would shift the numbers checked
        // here.
        for (int i = 1; i <= 8; ++i)
            AppSettings().Remove(settings::RecentFileList, QStringLiteral("File%1").arg(i));
    }
    // Removes the quiet boxes while the list they write to still exists; the fixture's members are
    // destroyed only after this.
    void TearDown() override { InstallServices({}); }

    // An empty archive on disk.
    QString MakeArchive(const QString& name) {
        // Uses a document of its own, so the application under test has no part in making the
        // file. EXPECT stands here because ASSERT cannot be used in a function that returns a
        // value.
        const QString path = m_dir.filePath(name);
        CBoxmoorDoc document(AppDocumentServices());
        EXPECT_TRUE(document.SaveDocumentFile(path));
        return path;
    }

    // Stored numbers start at 1: the first path goes to File1. Call it before the application
    // starts.
    void StoreRecent(const QStringList& paths) {
        for (int i = 0; i < paths.size(); ++i)
            AppSettings().Write(settings::RecentFileList, QStringLiteral("File%1").arg(i + 1),
                                paths[i]);
    }
    QString StoredRecent(int number) {
        return AppSettings()
            .Read(settings::RecentFileList, QStringLiteral("File%1").arg(number))
            .toString();
    }

    // Message boxes answer themselves from here on.
    void QuietMessages() {
        PlatformServices services;
        services.messageBoxes = std::make_unique<QuietBoxes>(boxTexts);
        InstallServices(std::move(services));
    }

    QStringList boxTexts;
};

TEST_F(WindowAppTest, OpensTheNamedArchiveInTheWindowAndKeepsItAmongTheRecentFiles) {
    const QString path = MakeArchive(QStringLiteral("named.Arch00"));
    CBoxmoorWindowApp app({path}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Boxmoor [named.Arch00]"));
    EXPECT_FALSE(AppBatchState().Silent());

    app.MainFrame()->close();
    // The exit code is 0 after a clean run, and the recent list is read from the store only after
    // this call.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(StoredRecent(1), path);
}

TEST_F(WindowAppTest, ARecentFileEntryOpensItsArchive) {
    const QString first = MakeArchive(QStringLiteral("first.Arch00"));
    const QString second = MakeArchive(QStringLiteral("second.Arch00"));
    StoreRecent({first, second});
    CBoxmoorWindowApp app({}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Boxmoor [Untitled]"));
    // Commands count from ID_FILE_MRU_FILE1, so adding 1 means the second entry. Two files are
    // stored, so adding 2 points past the end and is disabled.
    EXPECT_TRUE(app.QueryCommand(ID_FILE_MRU_FILE1 + 1)->enabled);
    EXPECT_FALSE(app.QueryCommand(ID_FILE_MRU_FILE1 + 2)->enabled);

    app.RunCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(app.GetDocument()->GetPathName(), second);
    // Brings the title up to date directly, as no events are run here.
    app.MainFrame()->UpdateTitle();
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Boxmoor [second.Arch00]"));

    app.MainFrame()->close();
    EXPECT_EQ(app.ExitInstance(), 0);
    // Opening the second entry moves it to the front and pushes the first one down, without a
    // duplicate.
    EXPECT_EQ(StoredRecent(1), second);
    EXPECT_EQ(StoredRecent(2), first);
}

TEST_F(WindowAppTest, ARecentFileThatIsGoneLeavesTheList) {
    const QString kept = MakeArchive(QStringLiteral("kept.Arch00"));
    const QString gone = m_dir.filePath(QStringLiteral("gone.Arch00"));
    StoreRecent({gone, kept});
    CBoxmoorWindowApp app({}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    QuietMessages();

    // The file was never created, so opening it fails with one message and the document stays
    // without a path.
    app.RunCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(boxTexts.size(), 1);
    EXPECT_TRUE(app.GetDocument()->GetPathName().isEmpty());

    app.MainFrame()->close();
    EXPECT_EQ(app.ExitInstance(), 0);
    // The remaining entry moves up from File2 to File1, and the old File2 must be emptied, or the
    // same file would be listed twice.
    EXPECT_EQ(StoredRecent(1), kept);
    EXPECT_TRUE(StoredRecent(2).isEmpty());
}

TEST_F(WindowAppTest, NewAboutAndExitAreTheApplicationsAndAssociationsWaitForTheirWork) {
    CBoxmoorWindowApp app({}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    for (const int command : {ID_FILE_NEW, ID_APP_ABOUT, ID_APP_EXIT})
        EXPECT_TRUE(app.QueryCommand(command)->enabled) << command;
    // No association service was passed in, so there is nothing this command could run.
    EXPECT_FALSE(app.QueryCommand(ID_HELP_REGISTER_ASSOCIATIONS)->enabled);
    // No value means that the command is not the application's to answer, which differs from a
    // disabled one.
    EXPECT_FALSE(app.QueryCommand(ID_FILE_OPEN).has_value());

    app.RunCommand(ID_APP_EXIT);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.ExitInstance(), 0);
}

// Remembers each registration and its forced flag.
class RecordingAssociations final : public IFileAssociations {
public:
    // The calls are kept outside, because the application takes ownership of this object.
    explicit RecordingAssociations(std::vector<bool>& calls) : m_calls(calls) {}
    bool RegisterFileAssociations(bool forced) override {
        m_calls.push_back(forced);
        return true;
    }

private:
    std::vector<bool>& m_calls;
};

TEST_F(WindowAppTest, StartRegistersQuietlyAndTheHelpCommandInFull) {
    // Declared before the application, so it is still there when the application is destroyed.
    std::vector<bool> calls;
    CBoxmoorWindowApp app({}, std::make_unique<RecordingAssociations>(calls));
    ASSERT_TRUE(app.InitInstance());
    // The start registers once, not forced; the help command then adds a forced call.
    EXPECT_EQ(calls, std::vector<bool>{false});

    ASSERT_TRUE(app.QueryCommand(ID_HELP_REGISTER_ASSOCIATIONS)->enabled);
    app.RunCommand(ID_HELP_REGISTER_ASSOCIATIONS);
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // The user hears that it is done.
    EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(),
              QStringLiteral("Boxmoor now opens VORN archives and builds from archive scripts."));

    app.RunCommand(ID_APP_EXIT);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(WindowAppTest, AScriptWithoutOutputOpensTheBuiltArchiveUnsaved) {
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QFile item(m_dir.filePath(QStringLiteral("data/level.txt")));
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    item.write("level one");
    item.close();
    // An archive script is UTF-16 text with its byte-order mark.
    const QString text = QStringLiteral("[General]\r\nVersion=2\r\n[Folder Include]\r\n"
                                        "data\\=Files:True, Folders:True\r\n");
    const QString scriptPath = m_dir.filePath(QStringLiteral("build.Arch00s"));
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The length is given because these are raw bytes, FF FE, the mark of little-endian UTF-16.
    script.write("\xff\xfe", 2);
    // Each UTF-16 unit takes two bytes, hence the doubled size. The units are written in the
    // machine's own order, which matches the mark on little-endian systems.
    script.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Closing writes out the buffered text before the application reads the script.
    script.close();

    CBoxmoorWindowApp app({QStringLiteral("-Config"), scriptPath}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(AppBatchState().ResultCode(), S_OK);
    // The script names no output file, so the built archive exists only in the document and counts
    // as unsaved.
    EXPECT_TRUE(app.GetDocument()->IsModified());
    app.MainFrame()->UpdateTitle();
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Boxmoor [Untitled*]"));
    EXPECT_EQ(app.MainFrame()->ListView().Model().rowCount(), 1);

    // Closing asks about the changes; the quiet answer (Cancel) keeps the window.
    QuietMessages();
    app.MainFrame()->close();
    // The refused close leaves the window up after exactly one question, so this test ends without
    // ExitInstance.
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(boxTexts.size(), 1);
}

TEST_F(WindowAppTest, AFailedLoadLeavesAnUntitledWindowAndTheStoredRecentFilesAlone) {
    const QString kept = MakeArchive(QStringLiteral("kept.Arch00"));
    StoreRecent({kept});
    const QString broken = m_dir.filePath(QStringLiteral("broken.Arch00"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no archive here, only text");
    file.close();

    // The load's message is a real box before the window opens: answer it.
    QStringList shown;
    // The box blocks inside InitInstance in its own event loop, where this timer still fires. It
    // repeats, because the moment the box appears is not known.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                shown.push_back(box->windowTitle());
                // Ends the box's event loop, so that InitInstance can go on.
                box->reject();
            }
        }
    });
    answer.start(20);

    CBoxmoorWindowApp app({broken}, nullptr);
    ASSERT_TRUE(app.InitInstance());
    // Exactly one box, known by its title; a second message would make the list longer.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Load Error")});
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Boxmoor [Untitled]"));
    app.MainFrame()->close();
    // The window opened all the same, but the failed load still shows in the exit code.
    EXPECT_NE(app.ExitInstance(), 0);
    // The broken file is not added, so the one stored entry keeps its place and File2 stays empty.
    EXPECT_EQ(StoredRecent(1), kept);
    EXPECT_EQ(StoredRecent(2), QString());
}

} // namespace
} // namespace boxmoor
