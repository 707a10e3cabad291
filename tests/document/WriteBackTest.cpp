/*
 * Checks how a file opened out of an archive and then changed on disk by another program gets back
 * into the archive. SetUp saves and reopens an archive, opens Wind.wav and keeps the path of its
 * extracted copy in m_copy. The tests write, replace or delete that copy, then run OnIdle until a
 * question box shows or call OfferChangedCopies as a close would. Answers are scripted in m_boxes
 * before the question is due, and the outcome is read from the boxes shown, the view's events, the
 * modified flag and the content extracted after a save.
 */
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/TempFolder.h"
#include "tests/document/DocTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace boxmoor::test {
namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so callers
// compare with content that is not empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the file in place under the same name. A failed ASSERT leaves only this function; the
// calling test is marked as failed but runs on.
void Overwrite(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Lets the file system's events arrive for a while.
void ProcessEventsFor(int milliseconds) {
    // OnIdle is not called in here, so the caller decides when the document looks at what has
    // arrived.
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Compared as a whole, including the two spaces between the sentences.
const QString kModifiedQuestion =
    QStringLiteral("The file Wind.wav was modified.  Do you want to update it in the archive?");

class WriteBackTest : public DocumentTest {
protected:
    // A saved archive with \Sounds\Wind.wav at level 6, opened; the user has
    // opened Wind.wav with its program and gone back to the root.
    void SetUp() override {
        DocumentTest::SetUp();
        AddToArchive(QStringLiteral("\\top.txt"), "top");
        AddToArchive(QStringLiteral("\\Sounds\\Wind.wav"), "wind");
        // The first test looks for this level again after the write back has replaced the item.
        ASSERT_EQ(m_doc.GetArchive()->SetCompression(u"\\Sounds\\Wind.wav", 6), S_OK);
        m_path = Scratch(QStringLiteral("sample.Arch00"));
        ASSERT_TRUE(m_doc.SaveDocumentFile(m_path));
        // Opened anew so that Wind.wav comes out of a saved archive; the tests count on IsModified
        // being false from here on.
        ASSERT_TRUE(m_doc.OpenDocumentFile(m_path));
        m_doc.NavigateTo(QStringLiteral("\\Sounds\\"));
        ASSERT_EQ(m_doc.OpenItem(QStringLiteral("Wind.wav")), S_OK);
        ASSERT_EQ(m_launcher->opened.size(), 1);
        m_copy = m_launcher->opened.front();
        // With the root as current folder, a write back has to use the folder the item came from
        // and not the one on display.
        m_doc.NavigateTo(QStringLiteral("\\"));
        // Drops the events of the setup, so that a test sees only those of its own steps.
        m_view.entries.clear();
    }

    // Runs the idle time, the file system's events coming in, until `done`
    // holds; false when it does not within 10 s.
    bool IdleUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(10000);
        // The condition is looked at before the first pass, so one that already holds returns
        // without an idle call.
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_doc.OnIdle();
        }
        // The loop ends on the condition or on the deadline; asking again tells which it was.
        return done();
    }
    bool IdleUntilShown(std::size_t count) {
        // Counts all boxes since the list was last cleared. A test that does not clear it has to
        // count on, with 1 for its first question and 2 for the next.
        return IdleUntil([&] { return m_boxes->shown.size() >= count; });
    }
    // Nothing is asked about what came before: the file system reports in
    // order, so once a save of \top.txt made now has been asked about (and
    // declined), every earlier event has settled and been looked at. Its
    // copy goes again, so that the close does not ask about it.
    void SettleEarlierEvents() {
        m_doc.NavigateTo(QStringLiteral("\\"));
        ASSERT_EQ(m_doc.OpenItem(QStringLiteral("top.txt")), S_OK);
        const QString topCopy = m_launcher->opened.back();
        const QString topQuestion = QStringLiteral(
            "The file top.txt was modified.  Do you want to update it in the archive?");
        const std::size_t before = m_boxes->shown.size();
        // Put ahead of any answers still scripted, so that this question does not use up one meant
        // for the test's own.
        m_boxes->answers.push_front(IDNO);
        // The counter gives every save content of its own, "top saved 1" and then "top saved 2",
        // because a save of unchanged content asks nothing and the wait below would time out.
        Overwrite(topCopy, "top saved " + QByteArray::number(++m_topSaves));
        ASSERT_TRUE(IdleUntil([&] {
            return m_boxes->shown.size() > before && m_boxes->shown.back().text == topQuestion;
        }));
        // One new box is the one for top.txt. A second would be a question raised by something the
        // test did earlier, and its text is printed.
        ASSERT_EQ(m_boxes->shown.size(), before + 1) << ShownTexts().join(u'\n').toStdString();
        // Both records are taken back, so that a test can compare the boxes and the opened files
        // as if this helper had not run.
        m_boxes->shown.pop_back();
        m_launcher->opened.pop_back();
        ASSERT_TRUE(QFile::remove(topCopy));
    }
    QStringList ShownTexts() const {
        QStringList texts;
        for (const ShownBox& box : m_boxes->shown)
            texts << box.text;
        return texts;
    }
    // What the saved archive gives back for Wind.wav.
    QByteArray SavedWind() {
        // Saves over m_path and extracts from there on, so a test that needs the archive as SetUp
        // left it must not call this first.
        EXPECT_TRUE(m_doc.SaveDocumentFile(m_path));
        const QString out = MakeFolder(QStringLiteral("out"));
        QStringList files = {QStringLiteral("Sounds\\Wind.wav")};
        EXPECT_EQ(m_doc.ExtractFiles(files, out, QStringLiteral("\\"), WindowRef(), false), S_OK);
        return ReadAll(out + QStringLiteral("/Sounds/Wind.wav"));
    }

    QString m_path;
    QString m_copy;
    int m_topSaves = 0;
};

