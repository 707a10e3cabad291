/*
 * Drives the document's edits, undo and redo and compares whole tree snapshots, so a lost byte,
 * level or flag shows up as a different line. The fixture builds a small archive and keeps its
 * snapshot in m_start; CheckRoundTrip walks the history from there to the end state and back.
 * Other tests watch what the views, the frame, the progress window and the message boxes get, or
 * check when a step is refused and when the history is cleared. Changes made straight on
 * GetArchive() add no undo step, which the tests use to prepare trees and to interfere from
 * outside.
 */
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "script/ArchiveScript.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/TreeSnapshot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace boxmoor::test {
namespace {

// Each test starts with files at three depths, an empty history and an unmodified document, which
// the checks after undoing everything rely on.
class UndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        AddToArchive(QStringLiteral("\\a\\one.txt"), "first file");
        AddToArchive(QStringLiteral("\\a\\b\\two.bin"), QByteArray(300, 'x'));
        AddToArchive(QStringLiteral("\\top.txt"), "top");
        // A level of its own for one file, so that an undo which restores the file but not its
        // level gives a different snapshot.
        ASSERT_EQ(m_doc.GetArchive()->SetCompression(u"\\top.txt", 9), S_OK);
        m_start = Tree();
    }
    QStringList Tree() { return TreeSnapshot(*m_doc.GetArchive()); }
    void UndoAll() {
        // A refused undo keeps its step, so CanUndo stays true; the assertion leaves the loop,
        // which would otherwise never end.
        while (m_doc.CanUndo())
            ASSERT_TRUE(m_doc.Undo());
    }
    void RedoAll() {
        while (m_doc.CanRedo())
            ASSERT_TRUE(m_doc.Redo());
    }
    // Runs the edits, then checks that undoing them all gives back the start
    // and redoing them all the end, and that the modified mark follows.
    void CheckRoundTrip(const std::function<void()>& edits) {
        edits();
        const QStringList end = Tree();
        // Without a real change the comparisons below would pass even if undo did nothing.
        ASSERT_NE(end, m_start);
        EXPECT_TRUE(m_doc.IsModified());
        UndoAll();
        EXPECT_EQ(Tree(), m_start);
        EXPECT_FALSE(m_doc.IsModified());
        // The document is left in its end state with the steps undoable again, so callers can go
        // on to check UndoName or undo step by step.
        RedoAll();
        EXPECT_EQ(Tree(), end);
        EXPECT_TRUE(m_doc.IsModified());
    }
    // The disk file an archive entry reads its data from. Ask while the entry is still in the
    // archive, since the path is looked up by its archive name.
    QString DiskSourceOf(const QString& archivePath) {
        std::u16string path;
        EXPECT_EQ(m_doc.GetArchive()->GetSourcePath(archivePath.toStdU16String(), &path), S_OK);
        return disk::FromEngine(path);
    }
    // The tree that undoing everything must give. A test that adds to the archive before
    // CheckRoundTrip has to take it again.
    QStringList m_start;
};

