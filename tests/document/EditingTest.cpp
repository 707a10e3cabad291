/*
 * Tests how free names are chosen and how an open document is edited. The first part gives
 * FreeFileName and FreeFolderName a list of taken names and compares the answer. The rest edits
 * m_doc through a fixture and checks what the archive then holds, which changes m_view recorded
 * and whether the document counts as modified. Starting content goes straight into the archive, so
 * the views and the modified flag show just the edit under test.
 */
#include "document/FreeNames.h"
#include "engine/IArchiveFile.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/TreeSnapshot.h"

namespace boxmoor::test {
namespace {

struct FreeFileCase {
    const char* name;
    QStringList taken;
    const char* expected;
};

class FreeFileNameTest : public ::testing::TestWithParam<FreeFileCase> {};

TEST_P(FreeFileNameTest, TakesTheFirstFreeCandidateFromTheNumberTheNameCarries) {
    const FreeFileCase& test = GetParam();
    // The true marks the list as known. A default-made TakenNames has no list, and the name then
    // passes through unchanged, as a test below shows.
    const TakenNames taken(true, test.taken);
    EXPECT_EQ(FreeFileName(QString::fromUtf8(test.name), taken), QString::fromUtf8(test.expected));
}

const QStringList kReport = {QStringLiteral("Report.txt")};

// The results fit one numbering: 0 is the bare name, 1 is "Copy of", and from 2 on the number is
// written out. "Copy of Notes.txt" starts at 0 and gives "Notes.txt"; "Copy (1) of X" starts at 1
// and gives "Copy of X". A number that is no digit, negative or too large counts as 0: "Copy (x)
// of A" with A taken moves on from "A" to "Copy of A".
INSTANTIATE_TEST_SUITE_P(
    Names, FreeFileNameTest,
    ::testing::Values(
        FreeFileCase{"Report.txt", {QStringLiteral("other.txt")}, "Report.txt"},
        FreeFileCase{"Report.txt", kReport, "Copy of Report.txt"},
        FreeFileCase{"report.TXT", kReport, "Copy of report.TXT"},
        FreeFileCase{"Report.txt",
                     {QStringLiteral("Report.txt"), QStringLiteral("copy of report.txt")},
                     "Copy (2) of Report.txt"},
        FreeFileCase{"Report.txt",
                     {QStringLiteral("Report.txt"), QStringLiteral("Copy of Report.txt"),
                      QStringLiteral("Copy (2) of Report.txt")},
                     "Copy (3) of Report.txt"},
        // The search starts at the number the name carries.
        FreeFileCase{"Copy (5) of Report.txt", kReport, "Copy (5) of Report.txt"},
        FreeFileCase{"Copy of Notes.txt", {QStringLiteral("a.txt")}, "Notes.txt"},
        FreeFileCase{"Copy (1) of X", {QStringLiteral("a")}, "Copy of X"},
        FreeFileCase{"Copy (2)abc", {QStringLiteral("a")}, "Copy (2) of bc"},
        FreeFileCase{"Copy (x) of A", {QStringLiteral("A")}, "Copy of A"},
        // Only the exact "Copy " prefix counts, with its letter case.
        FreeFileCase{"copy of A", {QStringLiteral("B")}, "copy of A"},
        FreeFileCase{"Copy of ", {QStringLiteral("B")}, ""},
        FreeFileCase{"Copy (99999999999999) of A", {QStringLiteral("B")}, "A"},
        FreeFileCase{"Copy (-4) of A", {QStringLiteral("A")}, "Copy of A"}));

TEST(FreeFileNameTest, AFolderWithoutAListLeavesTheNameAlone) {
    // The table gives "Notes.txt" for the same name when there is a list; without one not even the
    // prefix is taken off.
    EXPECT_EQ(FreeFileName(QStringLiteral("Copy of Notes.txt"), TakenNames()),
              QStringLiteral("Copy of Notes.txt"));
}

TEST(FreeFolderNameTest, CountsUpFromTwoIgnoringLetterCase) {
    // (2) is taken in another letter case and (4) is taken too, yet the answer is (3): the count
    // stops at the first gap and does not go on from the highest number.
    const TakenNames taken(true, {QStringLiteral("New Folder"), QStringLiteral("new folder (2)"),
                                  QStringLiteral("New Folder (4)")});
    EXPECT_EQ(FreeFolderName(QStringLiteral("New Folder"), taken),
              QStringLiteral("New Folder (3)"));
    EXPECT_EQ(FreeFolderName(QStringLiteral("Other"), taken), QStringLiteral("Other"));
    // A name that looks like a format is taken as it stands.
    const TakenNames percent(true, {QStringLiteral("%2 %1")});
    // Text put in through QString::arg could have its own %1 replaced in turn, so the name must
    // come back with both marks intact.
    EXPECT_EQ(FreeFolderName(QStringLiteral("%2 %1"), percent), QStringLiteral("%2 %1 (2)"));
}

class EditingTest : public DocumentTest {
protected:
    QStringList FilesIn(const QString& folder) {
        StringArrayPtr names;
        // A folder that is gone lists as nothing, which is what the tests compare.
        static_cast<void>(m_doc.GetArchive()->GetFiles(folder.toStdU16String(), &names));
        return Names(names);
    }
    QStringList SubfoldersOf(const QString& folder) {
        StringArrayPtr names;
        // A folder that is gone lists as nothing, which is what the tests compare.
        static_cast<void>(m_doc.GetArchive()->GetSubfolders(folder.toStdU16String(), &names));
        return Names(names);
    }
    // Reads a file back into a 64-byte buffer, enough for the few bytes these tests store.
    // "<missing>" marks a failed read, so that it cannot pass for an empty file.
    QByteArray Content(const QString& path) {
        QByteArray data(64, '\0');
        std::uint32_t count = 0;
        if (FAILED(m_doc.GetArchive()->ExtractToBuffer(path.toStdU16String(), data.data(),
                                                       static_cast<std::uint32_t>(data.size()),
                                                       &count)))
            return "<missing>";
        data.resize(count);
        return data;
    }
    // Joins caption and text of each box with a bar, so one comparison checks the number of boxes,
    // their order and both strings.
    QStringList Captions() const {
        QStringList captions;
        for (const ShownBox& box : m_boxes->shown)
            captions.append(box.caption + u'|' + box.text);
        return captions;
    }
};

TEST_F(EditingTest, NewFolderTwiceGetsTheSecondAFreeNameAndReportsBoth) {
    QString first = QStringLiteral("New Folder");
    QString second = first;
    // The name goes in by reference and comes back as the one used, which is why each call has a
    // variable of its own. The parent may be written with or without the closing backslash.
    ASSERT_TRUE(m_doc.CreateNewFolder(first, QStringLiteral("\\a\\")));
    ASSERT_TRUE(m_doc.CreateNewFolder(second, QStringLiteral("\\a")));
    EXPECT_EQ(first, QStringLiteral("New Folder"));
    EXPECT_EQ(second, QStringLiteral("New Folder (2)"));
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FOLDERADDED \\a\\New Folder"),
                                           QStringLiteral("FOLDERADDED \\a\\New Folder (2)")}));
    EXPECT_EQ(SubfoldersOf(QStringLiteral("\\a\\")),
              QStringList({QStringLiteral("New Folder"), QStringLiteral("New Folder (2)")}));
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditingTest, NewFolderSkipsANameTakenInOtherLetterCase) {
    EXPECT_EQ(m_doc.GetArchive()->CreateFolder(u"\\New Folder"), S_OK);
    EXPECT_EQ(m_doc.GetArchive()->CreateFolder(u"\\new folder (2)"), S_OK);
    QString name = QStringLiteral("New Folder");
    ASSERT_TRUE(m_doc.CreateNewFolder(name, QStringLiteral("\\")));
    EXPECT_EQ(name, QStringLiteral("New Folder (3)"));
}

