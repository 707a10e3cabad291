/*
 * Checks cut, copy, paste and drop of archive items within the program, using Qt's
 * application-wide clipboard. PutSelection or a COleArchiveDataSource offers the items, and
 * PasteInProcItems or DropInProcItems copies them into a target folder. A pasted cut then removes
 * its sources, while a dropped move does so only when its data object is released. The tests read
 * the outcome from the archive's content, the cut marks and the order of the view's events.
 */
#include "document/transfer/Transfer.h"
#include "document/transfer/TransferFormats.h"
#include "tests/document/transfer/TransferTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace boxmoor::test {
namespace {

using namespace transfer;

QString S(const char* text) {
    return QString::fromLatin1(text);
}

QClipboard& Clipboard() {
    return *QGuiApplication::clipboard();
}

class ClipboardTest : public TransferTest {
protected:
    void TearDown() override {
        // Takes the data object off the clipboard while m_doc still exists, since letting go of a
        // cut clears its marks in the document. It also keeps one test's items from reaching the
        // next.
        Clipboard().clear();
        TransferTest::TearDown();
    }

    // Cut or Copy of the folder \a\b\ and the file \a\one.txt in \a\.
    void PutSelection(bool cut) {
        // Files are given relative to \a\, folders by their full path. deep.txt is listed although
        // its folder is, so a folder's files are named one by one.
        PutItemsOnClipboard(&m_doc, {S("b\\deep.txt"), S("one.txt")}, {S("\\a\\b\\")}, S("\\a\\"),
                            cut);
    }
};

TEST_F(ClipboardTest, CopyPastesAgainAndAgainWithCopyOfNames) {
    PutSelection(false);
    EXPECT_EQ(GetClipboardDropEffect(), DROPEFFECT_COPY);
    ASSERT_TRUE(PasteInProcItems(m_doc, S("\\c\\")));
    ASSERT_TRUE(PasteInProcItems(m_doc, S("\\c\\")));
    for (const char* path : {"\\c\\one.txt", "\\c\\Copy of one.txt", "\\c\\b\\deep.txt",
                             "\\c\\b\\Copy of deep.txt", "\\a\\one.txt", "\\a\\b\\deep.txt"})
        EXPECT_TRUE(Exists(S(path))) << path;
    EXPECT_TRUE(ClipboardOffersInProcItems(m_doc));
    EXPECT_FALSE(m_view.Lines().join(u'\n').contains(S("REMOVED")));
}

TEST_F(ClipboardTest, CutAndPasteMovesTheItemsAndEmptiesTheClipboard) {
    PutSelection(true);
    EXPECT_EQ(m_view.Lines(), QStringList({S("FOLDERCUT \\a\\b"), S("FILECUT \\a\\b\\deep.txt"),
                                           S("FILECUT \\a\\one.txt")}));
    EXPECT_EQ(GetClipboardDropEffect(), DROPEFFECT_MOVE);
    m_view.entries.clear();
    ASSERT_TRUE(PasteInProcItems(m_doc, S("\\c\\")));
    // Both copies are made before the first source is removed, and the cut marks are cleared in
    // between, while the marked items still exist.
    EXPECT_EQ(m_view.Lines(),
              QStringList({S("ITEMCOPIED \\a\\b\\deep.txt \\c\\b\\deep.txt"),
                           S("ITEMCOPIED \\a\\one.txt \\c\\one.txt"), S("FOLDERUNCUT \\a\\b"),
                           S("FILEUNCUT \\a\\b\\deep.txt"), S("FILEUNCUT \\a\\one.txt"),
                           // the moved files last name first
                           S("FILEREMOVED \\a\\one.txt"), S("FILEREMOVED \\a\\b\\deep.txt"),
                           S("FOLDERREMOVED \\a\\b")}));
    EXPECT_TRUE(Exists(S("\\c\\one.txt")));
    EXPECT_FALSE(Exists(S("\\a\\one.txt")));
    EXPECT_FALSE(m_doc.GetArchive()->FolderExists(u"\\a\\b\\"));
    // two.txt lies in the same folder but was not selected, so the move leaves it.
    EXPECT_TRUE(Exists(S("\\a\\two.txt")));
    EXPECT_FALSE(ClipboardOffersInProcItems(m_doc));
    EXPECT_FALSE(m_doc.IsFolderCut(S("\\a\\b\\")));
}

TEST_F(ClipboardTest, ACutReplacedOnTheClipboardOnlyLosesItsMarks) {
    PutSelection(true);
    m_view.entries.clear();
    // Putting new items on the clipboard displaces the cut. No paste has reported a move, so its
    // release clears the marks and removes nothing.
    PutItemsOnClipboard(&m_doc, {S("two.txt")}, {}, S("\\a\\"), false);
    EXPECT_EQ(m_view.Lines(), QStringList({S("FOLDERUNCUT \\a\\b"), S("FILEUNCUT \\a\\b\\deep.txt"),
                                           S("FILEUNCUT \\a\\one.txt")}));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
    EXPECT_FALSE(m_doc.IsFileCut(S("\\a\\one.txt")));

    // Other data replacing it does the same.
    PutSelection(true);
    m_view.entries.clear();
    Clipboard().setText(S("text"));
    // One line for the folder and one for each of the two files.
    EXPECT_EQ(m_view.Lines().size(), 3);
    EXPECT_TRUE(Exists(S("\\a\\b\\deep.txt")));
}

TEST_F(ClipboardTest, AMoveOntoItsOwnFolderIsRefusedAndTheCutStaysPending) {
    PutSelection(true);
    // The cut came from \a\; the capital letter shows that the two folders are compared without
    // regard to case.
    EXPECT_FALSE(PasteInProcItems(m_doc, S("\\A\\")));
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].caption, S("Error Moving File or Folder"));
    EXPECT_EQ(m_boxes->shown[0].text,
              S("Cannot perform the move operation.  The source and destination folders are the "
                "same."));
    EXPECT_TRUE(ClipboardOffersInProcItems(m_doc));
    EXPECT_TRUE(m_doc.IsFileCut(S("\\a\\one.txt")));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