TEST_F(WriteBackTest, ABurstOfWritesAsksOnceAndYesReplacesTheItemInTheFolderItCameFrom) {
    EXPECT_EQ(QFileInfo(m_copy).fileName(), QStringLiteral("Wind.wav"));
    // The copy lies one folder below the temporary folder: the parent of its parent is that
    // folder.
    EXPECT_EQ(QFileInfo(QFileInfo(m_copy).path()).path(), AppTempFolderPath());
    EXPECT_FALSE(m_doc.IsModified());
    // Three writes about 50 ms apart, each with an idle call after it, have to count as one change
    // whose final content is "gale".
    for (const QByteArray& content : {QByteArray("w"), QByteArray("wi"), QByteArray("gale")}) {
        Overwrite(m_copy, content);
        ProcessEventsFor(50);
        m_doc.OnIdle(); // the burst has not settled: nothing is asked yet
    }
    EXPECT_TRUE(m_boxes->shown.empty());

    m_boxes->answers = {IDYES};
    ASSERT_TRUE(IdleUntilShown(1));
    ASSERT_EQ(ShownTexts(), QStringList({kModifiedQuestion}));
    EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Boxmoor"));
    EXPECT_EQ(m_boxes->shown[0].type & MB_TYPEMASK, MB_YESNO);
    // The ordinary import's replace, without the replace question: the
    // user has answered already.
    EXPECT_TRUE(m_replace->asked.isEmpty());
    // The view sees a replace as a removal followed by an addition under the same path.
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEREMOVED \\Sounds\\Wind.wav"),
                                           QStringLiteral("FILEADDED \\Sounds\\Wind.wav")}));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    const doc::FileAdded info = m_doc.ReadFileInfo(QStringLiteral("\\Sounds\\Wind.wav"));
    // "gale" has four bytes, just as "wind" had, so it is SavedWind below that tells the new
    // content from the old.
    EXPECT_EQ(info.uncompressedSize, 4u);
    EXPECT_EQ(info.compressionLevel, 6);

    // Nothing more to ask: the idle time stays quiet.
    SettleEarlierEvents();
    EXPECT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(SavedWind(), "gale");
}