TEST_F(EditingTest, ANewFolderTheArchiveCannotHoldIsNeitherMadeNorReported) {
    // These characters have no place in Windows-1252, the character set the archive's names must
    // fit.
    QString name = QStringLiteral("名前");
    EXPECT_FALSE(m_doc.CreateNewFolder(name, QStringLiteral("\\")));
    EXPECT_TRUE(m_view.entries.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EditingTest, RenamingToACopyNameStoresTheFreeBaseNameAndReportsIt) {
    AddToArchive(QStringLiteral("\\d\\a.txt"), "a");
    // Nothing is named Notes.txt here, so the free-name search starts at the bare name and takes
    // it. The prefix is lost although no clash asked for it, and the view hears the stored path,
    // not the requested one.
    ASSERT_TRUE(
        m_doc.RenameFile(QStringLiteral("\\d\\a.txt"), QStringLiteral("\\d\\Copy of Notes.txt")));
    EXPECT_EQ(FilesIn(QStringLiteral("\\d\\")), QStringList({QStringLiteral("Notes.txt")}));
    EXPECT_EQ(m_view.Lines(),
              QStringList({QStringLiteral("FILERENAMED \\d\\a.txt \\d\\Notes.txt")}));
    EXPECT_EQ(Content(QStringLiteral("\\d\\Notes.txt")), "a");
}

TEST_F(EditingTest, RefusedRenamesChangeAndReportNothing) {
    AddToArchive(QStringLiteral("\\a.txt"), "a");
    AddToArchive(QStringLiteral("\\b.txt"), "b");
    EXPECT_EQ(m_doc.GetArchive()->CreateFolder(u"\\f"), S_OK);
    EXPECT_EQ(m_doc.GetArchive()->CreateFolder(u"\\f\\sub"), S_OK);
    // Each of the four calls fails for a reason of its own: no such file, a name outside the
    // archive's character set, a folder moved below itself, and the root.
    EXPECT_FALSE(m_doc.RenameFile(QStringLiteral("\\missing.txt"), QStringLiteral("\\c.txt")));
    // The first odd character would fit the character set; the one after it does not, and one is
    // enough to refuse the name.
    EXPECT_FALSE(m_doc.RenameFile(QStringLiteral("\\a.txt"), QStringLiteral("\\bad\u00e9\u4e00")));
    EXPECT_FALSE(m_doc.RenameFolder(QStringLiteral("\\f"), QStringLiteral("\\f\\sub\\f")));
    EXPECT_FALSE(m_doc.RenameFolder(QStringLiteral("\\"), QStringLiteral("\\x")));
    EXPECT_TRUE(m_view.entries.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EditingTest, RenamingAFolderMovesItsFilesAndReportsBothPaths) {
    AddToArchive(QStringLiteral("\\old\\x.txt"), "x");
    ASSERT_TRUE(m_doc.RenameFolder(QStringLiteral("\\old"), QStringLiteral("\\new")));
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FOLDERRENAMED \\old \\new")}));
    EXPECT_EQ(Content(QStringLiteral("\\new\\x.txt")), "x");
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditingTest, DeletingAFolderAndAFileOfItInOneCallReportsTheFileFirst) {
    AddToArchive(QStringLiteral("\\dir\\x.txt"), "x");
    AddToArchive(QStringLiteral("\\dir\\y.txt"), "y");
    AddToArchive(QStringLiteral("\\keep.txt"), "k");
    // Paths that do not exist and the root are passed over, and the call still succeeds.
    ASSERT_TRUE(m_doc.DeleteItems(
        {QStringLiteral("\\dir\\x.txt"), QStringLiteral("\\nothere.txt")},
        {QStringLiteral("\\dir"), QStringLiteral("\\ghost\\"), QStringLiteral("\\")}));
    // y.txt goes with its folder and gets no line. x.txt was named itself, so it is reported, and
    // before the folder: a view still knows the folder when it hears of the file.
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEREMOVED \\dir\\x.txt"),
                                           QStringLiteral("FOLDERREMOVED \\dir")}));
    EXPECT_FALSE(m_doc.GetArchive()->FolderExists(u"\\dir"));
    EXPECT_EQ(FilesIn(QStringLiteral("\\")), QStringList({QStringLiteral("keep.txt")}));
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditingTest, CopyIntoAnotherFolderKeepsRelativePathsAndNamesClashesCopyOf) {
    AddToArchive(QStringLiteral("\\src\\a.txt"), "a");
    AddToArchive(QStringLiteral("\\src\\Sounds\\w.wav"), "w");
    AddToArchive(QStringLiteral("\\dst\\a.txt"), "old");
    const QStringList files = {QStringLiteral("\\src\\a.txt"),
                               QStringLiteral("\\src\\Sounds\\w.wav")};
    ASSERT_TRUE(Copy(QStringLiteral("\\src\\"), QStringLiteral("\\dst\\"), files, DROPEFFECT_COPY));
    ASSERT_TRUE(Copy(QStringLiteral("\\src\\"), QStringLiteral("\\dst\\"), files, DROPEFFECT_MOVE));
    EXPECT_EQ(m_view.Lines(),
              QStringList({QStringLiteral("ITEMCOPIED \\src\\a.txt \\dst\\Copy of a.txt"),
                           QStringLiteral("ITEMCOPIED \\src\\Sounds\\w.wav \\dst\\Sounds\\w.wav"),
                           QStringLiteral("ITEMCOPIED \\src\\a.txt \\dst\\Copy (2) of a.txt"),
                           QStringLiteral(
                               "ITEMCOPIED \\src\\Sounds\\w.wav \\dst\\Sounds\\Copy of w.wav")}));
    EXPECT_EQ(Content(QStringLiteral("\\dst\\a.txt")), "old");
    EXPECT_EQ(Content(QStringLiteral("\\dst\\Copy (2) of a.txt")), "a");
    // A move only copies: the data source removes the originals afterwards.
    EXPECT_EQ(Content(QStringLiteral("\\src\\a.txt")), "a");
    EXPECT_TRUE(m_boxes->shown.empty());
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditingTest, AFolderCopiedOntoItsOwnParentGetsAFreeNameEachTime) {
    AddToArchive(QStringLiteral("\\A\\Data\\one.txt"), "1");
    AddToArchive(QStringLiteral("\\A\\Data\\deep\\two.txt"), "2");
    const QStringList files = {QStringLiteral("\\A\\Data\\one.txt"),
                               QStringLiteral("\\A\\Data\\deep\\two.txt")};
    ASSERT_TRUE(Copy(QStringLiteral("\\A\\"), QStringLiteral("\\a\\"), files, DROPEFFECT_COPY));
    ASSERT_TRUE(Copy(QStringLiteral("\\A\\"), QStringLiteral("\\A\\"), files, DROPEFFECT_COPY));
    EXPECT_EQ(SubfoldersOf(QStringLiteral("\\A\\")),
              QStringList({QStringLiteral("Data"), QStringLiteral("Data (2)"),
                           QStringLiteral("Data (3)")}));
    EXPECT_EQ(Content(QStringLiteral("\\A\\Data (2)\\one.txt")), "1");
    EXPECT_EQ(Content(QStringLiteral("\\A\\Data (3)\\deep\\two.txt")), "2");
}

