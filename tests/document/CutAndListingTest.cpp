/*
 * Tests what the document reports without any edit to the archive: the cut marks on files and
 * folders, and the listings of its content. Both groups build on DocumentTest, whose recording
 * view turns events into text lines, so whole sequences can be compared in order. The listing
 * tests share a small tree that is added straight to the archive and not saved, and they check
 * names, paths, counts and the order of the walk. The two subjects meet where a listing carries
 * the cut mark of an item.
 */
#include "engine/IArchiveFile.h"
#include "tests/document/DocTestSupport.h"

#include <utility>

namespace boxmoor::test {
namespace {

using CutMarksTest = DocumentTest;

TEST_F(CutMarksTest, MarkingSendsFoldersFirstAndReplacesEarlierMarks) {
    m_doc.MarkCut({QStringLiteral("\\old.txt")}, {QStringLiteral("\\old\\")});
    // Only the second call is recorded. Its four lines hold nothing about the old items, so
    // replaced marks vanish without an uncut event.
    m_view.entries.clear();
    m_doc.MarkCut({QStringLiteral("\\a\\x.txt"), QStringLiteral("\\y.txt")},
                  {QStringLiteral("\\b\\"), QStringLiteral("\\c\\")});
    EXPECT_EQ(
        m_view.Lines(),
        QStringList({QStringLiteral("FOLDERCUT \\b"), QStringLiteral("FOLDERCUT \\c"),
                     QStringLiteral("FILECUT \\a\\x.txt"), QStringLiteral("FILECUT \\y.txt")}));
    EXPECT_FALSE(m_doc.IsFileCut(QStringLiteral("\\old.txt")));
    EXPECT_FALSE(m_doc.IsFolderCut(QStringLiteral("\\old\\")));
    // Marks are found whatever the case of the letters.
    EXPECT_TRUE(m_doc.IsFileCut(QStringLiteral("\\A\\X.TXT")));
    EXPECT_TRUE(m_doc.IsFolderCut(QStringLiteral("\\B\\")));
    // A mark is no edit, so it does not make the document ask for a save.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(CutMarksTest, ClearingForgetsEveryMarkButReportsOnlyTheGivenItems) {
    m_doc.MarkCut({QStringLiteral("\\x.txt"), QStringLiteral("\\y.txt")},
                  {QStringLiteral("\\b\\")});
    m_view.entries.clear();
    // \y.txt is left out on purpose: its mark goes too, but no event tells of it.
    m_doc.ClearCut({QStringLiteral("\\x.txt")}, {QStringLiteral("\\b\\")});
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FOLDERUNCUT \\b"),
                                           QStringLiteral("FILEUNCUT \\x.txt")}));
    EXPECT_FALSE(m_doc.IsFileCut(QStringLiteral("\\y.txt")));
    EXPECT_FALSE(m_doc.IsFolderCut(QStringLiteral("\\b\\")));
}

TEST_F(CutMarksTest, ADocumentWithoutViewsStillWorks) {
    // Marks and the current folder belong to the document, so they must work with nobody
    // listening. TearDown removes this view a second time.
    m_doc.RemoveView(&m_view);
    m_doc.MarkCut({QStringLiteral("\\x.txt")}, {});
    m_doc.NavigateTo(QStringLiteral("\\a\\"));
    EXPECT_TRUE(m_doc.IsFileCut(QStringLiteral("\\x.txt")));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\a\\"));
    EXPECT_TRUE(m_view.entries.empty());
}

class ListingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        AddToArchive(QStringLiteral("\\top.txt"), "top");
        AddToArchive(QStringLiteral("\\a\\one.txt"), "12345");
        // An empty file, so that the listings also meet a size of zero.
        AddToArchive(QStringLiteral("\\a\\two.bin"), "");
        AddToArchive(QStringLiteral("\\a\\b\\deep.txt"), "deep");
        AddToArchive(QStringLiteral("\\c\\d\\e\\leaf.txt"), "leaf");
        EXPECT_EQ(m_doc.GetArchive()->SetCompression(u"\\a\\one.txt", 7), S_OK);
    }
};

TEST_F(ListingTest, CurrentFilesCarrySizesLevelsAndCutMarks) {
    m_doc.NavigateTo(QStringLiteral("\\a\\"));
    // The mark is set in capitals and must still show on two.bin in the listing.
    m_doc.MarkCut({QStringLiteral("\\A\\TWO.BIN")}, {});
    std::vector<DocFileListing> files;
    ASSERT_TRUE(m_doc.EnumCurrentFiles([&](const DocFileListing& file) { files.push_back(file); }));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("one.txt"));
    EXPECT_EQ(files[0].size, 5u);
    EXPECT_EQ(files[0].storedSize, 0u); // not saved yet
    EXPECT_EQ(files[0].level, 7);
    EXPECT_FALSE(files[0].isCut);
    EXPECT_EQ(files[1].name, QStringLiteral("two.bin"));
    EXPECT_TRUE(files[1].isCut);
}