TEST_F(UndoTest, EachEditComesBackAsItWas) {
    // Each entry pairs the step name that UndoName must report with the edit that makes the step.
    const std::vector<std::pair<const char*, std::function<void(CBoxmoorDoc&)>>> edits = {
        {"Rename",
         [](CBoxmoorDoc& doc) {
             ASSERT_TRUE(
                 doc.RenameFile(QStringLiteral("\\a\\one.txt"), QStringLiteral("\\a\\1.txt")));
         }},
        {"Rename",
         [](CBoxmoorDoc& doc) {
             ASSERT_TRUE(doc.RenameFolder(QStringLiteral("\\a"), QStringLiteral("\\z")));
         }},
        {"Delete",
         [](CBoxmoorDoc& doc) {
             ASSERT_TRUE(doc.DeleteItems({QStringLiteral("\\top.txt")}, {QStringLiteral("\\a\\")}));
         }},
        {"New Folder",
         [](CBoxmoorDoc& doc) {
             // The folder \a already holds a b, so this asks for a taken name; the call must still
             // succeed and change the tree.
             QString name = QStringLiteral("b");
             ASSERT_TRUE(doc.CreateNewFolder(name, QStringLiteral("\\a")));
         }},
        {"Properties", [](CBoxmoorDoc& doc) { doc.SetFlags(false, false); }},
        {"Compression",
         [](CBoxmoorDoc& doc) {
             // Both files get level 5, and the undo has to give top.txt its 9 back.
             ASSERT_TRUE(doc.SetCompression(
                 {QStringLiteral("\\a\\one.txt"), QStringLiteral("\\top.txt")}, 5));
         }},
    };
    for (const auto& entry : edits) {
        const auto& name = entry.first;
        SCOPED_TRACE(name);
        // Clang 14 cannot capture a structured binding: capture the entry.
        CheckRoundTrip([&] { entry.second(m_doc); });
        EXPECT_EQ(m_doc.UndoName(), QString::fromLatin1(name));
        // CheckRoundTrip ends with the edit redone. Taking it back gives the next entry the names
        // it expects: the delete needs \a, which the folder rename before it turned into \z.
        UndoAll();
    }
}

TEST_F(UndoTest, ASequenceOfEditsOnTheSameItemsComesBackInOrder) {
    // Later edits use the names that earlier ones made or freed, so the steps only work when
    // undone in exact reverse order.
    CheckRoundTrip([this] {
        QString name = QStringLiteral("New Folder");
        ASSERT_TRUE(m_doc.CreateNewFolder(name, QStringLiteral("\\a\\b")));
        // The new folder lies inside \a\b and moves along with it to \a\c.
        ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\a\\b"), QStringLiteral("\\a\\c")));
        ASSERT_TRUE(
            m_doc.RenameFile(QStringLiteral("\\a\\one.txt"), QStringLiteral("\\a\\top.txt")));
        ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt"), QStringLiteral("\\a\\top.txt")},
                                      {QStringLiteral("\\a\\c")}));
        ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\a"), QStringLiteral("\\top.txt")));
        m_doc.SetDownload(false);
    });
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Properties"));
}

TEST_F(UndoTest, TheViewsHearTheUndoAsTheyHeardTheEdit) {
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt")}, {QStringLiteral("\\a\\")}));
    m_view.entries.clear();
    ASSERT_TRUE(m_doc.Undo());
    // A parent is announced before its subfolder. The files inside the restored folders get no
    // line of their own; only top.txt, deleted by itself, does.
    EXPECT_EQ(m_view.Lines(),
              QStringList({QStringLiteral("FOLDERADDED \\a"), QStringLiteral("FOLDERADDED \\a\\b"),
                           QStringLiteral("FILEADDED \\top.txt")}));
    const doc::FileAdded& restored = m_view.entries.back().notification.fileInfo;
    EXPECT_EQ(restored.path.Str(), QStringLiteral("\\top.txt"));
    // Size and level travel with the notice: "top" is 3 bytes long, and SetUp gave it level 9.
    EXPECT_EQ(restored.uncompressedSize, 3u);
    EXPECT_EQ(restored.compressionLevel, 9);
    m_view.entries.clear();
    ASSERT_TRUE(m_doc.Redo());
    // Removing \a covers \a\b as well, so one folder line is enough here where the undo needed
    // two.
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEREMOVED \\top.txt"),
                                           QStringLiteral("FOLDERREMOVED \\a")}));
}