// A folder that holds only subfolders, moved into itself: the copy would
// land inside what the move then removes.
TEST_F(ClipboardTest, AFolderNeverMovesIntoItselfEvenWithoutFilesOfItsOwn) {
    AddToArchive(S("\\d\\e\\f.txt"), "only below");
    PutItemsOnClipboard(&m_doc, {S("d\\e\\f.txt")}, {S("\\d\\")}, S("\\"), true);
    EXPECT_FALSE(PasteInProcItems(m_doc, S("\\d\\")));
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].text,
              S("Cannot perform the requested operation.  The destination folder is in the "
                "source folder."));
    EXPECT_TRUE(Exists(S("\\d\\e\\f.txt")));
    EXPECT_FALSE(Exists(S("\\d\\d\\e\\f.txt")));
}

TEST_F(ClipboardTest, NothingSelectedLeavesTheClipboardAlone) {
    Clipboard().setText(S("kept"));
    PutItemsOnClipboard(&m_doc, {}, {}, S("\\a\\"), true);
    EXPECT_EQ(Clipboard().text(), S("kept"));
    // Plain text carries no drop effect, and copy is what is reported then.
    EXPECT_EQ(GetClipboardDropEffect(), DROPEFFECT_COPY);
    EXPECT_TRUE(m_view.entries.empty());
}

// Another process can offer records that name this process: only data
// objects of this program count.
TEST_F(ClipboardTest, RecordsThatMerelyNameThisProcessAreIgnored) {
    auto* forged = new QMimeData;
    // Process id, count and source folder are what a genuine record for \a\one.txt would hold, so
    // the bytes alone give no ground for refusing it.
    forged->setData(kInProcInfoFormat.toString(),
                    EncodeInProcInfo({CurrentProcessId(), 1, S("\\a\\")}));
    forged->setData(kInProcDataFormat.toString(), EncodePathList({S("\\a\\one.txt")}));
    // The clipboard takes ownership of the object, so it is not deleted here.
    Clipboard().setMimeData(forged);
    EXPECT_FALSE(ClipboardOffersInProcItems(m_doc));
    EXPECT_FALSE(PasteInProcItems(m_doc, S("\\c\\")));
    EXPECT_FALSE(Exists(S("\\c\\one.txt")));
}

TEST_F(ClipboardTest, ADropCopiesAndItsMoveCompletesOnRelease) {
    auto source = std::make_unique<COleArchiveDataSource>();
    QStringList relative = {S("one.txt")};
    ASSERT_TRUE(source->Prepare(&m_doc, relative, S("\\a\\"), false));
    source->SetItemPaths({S("\\a\\one.txt")}, {});
    // A refused drop leaves the data object usable: the next line drops the same one elsewhere.
    EXPECT_FALSE(DropInProcItems(m_doc, source.get(), S("\\a\\"), DROPEFFECT_MOVE));
    ASSERT_TRUE(DropInProcItems(m_doc, source.get(), S("\\c\\"), DROPEFFECT_MOVE));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
    // Must be set before the object goes, because the release goes by the effect noted here.
    source->SetPerformedEffect(DROPEFFECT_MOVE);
    source.reset();
    EXPECT_TRUE(Exists(S("\\c\\one.txt")));
    EXPECT_FALSE(Exists(S("\\a\\one.txt")));
}