TEST_F(ListingTest, FolderListingsGiveNamesAndFullPathsWithCutMarks) {
    m_doc.MarkCut({}, {QStringLiteral("\\a\\b\\")});
    m_doc.NavigateTo(QStringLiteral("\\a\\"));
    std::vector<std::pair<QString, bool>> subfolders;
    ASSERT_TRUE(m_doc.EnumCurrentSubfolders(
        [&](const QString& name, bool cut) { subfolders.emplace_back(name, cut); }));
    // The subfolder listing gives the bare name, while the listing of all folders below gives full
    // paths with a trailing separator.
    EXPECT_EQ(subfolders, (std::vector<std::pair<QString, bool>>{{QStringLiteral("b"), true}}));

    QStringList all;
    ASSERT_TRUE(m_doc.EnumAllFolders([&](const QString& path, bool cut) {
        all.append(cut ? path + QStringLiteral(" cut") : path);
    }));
    // The root is listed too, and a parent comes before its children.
    EXPECT_EQ(all, QStringList({QStringLiteral("\\"), QStringLiteral("\\a\\"),
                                QStringLiteral("\\a\\b\\ cut"), QStringLiteral("\\c\\"),
                                QStringLiteral("\\c\\d\\"), QStringLiteral("\\c\\d\\e\\")}));
}

TEST_F(ListingTest, ListingsRefuseAMissingCallbackOrFolder) {
    EXPECT_FALSE(m_doc.EnumCurrentFiles(nullptr));
    EXPECT_FALSE(m_doc.EnumCurrentSubfolders(nullptr));
    EXPECT_FALSE(m_doc.EnumAllFolders(nullptr));
    // Now the callback is valid and the folder is what is missing, so the refusal has to come
    // without a single call.
    m_doc.NavigateTo(QStringLiteral("\\missing\\"));
    bool called = false;
    EXPECT_FALSE(m_doc.EnumCurrentFiles([&](const DocFileListing&) { called = true; }));
    EXPECT_FALSE(m_doc.EnumCurrentSubfolders([&](const QString&, bool) { called = true; }));
    EXPECT_FALSE(called);
}

TEST_F(ListingTest, CollectFilesWalksDepthFirstRelativeToTheBase) {
    QStringList files;
    int folders = 0;
    ASSERT_TRUE(m_doc.CollectFiles(files, QStringLiteral("\\a\\"), QStringLiteral("\\"), &folders));
    EXPECT_EQ(files, QStringList({QStringLiteral("a\\one.txt"), QStringLiteral("a\\two.bin"),
                                  QStringLiteral("a\\b\\deep.txt")}));
    EXPECT_EQ(folders, 1);

    QStringList fromC;
    folders = 0;
    ASSERT_TRUE(
        m_doc.CollectFiles(fromC, QStringLiteral("\\c\\"), QStringLiteral("\\c\\"), &folders));
    EXPECT_EQ(fromC, QStringList({QStringLiteral("d\\e\\leaf.txt")}));
    EXPECT_EQ(folders, 2);

    QStringList none;
    EXPECT_FALSE(
        m_doc.CollectFiles(none, QStringLiteral("\\nothere\\"), QStringLiteral("\\"), nullptr));
    // An empty start folder is refused and not taken as the root.
    EXPECT_FALSE(m_doc.CollectFiles(none, QString(), QStringLiteral("\\"), nullptr));
}

TEST_F(ListingTest, CollectAllFilesListsEveryFileOnceWithoutLeadingSeparator) {
    QStringList files;
    ASSERT_TRUE(m_doc.CollectAllFiles(files));
    EXPECT_EQ(files, QStringList({QStringLiteral("top.txt"), QStringLiteral("a\\one.txt"),
                                  QStringLiteral("a\\two.bin"), QStringLiteral("a\\b\\deep.txt"),
                                  QStringLiteral("c\\d\\e\\leaf.txt")}));
}

TEST_F(ListingTest, IdleAsksEveryViewForTheStatusUpdate) {
    RecordingView second;
    m_doc.AddView(&second);
    m_doc.OnIdle();
    EXPECT_EQ(m_view.updateHints, std::vector<int>{kIdleUpdateHint});
    EXPECT_EQ(second.updateHints, std::vector<int>{kIdleUpdateHint});
    // The document outlives this local view and holds a pointer to it, so the view must be taken
    // off before it goes out of scope.
    m_doc.RemoveView(&second);
}

} // namespace
} // namespace boxmoor::test