// 20,000 files \many\f00000.bin ... in the archive, all from one disk file.
QStringList AddManyFiles(IArchiveFile& archive, const QString& disk) {
    QStringList files;
    for (int i = 0; i < 20000; ++i) {
        // The number is padded to five digits, so 7 gives f00007.bin and the names sort in the
        // order they were added.
        files.append(QStringLiteral("\\many\\f%1.bin").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(archive.AddFile(files.back().toStdU16String(), disk::ToEngine(disk), 0, nullptr),
                  S_OK);
    }
    return files;
}

// Copies and moves of 20,000 files show progress as a long delete does; a
// move's Cancel removes no original.
TEST_F(UndoTest, LongCopiesAndMovesShowProgressAndAStoppedMoveKeepsTheOriginals) {
    const QStringList files =
        AddManyFiles(*m_doc.GetArchive(), WriteFile(QStringLiteral("many.bin"), "x"));
    const QString many = QStringLiteral("\\many\\");
    m_progress->titles.clear();
    ASSERT_TRUE(Copy(many, QStringLiteral("\\copies\\"), files, DROPEFFECT_COPY));
    EXPECT_EQ(m_progress->titles, QStringList{QStringLiteral("Boxmoor - Paste")});
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Paste"));

    m_view.entries.clear();
    // The first change the view hears of presses Cancel, so the stop surely falls inside the
    // running copy and not before or after it.
    m_view.onNotify = [this](const RecordedChange&) { m_progress->PressCancel(); };
    // The copy is only the first half of a move; RemoveMovedItems takes the originals away later.
    // A stopped copy returns false, and the second half is not called.
    EXPECT_FALSE(Copy(many, QStringLiteral("\\moved\\"), files, DROPEFFECT_MOVE));
    m_view.onNotify = {};
    const std::size_t copied = m_view.entries.size();
    // Some files may still be copied before the stop takes effect, so the count is only known to
    // lie between one and all but one.
    EXPECT_GE(copied, 1u);
    EXPECT_LT(copied, 20000u);
    for (const QString& file : files)
        ASSERT_TRUE(m_doc.FileExists(file)) << file.toStdString();
    ASSERT_TRUE(m_doc.Undo()); // the copies the move made go
    EXPECT_FALSE(m_doc.FolderExists(QStringLiteral("\\moved")));

    // The end of a move: the originals' removal shows it too.
    ASSERT_TRUE(Copy(many, QStringLiteral("\\moved\\"), files, DROPEFFECT_MOVE));
    m_progress->titles.clear();
    // The removal is a long operation of its own with its own title, which is why the titles were
    // cleared after the copy.
    ASSERT_TRUE(m_doc.RemoveMovedItems(files, {}));
    EXPECT_EQ(m_progress->titles, QStringList{QStringLiteral("Boxmoor - Move")});
    EXPECT_FALSE(m_doc.FileExists(files.front()));
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Move"));
}

// Each of them is one operation: one batch for the views, one modified notice
// for the frame, however many items it changes.
TEST_F(UndoTest, AnEditItsUndoAndItsRedoEachReachTheViewsAsOneBatch) {
    CountingFrame frame;
    m_doc.SetFrame(&frame);
    const int before = m_view.batches;
    // The file \a\one.txt is named both by itself and through its folder \a, and must not be
    // reported or restored twice.
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt"), QStringLiteral("\\a\\one.txt")},
                                  {QStringLiteral("\\a\\")}));
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Redo());
    // Delivers the calls still waiting in the event queue, so that notices to the frame sent that
    // way are counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // One batch each for the delete, the undo and the redo.
    EXPECT_EQ(m_view.batches - before, 3);
    for (const RecordingView::Entry& entry : m_view.entries)
        EXPECT_GT(entry.batch, before);
    // The delete and the redo report two files and the folder \a. The undo reports \a, \a\b,
    // one.txt and top.txt; two.bin went with its folder and has no entry.
    EXPECT_EQ(m_view.entries.size(), 3u + 4u + 3u); // the undo adds back a\b too
    // The edit sets the flag once; the undo and the redo once for their
    // changes and once more for where the history stands.
    EXPECT_EQ(frame.calls, 5);
    EXPECT_TRUE(frame.lastFlag);
    // The frame is local to this test while the document belongs to the fixture and outlives it,
    // so it must be detached here.
    m_doc.SetFrame(nullptr);
}

