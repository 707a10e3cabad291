/*
 * Checks how a document saves to and loads from archive files on disk, and what it keeps when
 * either step fails. The tests fill the fixture's document, save it to a scratch path and open
 * that file, or a spoilt one, again. The outcome is read from the document's state and from
 * recorders shared by the tests' documents: message boxes, progress windows and view
 * notifications. Load failures also land in the result code of AppBatchState, which a test resets
 * itself where an earlier failure could hide a later one.
 */
#include "engine/IArchiveFile.h"
#include "platform/BatchState.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/ForwardingArchive.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>
#include <memory>

namespace boxmoor::test {
namespace {

class LoadSaveTest : public DocumentTest {
protected:
    // Both files sit in the root or in a folder with a file, so this save raises no empty-folder
    // message that would upset a test counting boxes. EXPECT is used because ASSERT returns
    // without a value and so does not compile in a function that returns a QString.
    QString SaveSample(const QString& name) {
        AddToArchive(QStringLiteral("\\Sounds\\Wind.wav"), "wind");
        AddToArchive(QStringLiteral("\\readme.txt"), "hello");
        const QString path = Scratch(name);
        EXPECT_TRUE(m_doc.SaveDocumentFile(path));
        return path;
    }
    QStringList AllFiles() const {
        QStringList files;
        EXPECT_TRUE(m_doc.CollectAllFiles(files));
        return files;
    }
};

// A save leaves out the folders without files; the window says so once,
// before, and not when there are none.
TEST_F(LoadSaveTest, ASaveThatDropsEmptyFoldersSaysHowMany) {
    AddToArchive(QStringLiteral("\\Art\\a.tga"), "a");
    // The three calls leave four empty folders: \Art\Empty, \Blank, \Chain\Deeper and \Chain,
    // which is created on the way to \Chain\Deeper. \Art itself does not count because it holds
    // a.tga.
    for (const char16_t* folder : {u"\\Art\\Empty", u"\\Blank", u"\\Chain\\Deeper"})
        ASSERT_EQ(m_doc.GetArchive()->CreateFolder(folder), S_OK);
    m_boxes->shown.clear();
    ASSERT_TRUE(m_doc.SaveDocumentFile(Scratch(QStringLiteral("first.Arch00"))));
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].text,
              QStringLiteral("4 empty folders are not kept in the archive.  An archive holds only "
                             "the folders that have files in them."));
    EXPECT_EQ(m_boxes->shown[0].type, MB_OK | MB_ICONINFORMATION);

    // Reopening the saved file replaces the contents with what was really written. The empty
    // folders are gone by then, so the second save has nothing to announce.
    ASSERT_TRUE(m_doc.OpenDocumentFile(Scratch(QStringLiteral("first.Arch00"))));
    m_boxes->shown.clear();
    ASSERT_TRUE(m_doc.SaveDocumentFile(Scratch(QStringLiteral("second.Arch00"))));
    EXPECT_TRUE(m_boxes->shown.empty());
}

// The damage function edits a copy of the good bytes in place. The why text is what stands between
// "Why: " and the closing full stop of the message, so it is written here without that stop.
struct DamagedArchiveCase {
    const char* name;
    // Turns the bytes of a good archive into the damaged file.
    std::function<void(QByteArray&)> damage;
    const char* why; // empty: no reason line
};

