/*
 * Checks what the user reads after an archive test: the summary, the list of problems and the
 * title. The archives are real ones made with the engine in a temporary folder, one of them with a
 * byte changed afterwards. TestArchiveWithDialog blocks while its windows are open, so a timer set
 * up before the call has to find the dialog, read it and close it from inside the modal loop. What
 * it read is checked once the call has returned.
 */
#include "app/gui/ArchiveTestDlg.h"

#include "WindowTestSupport.h"
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace boxmoor {
namespace {

using testing_support::WindowTest;

class ArchiveTestDlgTest : public WindowTest {
protected:
    // An archive of two stored files, the first one's content then damaged.
    QString DamagedArchive() {
        // Both files are added at level 0, so their text stands in the archive as it is and can be
        // found there by a plain search.
        const auto archive = CreateArchiveFile();
        for (const char* name : {"first.txt", "second.txt"}) {
            const QString disk = m_dir.filePath(QString::fromUtf8(name));
            QFile file(disk);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("some content");
            // Closing writes the buffered text to disk before the archive reads the file by its
            // path.
            file.close();
            EXPECT_EQ(archive->AddFile(u"\\" + QString::fromUtf8(name).toStdU16String(),
                                       NativeToWide(disk.toStdString()), 0, nullptr),
                      S_OK);
        }
        const QString path = m_dir.filePath(QStringLiteral("damaged.Arch00"));
        EXPECT_EQ(archive->Save(NativeToWide(path.toStdString())), S_OK);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Both files have the same text and indexOf finds the first one, which is first.txt. The
        // letter changes case only, so no size or offset in the archive moves.
        bytes[bytes.indexOf("some content")] = 'S';
        // readAll left the position at the end, where the write would append a second copy instead
        // of replacing the first.
        file.seek(0);
        file.write(bytes);
        return path;
    }

    // Runs the test with its dialog, reads the dialog and closes it.
    struct Seen {
        QString summary;
        QStringList problems;
        bool listShown = false;
        int width = 0;
        int titleWidth = 0;
    };
    // The fields of Seen keep their defaults until the result dialog has been read.
    Seen RunAndRead(const QString& path, bool unsavedChanges = false) {
        Seen seen;
        // The progress window comes first; the result dialog after it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&seen, &poll] {
            // The cast gives null while no window is modal or while the modal one is of another
            // type, such as the progress window; the timer then tries again.
            auto* dialog = dynamic_cast<CArchiveTestDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            seen.summary = dialog->findChild<QLabel*>(QStringLiteral("summary"))->text();
            for (int i = 0; i < dialog->Problems()->count(); ++i)
                seen.problems << dialog->Problems()->item(i)->text();
            // isHidden tells whether the list itself was hidden, whatever the state of the window
            // around it.
            seen.listShown = !dialog->Problems()->isHidden();
            seen.width = dialog->width();
            seen.titleWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
            // Ends the modal loop so that TestArchiveWithDialog can return. Everything is copied
            // out before this.
            dialog->reject();
        });
        poll.start(10);
        TestArchiveWithDialog(path, nullptr, unsavedChanges);
        return seen;
    }
};

TEST_F(ArchiveTestDlgTest, ListsTheProblemsOfADamagedArchive) {
    const QString path = DamagedArchive();
    const Seen seen = RunAndRead(path);
    // Stops the test here if the list is empty, since the next check reads its first entry.
    ASSERT_EQ(seen.problems.size(), 1);
    EXPECT_TRUE(
        seen.problems[0].startsWith(QStringLiteral("\\first.txt: the CRC data file gives ")))
        << seen.problems[0].toStdString();
    // Two files were added but three are counted, so the total takes in one that the archive holds
    // besides them.
    EXPECT_EQ(seen.summary, path + QStringLiteral(": 3 files tested, 1 problems found."));
    EXPECT_TRUE(seen.listShown);
}

TEST_F(ArchiveTestDlgTest, AMissingFileIsSaidWithoutAList) {
    const QString path = m_dir.filePath(QStringLiteral("gone.Arch00"));
    const Seen seen = RunAndRead(path);
    EXPECT_EQ(seen.summary, path + QStringLiteral(": the file cannot be opened for reading."));
    EXPECT_TRUE(seen.problems.isEmpty());
    EXPECT_FALSE(seen.listShown);
}

// A short result still leaves the title room (with the title bar's buttons),
// and says when the window holds changes the file does not.
TEST_F(ArchiveTestDlgTest, AShortResultKeepsItsTitleWholeAndNamesUnsavedChanges) {
    const QString path = m_dir.filePath(QStringLiteral("gone.Arch00"));
    const Seen seen = RunAndRead(path, true);
    EXPECT_GE(seen.width, 3 * seen.titleWidth);
    EXPECT_EQ(seen.summary, path + QStringLiteral(": the file cannot be opened for reading.  The "
                                                  "file was tested as last saved: the changes "
                                                  "made since are not in it."));
}

TEST_F(ArchiveTestDlgTest, WithoutASavedFileTheChooserIsTitledForTheTest) {
    QString title;
    // The shot waits for an event loop, which first runs inside the chooser, so it is set before
    // the blocking call. If no chooser is modal then, the title stays empty and the check fails.
    // Rejecting the chooser must end the call, as nothing here would close a result dialog.
    QTimer::singleShot(0, [&title] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    TestArchiveWithDialog(QString(), nullptr);
    EXPECT_EQ(title, QStringLiteral("Test Archive"));
}

} // namespace
} // namespace boxmoor