TEST_F(WriteBackTest, ASaveThatRenamesANewFileOverTheCopyIsSeenAndWatchedOnAfterwards) {
    m_boxes->answers = {IDYES, IDYES};
    const QString written = m_copy + QStringLiteral(".new");
    std::size_t saves = 0;
    for (const QByteArray& content : {QByteArray("first save"), QByteArray("second save")}) {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // POSIX rename replaces an existing target, which QFile::rename refuses to do. The copy's
        // name then belongs to a different file, so a watch bound to the old file alone would miss
        // the second save.
        ASSERT_EQ(
            ::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_copy).constData()),
            0);
        // Waits for the question about one save before making the next, as two quick saves could
        // be joined into a single question. The counter goes to 1, then to 2.
        ASSERT_TRUE(IdleUntilShown(++saves));
    }
    SettleEarlierEvents();
    EXPECT_EQ(ShownTexts(), QStringList({kModifiedQuestion, kModifiedQuestion}));
    EXPECT_EQ(SavedWind(), "second save");
}

TEST_F(WriteBackTest, NoKeepsTheArchiveAndTheCloseAsksAgainBeforeTheCopyGoes) {
    Overwrite(m_copy, "declined");
    ASSERT_TRUE(IdleUntilShown(1)); // no answer scripted: No
    ASSERT_EQ(ShownTexts(), QStringList({kModifiedQuestion}));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_view.entries.empty());
    m_doc.OnIdle();
    EXPECT_EQ(m_boxes->shown.size(), 1u); // that content was asked about once

    m_boxes->shown.clear();
    m_boxes->answers = {IDCANCEL};
    // Cancel gives false and No gives true, but neither writes to the archive nor takes the copy
    // off the offer: the next call asks about it again.
    EXPECT_FALSE(m_doc.OfferChangedCopies());
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].text,
              QStringLiteral("The following files were changed by their programs and are not "
                             "updated in the archive.  Their copies are deleted when the archive "
                             "is closed.  Do you want to update them in the archive?\n\n"
                             "\\Sounds\\Wind.wav"));
    EXPECT_EQ(m_boxes->shown[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    m_boxes->answers = {IDNO};
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_FALSE(m_doc.IsModified());

    m_boxes->answers = {IDYES};
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_TRUE(m_doc.IsModified());
    // Written back: the close has nothing more to ask.
    m_boxes->shown.clear();
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_TRUE(m_boxes->shown.empty());
    EXPECT_EQ(SavedWind(), "declined");
}

TEST_F(WriteBackTest, ACopyChangedJustBeforeTheCloseIsOfferedThoughItsEventsHaveNotSettled) {
    Overwrite(m_copy, "last minute");
    m_boxes->answers = {IDYES};
    // No event has been processed since the write, so the change can only be found by looking at
    // the copy itself.
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_EQ(SavedWind(), "last minute");
}

TEST_F(WriteBackTest, SavingTheSameContentOrDeletingTheCopyAsksNothing) {
    // SetUp stored "wind", so the file system reports a write although the bytes are the ones the
    // archive holds.
    Overwrite(m_copy, "wind");
    SettleEarlierEvents();
    EXPECT_TRUE(m_boxes->shown.empty());

    ASSERT_TRUE(QFile::remove(m_copy));
    SettleEarlierEvents();
    EXPECT_TRUE(m_boxes->shown.empty());
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_TRUE(m_boxes->shown.empty());
    EXPECT_FALSE(m_doc.IsModified());

    // A program that writes the file anew later is not listened to.
    Overwrite(m_copy, "after its watch ended");
    SettleEarlierEvents();
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(WriteBackTest, APipeInTheCopysPlaceIsNeverReadAndAsksNothing) {
    ASSERT_TRUE(QFile::remove(m_copy));
    // Opening a pipe for reading blocks until a writer opens it, and none does here, so reading
    // this copy would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_copy).constData(), 0600), 0);
    SettleEarlierEvents();
    EXPECT_TRUE(m_boxes->shown.empty());
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(WriteBackTest, AnItemOrFolderThatIsGoneIsSaidAndTheArchiveIsLeftAsItIs) {
    // One way for the item to lose its place. The text in says stops before the copy's path, which
    // differs from pass to pass and is appended at the comparison.
    struct Case {
        const char* name;
        std::function<void(CBoxmoorDoc&)> change;
        QString says;
    };
    const Case cases[] = {
        {"item renamed",
         [](CBoxmoorDoc& doc) {
             EXPECT_TRUE(doc.RenameFile(QStringLiteral("\\Sounds\\Wind.wav"),
                                        QStringLiteral("\\Sounds\\Gust.wav")));
         },
         QStringLiteral("The file Wind.wav cannot be updated in the archive.  The folder it came "
                        "from, \\Sounds\\, no longer holds it (it was renamed, moved or "
                        "deleted).  The changed copy is still here:\n\n")},
        {"folder deleted",
         [](CBoxmoorDoc& doc) { EXPECT_TRUE(doc.DeleteItems({}, {QStringLiteral("\\Sounds\\")})); },
         QStringLiteral("The file Wind.wav cannot be updated in the archive.  The folder it came "
                        "from, \\Sounds\\, is no longer in the archive.  The changed copy is "
                        "still here:\n\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither case saves, so m_path still holds the archive from SetUp, and opening it again
        // undoes the change of the pass before.
        ASSERT_TRUE(m_doc.OpenDocumentFile(m_path));
        m_doc.NavigateTo(QStringLiteral("\\Sounds\\"));
        ASSERT_EQ(m_doc.OpenItem(QStringLiteral("Wind.wav")), S_OK);
        m_copy = m_launcher->opened.back(); // each archive opened gives a copy of its own
        c.change(m_doc);
        m_view.entries.clear();
        m_boxes->shown.clear();
        Overwrite(m_copy, "nowhere to go");
        m_boxes->answers = {IDYES};
        // Two boxes are due: the question, answered Yes, and then the message that the update
        // failed.
        ASSERT_TRUE(IdleUntilShown(2));
        ASSERT_EQ(m_boxes->shown.size(), 2u);
        EXPECT_EQ(m_boxes->shown[1].caption, QStringLiteral("Update Failed"));
        EXPECT_EQ(m_boxes->shown[1].text, c.says + m_copy);
        EXPECT_TRUE(m_view.entries.empty());
        // The failed update must not bring the item back, nor its deleted folder.
        EXPECT_FALSE(m_doc.FileExists(QStringLiteral("\\Sounds\\Wind.wav")));
        // The close cannot put it back either, and keeps the copy.
        m_boxes->answers = {IDYES};
        EXPECT_FALSE(m_doc.OfferChangedCopies());
        EXPECT_EQ(ReadAll(m_copy), "nowhere to go");
    }
}

TEST_F(WriteBackTest, OpeningAnUpdatedItemAgainShowsTheWatchedCopy) {
    Overwrite(m_copy, "edited");
    m_boxes->answers = {IDYES};
    ASSERT_TRUE(IdleUntilShown(1));
    ASSERT_TRUE(m_doc.IsModified());

    m_doc.NavigateTo(QStringLiteral("\\Sounds\\"));
    ASSERT_EQ(m_doc.OpenItem(QStringLiteral("Wind.wav")), S_OK);
    // Not the file the archive took the update from: a program writing
    // that one would change the archive behind the user's back.
    EXPECT_EQ(m_launcher->opened, QStringList({m_copy, m_copy}));
    Overwrite(m_copy, "edited again");
    m_boxes->answers = {IDYES};
    // The first question is still in the list, so a count of 2 means that the save after the
    // second opening was noticed.
    ASSERT_TRUE(IdleUntilShown(2));
    EXPECT_EQ(SavedWind(), "edited again");
}

TEST_F(WriteBackTest, RenewingTheDocumentEndsTheWatchAndRemovesEveryCopy) {
    Overwrite(m_copy, "edited");
    m_boxes->answers = {IDYES};
    ASSERT_TRUE(IdleUntilShown(1));
    ASSERT_TRUE(m_doc.NewDocumentFile());
    EXPECT_FALSE(QFileInfo::exists(m_copy));
    // Looks at the whole temporary folder, so a file left there by the update itself would fail
    // the test as well.
    EXPECT_EQ(QDir(AppTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    m_boxes->shown.clear();
    // With the list cleared, a box shown by this call or by the steps after it would be a question
    // about the earlier document's copy.
    EXPECT_TRUE(m_doc.OfferChangedCopies());
    // The new archive is empty, and SettleEarlierEvents needs a \top.txt that it can open.
    AddToArchive(QStringLiteral("\\top.txt"), "top");
    ASSERT_TRUE(m_doc.SaveDocumentFile(m_path));
    SettleEarlierEvents();
    EXPECT_TRUE(m_boxes->shown.empty());
}

} // namespace
} // namespace boxmoor::test