// A data object that notes every format rendered from it.
class RenderRecordingSource : public COleArchiveDataSource {
public:
    // Mutable because OnRenderData, which fills it, is const.
    mutable QStringList rendered;

protected:
    std::optional<QByteArray> OnRenderData(QStringView format) const override {
        rendered.append(format.toString());
        return COleArchiveDataSource::OnRenderData(format);
    }
};

// The program's own paste and drop read the data object's entries; the
// byte formats are rendered only for other processes.
TEST_F(ClipboardTest, OwnPasteAndDropRenderNoBytes) {
    // Allocated on the heap because the clipboard owns it after PutOnClipboard. The pointer may be
    // used only until the clipboard's content is replaced, so its list is checked before that.
    auto* pasted = new RenderRecordingSource;
    QStringList relative = {S("b\\deep.txt"), S("one.txt")};
    ASSERT_TRUE(pasted->Prepare(&m_doc, relative, S("\\a\\"), false));
    pasted->SetItemPaths({S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}, {S("\\a\\b\\")});
    pasted->PutOnClipboard(false);
    // Goes through the clipboard's own mime data, the same way a paste finds the items.
    const std::optional<InProcItems> items = InProcItemsOf(Clipboard().mimeData(), m_doc);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->info.sourceFolder, S("\\a\\"));
    EXPECT_EQ(items->info.count, 2u);
    EXPECT_EQ(items->paths, QStringList({S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}));
    ASSERT_TRUE(PasteInProcItems(m_doc, S("\\c\\")));
    EXPECT_TRUE(Exists(S("\\c\\b\\deep.txt")));
    EXPECT_EQ(pasted->rendered, QStringList());

    // Can live on the stack, since a drop only borrows the data object.
    RenderRecordingSource dropped;
    QStringList one = {S("one.txt")};
    ASSERT_TRUE(dropped.Prepare(&m_doc, one, S("\\a\\"), false));
    ASSERT_TRUE(DropInProcItems(m_doc, &dropped, S("\\c\\b\\"), DROPEFFECT_COPY));
    EXPECT_TRUE(Exists(S("\\c\\b\\one.txt")));
    EXPECT_EQ(dropped.rendered, QStringList());
    // Another process still reads the bytes.
    EXPECT_EQ(dropped.data(kInProcDataFormat.toString()), EncodePathList({S("\\a\\one.txt")}));
    EXPECT_EQ(dropped.rendered, QStringList{kInProcDataFormat.toString()});
}

// New and Open drop the clipboard's archive items and their cut marks.
class ClipboardRenewalTest : public ClipboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClipboardRenewalTest, DropsTheItemsAndTheirMarks) {
    PutSelection(true);
    // An ASSERT that fails inside RenewArchive would end only that function. The wrapper stops the
    // test too, so that the checks below never run against the old archive.
    ASSERT_NO_FATAL_FAILURE(RenewArchive(GetParam()));
    const QMimeData* left = Clipboard().mimeData();
    // An emptied clipboard may give null or an object without formats; both count as empty.
    EXPECT_TRUE(!left || left->formats().isEmpty());
    EXPECT_FALSE(ClipboardOffersInProcItems(m_doc));
    EXPECT_FALSE(PasteInProcItems(m_doc, S("\\c\\")));
    EXPECT_FALSE(m_doc.IsFileCut(S("\\a\\one.txt")));
    EXPECT_FALSE(m_doc.IsFolderCut(S("\\a\\b\\")));
    // Replacing the content lets go of whatever was still held. That must not touch the archive
    // open now, which has a \a\one.txt as well.
    Clipboard().setText(S("replaced"));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
    EXPECT_FALSE(Exists(S("\\c\\one.txt")));
    EXPECT_TRUE(m_view.entries.empty());
}

// Runs the test twice, with false and with true, and NewOrOpen gives each run its name.
INSTANTIATE_TEST_SUITE_P(NewAndOpen, ClipboardRenewalTest, ::testing::Values(false, true),
                         NewOrOpen);

} // namespace
} // namespace boxmoor::test