// A file that does not load leaves the document the user was working on
// exactly as it was, and the message says why the file was refused.
TEST_F(LoadSaveTest, ADamagedArchiveLeavesTheDocumentAsItWasAndSaysWhy) {
    const QString good = SaveSample(QStringLiteral("good.Arch00"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    // Opening the good file first gives the document a title and path of its own. The new folder
    // and the navigation then add an unsaved change, an undo step and a current folder, so a
    // failed load that reset one of these would show.
    ASSERT_TRUE(m_doc.OpenDocumentFile(good));
    QString folder = QStringLiteral("New Folder");
    ASSERT_TRUE(m_doc.CreateNewFolder(folder, QStringLiteral("\\Sounds")));
    m_doc.NavigateTo(QStringLiteral("\\Sounds\\"));
    ASSERT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.CanUndo());
    const QString undoName = m_doc.UndoName();
    const QStringList files = AllFiles();

    // The first two cases fail on the header, the third on the tables behind it. The third swaps
    // four bytes for four, so the file keeps its length. Its explicit size of 4 is needed because
    // the literal starts with zero bytes, and a QByteArray built without a size would stop at the
    // first of them.
    const DamagedArchiveCase cases[] = {
        {"short", [](QByteArray& b) { b.truncate(5); },
         "not an archive: the header is short or its magic or version is wrong"},
        {"magic", [](QByteArray& b) { b[0] = 'X'; },
         "not an archive: the header is short or its magic or version is wrong"},
        {"tables", [](QByteArray& b) { b.replace(16, 4, QByteArray("\x00\x00\x00\x10", 4)); },
         "the tables do not fit the file"},
    };
    for (const DamagedArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = goodBytes;
        c.damage(bytes);
        const QString path =
            WriteFile(QString::fromLatin1(c.name) + QStringLiteral(".Arch00"), bytes);
        m_boxes->shown.clear();
        // The code still holds the failure of the previous round. Without this reset the check for
        // a negative code below would pass even if this load recorded nothing.
        AppBatchState().SetResultCode(S_OK);

        // The open returns true although the load fails; LastOpenDidNotLoad and the result code
        // are what tell the two outcomes apart. A false return is for files refused before loading
        // starts.
        EXPECT_TRUE(m_doc.OpenDocumentFile(path));

        EXPECT_TRUE(m_doc.LastOpenDidNotLoad());
        EXPECT_LT(AppBatchState().ResultCode(), 0);
        EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("good.Arch00"));
        EXPECT_EQ(m_doc.GetPathName(), good);
        EXPECT_EQ(AllFiles(), files);
        EXPECT_TRUE(m_doc.FolderExists(QStringLiteral("\\Sounds\\New Folder")));
        EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Sounds\\"));
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(m_doc.UndoName(), undoName);
        ASSERT_EQ(m_boxes->shown.size(), 1u);
        EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Load Error"));
        EXPECT_EQ(m_boxes->shown[0].text,
                  QStringLiteral("Failed to load the following file.  The file may be corrupt or "
                                 "the file is not of the correct version.\n\n") +
                      path + QStringLiteral("\n\nWhy: ") + QString::fromLatin1(c.why) + u'.');
        EXPECT_EQ(m_boxes->shown[0].type, MB_OK | MB_ICONERROR);
    }
    // The kept history still undoes into the kept archive.
    EXPECT_TRUE(m_doc.Undo());
    // One undo is enough to remove the folder, since the navigation after its creation added no
    // undo step.
    EXPECT_FALSE(m_doc.FolderExists(QStringLiteral("\\Sounds\\New Folder")));
}

// A file of zero bytes exists and can be read, so it passes the checks before loading and fails in
// the load itself. That is why the open returns true here too, with the failure left in the result
// code.
TEST_F(LoadSaveTest, ASilentRunRecordsTheLoadFailureWithoutAMessage) {
    AppBatchState().SetSilent(true);
    const QString path = WriteFile(QStringLiteral("empty.Arch00"), QByteArray());
    EXPECT_TRUE(m_doc.OpenDocumentFile(path));
    EXPECT_LT(AppBatchState().ResultCode(), 0);
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(LoadSaveTest, ACancelledLoadCountsAsAFailedOneAndKeepsTheDocument) {
    const QString path = SaveSample(QStringLiteral("sample.Arch00"));
    // This second document gets its archives from a factory whose hook presses Cancel just before
    // the archive opens its file. The file itself is good, so the cancel is the reason the load
    // fails, and E_ABORT is the code recorded for it.
    CBoxmoorDoc doc(TestServices(), CBoxmoorDoc::ArchiveFactory([this] {
                        auto archive = std::make_unique<ArchiveWithHooks>();
                        archive->beforeOpen = [this] { m_progress->PressCancel(); };
                        return archive;
                    }));
    ASSERT_EQ(doc.GetArchive()->CreateFolder(u"\\kept"), S_OK);
    EXPECT_TRUE(doc.OpenDocumentFile(path));
    EXPECT_EQ(AppBatchState().ResultCode(), E_ABORT);
    EXPECT_TRUE(doc.FolderExists(QStringLiteral("\\kept")));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Untitled"));
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Load Error"));
    // The user knows why: no reason line.
    EXPECT_FALSE(m_boxes->shown[0].text.contains(QStringLiteral("Why:")));
}

// A missing file and a folder with an archive's name both make the open return false, with a
// message for each. Neither counts as a load: no progress window starts and the result code stays
// S_OK, unlike with a damaged file.
TEST_F(LoadSaveTest, AFileThatCannotBeReadIsRefusedBeforeLoading) {
    AddToArchive(QStringLiteral("\\kept\\file.txt"), "x");
    m_doc.NavigateTo(QStringLiteral("\\kept\\"));
    EXPECT_FALSE(m_doc.OpenDocumentFile(Scratch(QStringLiteral("missing.Arch00"))));
    EXPECT_FALSE(m_doc.OpenDocumentFile(MakeFolder(QStringLiteral("folder.Arch00"))));
    EXPECT_EQ(AppBatchState().ResultCode(), S_OK);
    // The document stays as the views show it.
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("kept\\file.txt")}));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\kept\\"));
    EXPECT_TRUE(m_progress->kinds.empty());
    ASSERT_EQ(m_boxes->shown.size(), 2u);
    EXPECT_TRUE(m_boxes->shown[0].text.startsWith(QStringLiteral("Cannot open file")));
    EXPECT_TRUE(m_boxes->shown[0].text.endsWith(QStringLiteral("missing.Arch00")));
}