// A delete of many items runs behind a progress window titled for it, whose
// Cancel stops it: what was removed by then is the step, and comes back.
TEST_F(UndoTest, ALongDeleteShowsProgressAndItsCancelKeepsAnUndoableStep) {
    const QStringList files =
        AddManyFiles(*m_doc.GetArchive(), WriteFile(QStringLiteral("many.bin"), "x"));
    const QStringList before = Tree();
    m_progress->kinds.clear();

    // Cancel while the views hear of the first removal.
    m_view.entries.clear();
    m_view.onNotify = [this](const RecordedChange&) { m_progress->PressCancel(); };
    // Unlike a stopped copy, a stopped delete returns true: what it removed counts as a finished
    // step.
    ASSERT_TRUE(m_doc.DeleteItems(files, {}));
    m_view.onNotify = {};
    EXPECT_EQ(m_progress->kinds, std::vector<ProgressKind>{ProgressKind::OneBar});
    EXPECT_TRUE(m_progress->titles.contains(QStringLiteral("Boxmoor - Delete")))
        << m_progress->titles.join(u'|').toStdString();
    // The view gets one entry per removed file, so the entries tell how far the delete came.
    const std::size_t removed = m_view.entries.size();
    EXPECT_GE(removed, 1u);
    EXPECT_LT(removed, 20000u);
    for (const RecordingView::Entry& entry : m_view.entries)
        EXPECT_TRUE(entry.onUiThread);
    // Each removed file takes exactly one line out of the snapshot; the folder \many keeps its
    // own.
    EXPECT_EQ(static_cast<std::size_t>(Tree().size()),
              static_cast<std::size_t>(before.size()) - removed);
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Delete"));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(m_progress->kinds.size(), 1u); // a small step undoes in place

    // Left alone, it removes them all; their folder stays.
    m_view.entries.clear();
    ASSERT_TRUE(m_doc.DeleteItems(files, {}));
    EXPECT_EQ(m_view.entries.size(), 20000u);
    // The snapshot visits \many after \a, so the emptied folder adds a single line at the end.
    const QStringList after = m_start + QStringList{QStringLiteral("D \\many")};
    EXPECT_EQ(Tree(), after);

    // The undo and redo of a step of many items show progress too.
    m_progress->titles.clear();
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(Tree(), before);
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(Tree(), after);
    EXPECT_EQ(m_progress->titles,
              QStringList({QStringLiteral("Boxmoor - Undo"), QStringLiteral("Boxmoor - Redo")}));
    EXPECT_FALSE(m_doc.CanRedo());
}

TEST_F(UndoTest, AnUndoTheArchiveRefusesChangesNothingAndSaysSo) {
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt")}, {}));
    // Something outside the history took the name back in the meantime.
    ASSERT_EQ(m_doc.GetArchive()->CreateFolder(u"\\c"), S_OK);
    // With the name taken again, the undo cannot put the deleted file back.
    AddToArchive(QStringLiteral("\\top.txt"), "other");
    const QStringList before = Tree();
    EXPECT_FALSE(m_doc.Undo());
    EXPECT_EQ(Tree(), before);
    // The refused step stays in the history, so it can be tried again once the name is free.
    EXPECT_TRUE(m_doc.CanUndo());
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Undo Failed"));
}