struct RefusalCase {
    const char* source;
    const char* destination;
    QStringList files;
    DropEffect effect;
    const char* text;
};

// EditingTest already brings gtest's Test base. TestWithParam would bring a second one, so just
// the parameter interface is added.
class CopyRefusalTest : public EditingTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CopyRefusalTest, IsExplainedAndChangesNothing) {
    AddToArchive(QStringLiteral("\\A\\x.txt"), "x");
    AddToArchive(QStringLiteral("\\A\\Sub\\y.txt"), "y");
    const RefusalCase& test = GetParam();
    EXPECT_FALSE(Copy(QString::fromUtf8(test.source), QString::fromUtf8(test.destination),
                      test.files, test.effect));
    // The caption speaks of moving for copies too. The list has one entry, so a second box would
    // fail the test as well.
    EXPECT_EQ(Captions(), QStringList({QStringLiteral("Error Moving File or Folder|") +
                                       QString::fromUtf8(test.text)}));
    EXPECT_TRUE(m_view.entries.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

const char kSameFolder[] =
    "Cannot perform the move operation.  The source and destination folders are the same.";
const char kInSource[] = "Cannot perform the requested operation.  The destination folder is in "
                         "the source folder.";

INSTANTIATE_TEST_SUITE_P(
    Refusals, CopyRefusalTest,
    ::testing::Values(
        RefusalCase{"\\A\\", "\\a\\", {QStringLiteral("\\A\\x.txt")}, DROPEFFECT_MOVE, kSameFolder},
        RefusalCase{"\\A\\", "\\A\\", {QStringLiteral("\\A\\x.txt")}, DROPEFFECT_COPY, kInSource},
        // The folder Sub into itself and below itself.
        RefusalCase{
            "\\A\\", "\\A\\sub\\", {QStringLiteral("\\A\\Sub\\y.txt")}, DROPEFFECT_MOVE, kInSource},
        RefusalCase{"\\A\\",
                    "\\A\\Sub\\New\\",
                    {QStringLiteral("\\A\\Sub\\y.txt")},
                    DROPEFFECT_COPY,
                    kInSource}));

// Loose files go into a folder below theirs, moved or copied, as in file
// managers; a folder still cannot go below itself (the table above).
TEST_F(EditingTest, FilesMoveAndCopyIntoASubfolderOfTheirOwnFolder) {
    AddToArchive(QStringLiteral("\\A\\x.txt"), "x");
    AddToArchive(QStringLiteral("\\A\\y.txt"), "y");
    AddToArchive(QStringLiteral("\\A\\Sub\\z.txt"), "z");
    // x.txt lies directly in \A\, so the item is the file and not the folder Sub, and a
    // destination below the source is no loop.
    EXPECT_TRUE(Copy(QStringLiteral("\\A\\"), QStringLiteral("\\A\\Sub\\"),
                     {QStringLiteral("\\A\\x.txt")}, DROPEFFECT_COPY));
    EXPECT_TRUE(Copy(QStringLiteral("\\A\\"), QStringLiteral("\\A\\Sub\\Deeper\\"),
                     {QStringLiteral("\\A\\y.txt")}, DROPEFFECT_MOVE));
    EXPECT_EQ(FilesIn(QStringLiteral("\\A\\Sub\\")),
              QStringList({QStringLiteral("x.txt"), QStringLiteral("z.txt")}));
    EXPECT_EQ(FilesIn(QStringLiteral("\\A\\Sub\\Deeper\\")),
              QStringList({QStringLiteral("y.txt")}));
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(EditingTest, CopyWithMissingInputsOrAFailingFileStopsThere) {
    AddToArchive(QStringLiteral("\\s\\a.txt"), "a");
    AddToArchive(QStringLiteral("\\s\\c.txt"), "c");
    EXPECT_FALSE(
        Copy({}, QStringLiteral("\\d\\"), {QStringLiteral("\\s\\a.txt")}, DROPEFFECT_COPY));
    EXPECT_FALSE(
        Copy(QStringLiteral("\\s\\"), {}, {QStringLiteral("\\s\\a.txt")}, DROPEFFECT_COPY));
    // The copy before the missing file stays; the one after is not made.
    EXPECT_FALSE(Copy(QStringLiteral("\\s\\"), QStringLiteral("\\d\\"),
                      {QStringLiteral("\\s\\a.txt"), QStringLiteral("\\s\\gone.txt"),
                       QStringLiteral("\\s\\c.txt")},
                      DROPEFFECT_COPY));
    EXPECT_EQ(FilesIn(QStringLiteral("\\d\\")), QStringList({QStringLiteral("a.txt")}));
    // Only the info record's count of paths travels.
    BoxmoorInProcInfo info{0, 1, QStringLiteral("\\s\\")};
    ASSERT_TRUE(m_doc.CopyItems(info, info.sourceFolder, QStringLiteral("\\e\\"),
                                {QStringLiteral("\\s\\a.txt"), QStringLiteral("\\s\\c.txt")},
                                DROPEFFECT_COPY));
    EXPECT_EQ(FilesIn(QStringLiteral("\\e\\")), QStringList({QStringLiteral("a.txt")}));
}

} // namespace
} // namespace boxmoor::test