TEST_F(LoadSaveTest, SavingNamesTheDocumentClearsModifiedAndReloadsTheViews) {
    CountingFrame frame;
    m_doc.SetFrame(&frame);
    m_doc.SetModifiedFlag(true);
    const QString path = SaveSample(QStringLiteral("saved.Arch00"));

    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("saved.Arch00"));
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_FALSE(m_view.entries.empty());
    EXPECT_EQ(m_view.entries.back().notification.message, WM_DOC_RELOAD);
    EXPECT_EQ(m_progress->kinds, std::vector<ProgressKind>{ProgressKind::TwoBars});
    // The frame hears of the flag later, by a posted call.
    QCoreApplication::processEvents();
    // One call comes from setting the flag above and one from the save clearing it. They arrive in
    // that order, so the last value the frame sees is false.
    EXPECT_EQ(frame.calls, 2);
    EXPECT_FALSE(frame.lastFlag);
    // The document belongs to the fixture and outlives the frame on this test's stack, so it must
    // let go of the pointer before the test returns.
    m_doc.SetFrame(nullptr);

    // A separate document reads the file, so the list below comes from disk and not from the
    // contents still in memory. The root's file is listed before those in folders, and paths come
    // without the leading backslash.
    CBoxmoorDoc reopened(TestServices());
    ASSERT_TRUE(reopened.OpenDocumentFile(path));
    QStringList files;
    ASSERT_TRUE(reopened.CollectAllFiles(files));
    // The save adds its CRC data file.
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], QStringLiteral("readme.txt"));
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("CRC\\")));
    EXPECT_EQ(files[2], QStringLiteral("Sounds\\Wind.wav"));
    EXPECT_EQ(reopened.GetTitle(), QStringLiteral("saved.Arch00"));
    EXPECT_EQ(AppBatchState().ResultCode(), S_OK);
}

TEST_F(LoadSaveTest, AFrameHearsNothingFromADocumentGoneBeforeItsPostedCall) {
    CountingFrame frame;
    {
        // The inner scope destroys the document while its call is still queued. The frame is
        // declared outside and lives on, so a call delivered by processEvents would be counted.
        CBoxmoorDoc gone(TestServices());
        gone.SetFrame(&frame);
        gone.SetModifiedFlag(true);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.calls, 0);
}

// SaveToPath writes the file and returns an HRESULT, but does not adopt the path as
// SaveDocumentFile does: the title and modified flag stay and no reload is sent to the views.
TEST_F(LoadSaveTest, BuildModeSaveLeavesTitleFlagAndViewsAlone) {
    AddToArchive(QStringLiteral("\\a.txt"), "a");
    m_doc.SetModifiedFlag(true);
    const QString title = m_doc.GetTitle();
    EXPECT_EQ(m_doc.SaveToPath(Scratch(QStringLiteral("built.Arch00")), WindowRef()), S_OK);
    EXPECT_TRUE(QFile::exists(Scratch(QStringLiteral("built.Arch00"))));
    EXPECT_EQ(m_doc.GetTitle(), title);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_view.entries.empty());
}

TEST_F(LoadSaveTest, AFailedSaveKeepsTitleFlagAndContents) {
    AddToArchive(QStringLiteral("\\a.txt"), "a");
    m_doc.SetModifiedFlag(true);
    const QString title = m_doc.GetTitle();
    // A folder already standing at the target path makes the write fail. SaveDocumentFile reports
    // this as false and SaveToPath as a negative HRESULT.
    const QString folder = MakeFolder(QStringLiteral("target.Arch00"));
    EXPECT_FALSE(m_doc.SaveDocumentFile(folder));
    EXPECT_LT(m_doc.SaveToPath(folder, WindowRef()), 0);
    EXPECT_EQ(m_doc.GetTitle(), title);
    EXPECT_TRUE(m_doc.GetPathName().isEmpty());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("a.txt")}));
}

TEST_F(LoadSaveTest, NewEmptiesTheArchiveAndClearsModified) {
    AddToArchive(QStringLiteral("\\a.txt"), "a");
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.NewDocumentFile());
    EXPECT_TRUE(AllFiles().isEmpty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(m_doc.GetPathName().isEmpty());
}

} // namespace
} // namespace boxmoor::test