TEST_F(UndoTest, SaveNewAndOpenClearTheHistory) {
    const QString path = Scratch(QStringLiteral("saved.Arch00"));
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt")}, {}));
    ASSERT_TRUE(m_doc.CanUndo());
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    // Nothing left to delete: a delete that removed nothing is no step.
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\top.txt")}, {}));
    EXPECT_FALSE(m_doc.CanUndo());
    ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\a"), QStringLiteral("\\q")));
    ASSERT_TRUE(m_doc.Undo());
    // Undoing back to the point of the save counts as unmodified.
    EXPECT_FALSE(m_doc.IsModified());
    // Puts a step back into the history, so that opening the file has something to clear.
    ASSERT_TRUE(m_doc.Redo());
    ASSERT_TRUE(m_doc.OnOpenDocument(path));
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.CanRedo());
    // The name \a is back because the rename to \q came after the save.
    ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\a"), QStringLiteral("\\q")));
    ASSERT_TRUE(m_doc.OnNewDocument());
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(UndoTest, UndoAfterASaveKeepsTheDataOfFilesInTheArchiveFile) {
    const QString path = Scratch(QStringLiteral("saved.Arch00"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    // Taken after the save, so the undo is measured against the tree as the archive file now holds
    // it.
    const QStringList saved = Tree();
    ASSERT_TRUE(m_doc.DeleteItems({}, {QStringLiteral("\\a")}));
    ASSERT_TRUE(m_doc.Undo());
    // The snapshot extracts every file, so this also proves that the restored entries can still
    // read their data.
    EXPECT_EQ(Tree(), saved);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(UndoTest, ACopyIsOneStepThatTakesTheFoldersItMadeWithIt) {
    CheckRoundTrip([this] {
        // \c and \c\b do not exist yet: the copy makes them.
        ASSERT_TRUE(Copy(QStringLiteral("\\a\\"), QStringLiteral("\\c\\"),
                         {QStringLiteral("\\a\\one.txt"), QStringLiteral("\\a\\b\\two.bin")},
                         DROPEFFECT_COPY));
        // A clash gets a "Copy of" name.
        ASSERT_TRUE(Copy(QStringLiteral("\\a\\"), QStringLiteral("\\c\\"),
                         {QStringLiteral("\\a\\one.txt")}, DROPEFFECT_COPY));
        EXPECT_TRUE(m_doc.FileExists(QStringLiteral("\\c\\Copy of one.txt")));
    });
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Paste"));
    // Two copies made two steps. The first undo takes only "Copy of one.txt"; the second takes the
    // other files together with \c and \c\b.
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(Tree(), m_start);
}

TEST_F(UndoTest, AMoveIsOneStepThoughItsOriginalsGoLater) {
    const auto move = [this] {
        ASSERT_TRUE(Copy(QStringLiteral("\\a\\"), QStringLiteral("\\"),
                         {QStringLiteral("\\a\\b\\two.bin")}, DROPEFFECT_MOVE));
        // The original goes by way of its folder: removing \a\b takes two.bin with it, and the
        // removal joins the step of the copy.
        ASSERT_TRUE(m_doc.RemoveMovedItems({}, {QStringLiteral("\\a\\b\\")}));
    };
    CheckRoundTrip(move);
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Move"));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(Tree(), m_start);

    // The copy taken back before the originals go: their removal is a step
    // of its own, so nothing is lost.
    ASSERT_TRUE(Copy(QStringLiteral("\\a\\"), QStringLiteral("\\"),
                     {QStringLiteral("\\a\\b\\two.bin")}, DROPEFFECT_MOVE));
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.RemoveMovedItems({}, {QStringLiteral("\\a\\b\\")}));
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Move"));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(Tree(), m_start);
}

TEST_F(UndoTest, AnImportComesBackWithTheFilesItReplaced) {
    // The disk folder A meets the archive's \a: names match regardless of case, so this one.txt
    // clashes with \a\one.txt.
    WriteFile(QStringLiteral("in/A/one.txt"), "replacing content");
    WriteFile(QStringLiteral("in/A/C/three.txt"), "three");
    CArchiveScript request;
    request.Reset();
    request.SetScriptFolder(Scratch(QStringLiteral("in/")).toStdU16String());
    request.AddFolderEntry(Scratch(QStringLiteral("in/A/")).toStdU16String(), 3);
    // One answer is enough, as three.txt replaces nothing and raises no question.
    m_replace->answers = {IDYES};
    CheckRoundTrip([&] {
        ASSERT_EQ(m_doc.ImportFiles(QStringLiteral("\\"), Scratch(QStringLiteral("in/")), request),
                  S_OK);
    });
    EXPECT_EQ(m_replace->asked, QStringList{QStringLiteral("one.txt")});
    // The count takes in the replaced file and the new one, but not the folder C.
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Import of 2 files"));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(Tree(), m_start);
}

TEST_F(UndoTest, ADiskFileChangedSinceItsImportRefusesPuttingItBack) {
    struct Case {
        const char* change;
        std::function<void(const QString&)> apply;
    };
    // One case each for a new size, for an unchanged size with another time, and for a missing
    // file.
    const Case cases[] = {
        {"rewritten",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("a longer top");
         }},
        {"same size, other time",
         [](const QString& path) {
             QFile file(path);
             // ReadWrite leaves the content alone, where WriteOnly would empty the file; only the
             // time is to differ.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                          QFileDevice::FileModificationTime));
         }},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The refused undo of the case before left \moved.txt out of the archive, so the name is
        // free to be added again.
        AddToArchive(QStringLiteral("\\moved.txt"), "imported");
        // Looked up before the delete, after which the archive no longer knows the entry.
        const QString disk = DiskSourceOf(QStringLiteral("\\moved.txt"));
        ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\moved.txt")}, {}));
        c.apply(disk);
        const QStringList before = Tree();
        m_boxes->shown.clear();
        EXPECT_FALSE(m_doc.Undo());
        EXPECT_EQ(Tree(), before);
        EXPECT_TRUE(m_doc.CanUndo());
        EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Delete"));
        ASSERT_EQ(m_boxes->shown.size(), 1u);
        EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Undo Failed"));
        // The message names the disk file at fault on a last line of its own.
        EXPECT_TRUE(m_boxes->shown[0].text.endsWith(u'\n' + disk))
            << m_boxes->shown[0].text.toStdString();
    }
}

TEST_F(UndoTest, ARedoOfAnImportWhoseDiskFileChangedIsRefusedToo) {
    const QString disk = WriteFile(QStringLiteral("in/new.txt"), "new");
    CArchiveScript request;
    request.Reset();
    request.SetScriptFolder(Scratch(QStringLiteral("in/")).toStdU16String());
    request.AddFileEntry(u"new.txt", true);
    ASSERT_EQ(m_doc.ImportFiles(QStringLiteral("\\"), Scratch(QStringLiteral("in/")), request),
              S_OK);
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Import of 1 file"));
    ASSERT_TRUE(m_doc.Undo());
    // Nothing in the archive depends on the disk file once the import is undone, but the redo has
    // to read it again.
    ASSERT_TRUE(QFile::remove(disk));
    EXPECT_FALSE(m_doc.Redo());
    EXPECT_EQ(Tree(), m_start);
    // As with a refused undo, the step is kept.
    EXPECT_TRUE(m_doc.CanRedo());
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Redo Failed"));
}

TEST_F(UndoTest, EditsOutsideTheHistoryEndItAndTheDocumentStaysModified) {
    const QString path = Scratch(QStringLiteral("built.Arch00"));
    ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\a"), QStringLiteral("\\q")));
    CArchiveScript script;
    script.Reset();
    // Applies settings without making a step. Older steps no longer fit the document after that,
    // so the history ends.
    m_doc.ApplyScriptSettings(script);
    EXPECT_FALSE(m_doc.CanUndo());
    ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\q"), QStringLiteral("\\a")));
    ASSERT_TRUE(m_doc.Undo());
    // The undo reaches the start of the new history, but the settings applied before it cannot be
    // undone, so the document does not count as saved.
    EXPECT_TRUE(m_doc.IsModified());
    // Build mode's save replaces the archive file the kept nodes read from.
    ASSERT_TRUE(m_doc.Redo());
    ASSERT_EQ(m_doc.SaveToPath(path, WindowRef()), S_OK);
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.CanRedo());
}

TEST_F(UndoTest, TheDeepestFolderComesBackWhole) {
    // The longest path the archive holds: 2,047 levels.
    QString deepest;
    for (int level = 0; level < 2047; ++level)
        deepest += QStringLiteral("\\d");
    ASSERT_EQ(m_doc.GetArchive()->CreateFolder(deepest.toStdU16String()), S_OK);
    // Each level is two characters, so the first 2000 characters are 1000 levels: the file sits
    // about halfway down the chain.
    AddToArchive(deepest.left(2000) + QStringLiteral("\\f"), "deep");
    // SetUp's snapshot lacks the deep chain, so the start is taken again before the round trip.
    m_start = Tree();
    CheckRoundTrip([this] { ASSERT_TRUE(m_doc.DeleteItems({}, {QStringLiteral("\\d")})); });
}

} // namespace
} // namespace boxmoor::test
