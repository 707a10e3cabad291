/*
 * Tests what comes into an archive from disk: by folder and file entries of a request, by dropped
 * items and by script builds. The common path is that SetUp writes a small tree, the test fills
 * m_request, Import() runs it against m_doc, and the checks read the archive, the changes m_view
 * recorded and the message boxes. m_replace gives the prepared answers to the replace question and
 * notes which files it was asked about. BuildTest uses the same tree for BuildFromScript, which
 * also ends with a reload of the views.
 */
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/BatchState.h"
#include "platform/PlatformServices.h"
#include "script/ArchiveScript.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/ScriptFiles.h"

#include <QFile>
#include <QUrl>

#include <cstdio>
#include <map>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor::test {
namespace {

// A disk tree to import:
//   src/Sounds/Rain.WAV, Wind.wav, Deep/Echo.wav
//   src/Textures/Brick.dds, readme.txt
//   src/loose.txt, src/Empty/
class ImportTest : public DocumentTest {
protected:
    // gtest calls only this SetUp, so it has to call the base one itself, before the tree is
    // written and m_request filled.
    void SetUp() override {
        DocumentTest::SetUp();
        WriteFile(QStringLiteral("src/Sounds/Rain.WAV"), "rain!");
        WriteFile(QStringLiteral("src/Sounds/Wind.wav"), "wind");
        WriteFile(QStringLiteral("src/Sounds/Deep/Echo.wav"), "echo");
        WriteFile(QStringLiteral("src/Textures/Brick.dds"), "brick");
        WriteFile(QStringLiteral("src/Textures/readme.txt"), "readme");
        WriteFile(QStringLiteral("src/loose.txt"), "loose");
        MakeFolder(QStringLiteral("src/Empty"));
        m_request.Reset();
        // File entries such as loose.txt are relative to this folder; folder entries get full
        // paths from AddFolder.
        m_request.SetScriptFolder(Source().toStdU16String());
    }

    QString Source(const QString& relative = {}) const {
        return Scratch(QStringLiteral("src/")) + relative;
    }
    void AddFolder(const QString& relative, std::uint32_t flags) {
        m_request.AddFolderEntry(Source(relative).toStdU16String(), flags);
    }
    // Imports to the root of the archive, with src as the disk folder the archive paths are
    // counted from.
    HRESULT Import() { return m_doc.ImportFiles(QStringLiteral("\\"), Source(), m_request); }

    QStringList AllFiles() const {
        QStringList files;
        EXPECT_TRUE(m_doc.CollectAllFiles(files));
        return files;
    }
    // The disk file an archive entry takes its data from, or an empty string when the archive
    // cannot tell. An entry put in by AddToArchive has another source, so equality with a path
    // under src means the import replaced it.
    QString SourceOf(const QString& archivePath) const {
        std::u16string path;
        if (FAILED(m_doc.GetArchive()->GetSourcePath(archivePath.toStdU16String(), &path)))
            return {};
        return disk::FromEngine(path);
    }

    CArchiveScript m_request;
};

struct FlagCase {
    std::uint32_t flags;
    QStringList files;
};

TEST_F(ImportTest, FolderFlagsChooseTheFilesOfTheFolderAndOfItsSubfolders) {
    // The two flags are independent: kFolderFiles takes the files lying directly in the folder,
    // kFolderFolders only what lies further down. With 0 the entry brings in nothing.
    const FlagCase cases[] = {
        {0, {}},
        {kFolderFiles, {QStringLiteral("sounds\\Rain.WAV"), QStringLiteral("sounds\\Wind.wav")}},
        {kFolderFolders, {QStringLiteral("sounds\\Deep\\Echo.wav")}},
        {kFolderFiles | kFolderFolders,
         {QStringLiteral("sounds\\Rain.WAV"), QStringLiteral("sounds\\Wind.wav"),
          QStringLiteral("sounds\\Deep\\Echo.wav")}},
    };
    for (const FlagCase& c : cases) {
        // A fresh document and an emptied request for each pass; otherwise the files of one case
        // would count in the next.
        ASSERT_TRUE(m_doc.NewDocumentFile());
        m_request.Reset();
        m_request.SetScriptFolder(Source().toStdU16String());
        AddFolder(QStringLiteral("Sounds/"), c.flags);
        EXPECT_EQ(Import(), S_OK);
        // The root's own archive folder is named in lower case; what the walk
        // finds on disk keeps its case.
        EXPECT_EQ(AllFiles(), c.files) << "flags " << c.flags;
    }
}

TEST_F(ImportTest, AListedFolderInsideAFlaglessOneIsStillFound) {
    // src itself brings in no files, yet its entry must not hide Textures, which has an entry of
    // its own below it.
    AddFolder(QString(), 0);
    AddFolder(QStringLiteral("Textures/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("Textures\\Brick.dds"),
                                       QStringLiteral("Textures\\readme.txt")}));
}

TEST_F(ImportTest, EveryAddedFileIsReportedOnTheUiThreadWithItsSizesAndMarksModified) {
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEADDED \\sounds\\Rain.WAV"),
                                           QStringLiteral("FILEADDED \\sounds\\Wind.wav")}));
    // The import does its work on a worker thread, so each report must have been brought over to
    // the UI thread before a view gets it.
    for (const RecordingView::Entry& entry : m_view.entries)
        EXPECT_TRUE(entry.onUiThread);
    EXPECT_EQ(m_view.entries[0].notification.fileInfo.path.Str(),
              QStringLiteral("\\sounds\\Rain.WAV"));
    EXPECT_EQ(m_view.entries[0].notification.fileInfo.uncompressedSize, 5u);
    EXPECT_EQ(m_view.entries[0].notification.fileInfo.storedSize, 0u);
    EXPECT_EQ(m_view.entries[0].notification.fileInfo.compressionLevel, 0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Wind.wav")),
              Source(QStringLiteral("Sounds/Wind.wav")));
    EXPECT_EQ(m_progress->kinds, std::vector<ProgressKind>{ProgressKind::OneBar});
    ASSERT_FALSE(m_progress->statusTexts.isEmpty());
    EXPECT_EQ(m_progress->statusTexts.last(),
              QStringLiteral("Importing: ") + Source(QStringLiteral("Sounds/Wind.wav")));
}

TEST_F(ImportTest, AnEmptyFolderAddsNothing) {
    AddFolder(QStringLiteral("Empty/"), kFolderFiles | kFolderFolders);
    EXPECT_EQ(Import(), S_OK);
    // The import makes a folder only along with a file for it, so finding none makes no folder,
    // reports no change and leaves the document unmodified.
    std::u16string empty = u"\\empty\\";
    EXPECT_FALSE(m_doc.GetArchive()->FolderExists(empty));
    EXPECT_TRUE(m_view.entries.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ImportTest, DroppedFolderIsWalkedBeforeTheDroppedFileAndAHeldFileIsLeftAlone) {
    AddToArchive(QStringLiteral("\\loose.txt"), "older");
    m_view.entries.clear();
    AddFolder(QStringLiteral("Textures/"), kFolderFiles | kFolderFolders);
    // A file entry for a name the archive holds already is passed over without a question, unlike
    // a file met in a folder walk. Wind.wav is new and lands under the path of its entry, Sounds
    // included.
    m_request.AddFileEntry(u"loose.txt", true);
    m_request.AddFileEntry(u"Sounds/Wind.wav", true);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEADDED \\textures\\Brick.dds"),
                                           QStringLiteral("FILEADDED \\textures\\readme.txt"),
                                           QStringLiteral("FILEADDED \\Sounds\\Wind.wav")}));
    EXPECT_TRUE(m_replace->asked.isEmpty());
    EXPECT_NE(SourceOf(QStringLiteral("\\loose.txt")), Source(QStringLiteral("loose.txt")));
}

struct ReplaceCase {
    const char* name;
    std::deque<int> answers;
    HRESULT result;
    QStringList asked;
    bool rainReplaced;
    bool windReplaced;
};

TEST_F(ImportTest, TheReplaceQuestionDecidesForEachFileTheArchiveHolds) {
    // With Yes to All the first answer also covers Wind.wav, so one question is enough. Cancel on
    // Rain.WAV leaves both files old, and the import ends with E_FAIL because the folder is a root
    // of the request.
    const ReplaceCase cases[] = {
        {"yes",
         {IDYES, IDYES},
         S_OK,
         {QStringLiteral("Rain.WAV"), QStringLiteral("Wind.wav")},
         true,
         true},
        {"no then yes",
         {IDNO, IDYES},
         S_OK,
         {QStringLiteral("Rain.WAV"), QStringLiteral("Wind.wav")},
         false,
         true},
        {"yes to all", {IDYESTOALL}, S_OK, {QStringLiteral("Rain.WAV")}, true, true},
        {"cancel", {IDCANCEL}, E_FAIL, {QStringLiteral("Rain.WAV")}, false, false},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_doc.NewDocumentFile());
        AddToArchive(QStringLiteral("\\sounds\\Rain.WAV"), "old");
        AddToArchive(QStringLiteral("\\sounds\\Wind.wav"), "old");
        m_view.entries.clear();
        m_replace->asked.clear();
        m_replace->answers = c.answers;
        m_request.Reset();
        m_request.SetScriptFolder(Source().toStdU16String());
        AddFolder(QStringLiteral("Sounds/"), kFolderFiles);
        // Comes after the folder in the import and is new to the archive, so its presence shows
        // whether the import went on.
        m_request.AddFileEntry(u"loose.txt", true);

        EXPECT_EQ(Import(), c.result);
        EXPECT_EQ(m_replace->asked, c.asked);
        EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Rain.WAV")) ==
                      Source(QStringLiteral("Sounds/Rain.WAV")),
                  c.rainReplaced);
        EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Wind.wav")) ==
                      Source(QStringLiteral("Sounds/Wind.wav")),
                  c.windReplaced);
        // A cancelled root ends the import before the file entries.
        EXPECT_EQ(m_doc.GetArchive()->FileExists(u"\\loose.txt"), SUCCEEDED(c.result));
    }
    EXPECT_EQ(m_replace->diskSizes.front(), 5u); // Rain.WAV's size on disk
}

TEST_F(ImportTest, AReplacedFileIsRemovedFromTheViewsBeforeItIsAddedAgain) {
    AddToArchive(QStringLiteral("\\sounds\\Wind.wav"), "old");
    m_view.entries.clear();
    m_replace->answers = {IDYES};
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    // A replacement is a removal followed by an add, so a view can drop its old entry before the
    // new one comes. Rain.WAV is new and is only added.
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEADDED \\sounds\\Rain.WAV"),
                                           QStringLiteral("FILEREMOVED \\sounds\\Wind.wav"),
                                           QStringLiteral("FILEADDED \\sounds\\Wind.wav")}));
}

TEST_F(ImportTest, CancelInASubfolderStopsThatFolderOnlyAndLaterHeldFilesStopTheirs) {
    AddToArchive(QStringLiteral("\\Sounds\\Rain.WAV"), "old");
    AddToArchive(QStringLiteral("\\Textures\\Brick.dds"), "old");
    m_replace->answers = {IDCANCEL};
    AddFolder(QString(), kFolderFiles | kFolderFolders);
    // In each folder the subfolders come before the files. In Sounds, Echo.wav is in before the
    // question about Rain.WAV; the cancel then keeps Wind.wav out. In Textures, Brick.dds is held
    // too, and it ends that folder without another question. The import as a whole still succeeds,
    // since the cancel came in a subfolder and not in the root.
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(m_replace->asked, QStringList({QStringLiteral("Rain.WAV")}));
    const QStringList files = AllFiles();
    EXPECT_FALSE(
        files.contains(QStringLiteral("Sounds\\Wind.wav"))); // after the cancel in its folder
    EXPECT_TRUE(files.contains(QStringLiteral("Sounds\\Deep\\Echo.wav"))); // walked before it
    EXPECT_FALSE(
        files.contains(QStringLiteral("Textures\\readme.txt"))); // its folder stopped at Brick.dds
    EXPECT_TRUE(files.contains(QStringLiteral("loose.txt")));    // new files still come in
}

TEST_F(ImportTest, CancelInTheProgressWindowStopsAfterTheCurrentFileAndKeepsWhatCameIn) {
    // Cancel is pressed while the views hear of Echo.wav, the first file:
    // a worker's first change reaches them at once.
    m_view.onNotify = [this](const RecordedChange& notification) {
        // The walk goes into Deep first, so Echo.wav is reported while Rain.WAV, Wind.wav and the
        // file entry are still to come.
        if (notification.path.endsWith(QStringLiteral("Echo.wav")))
            m_progress->PressCancel();
    };
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles | kFolderFolders);
    m_request.AddFileEntry(u"loose.txt", true);
    // E_ABORT marks a cancel in the progress window; cancelling the replace question in a root
    // gives E_FAIL. What has come in so far is not rolled back.
    EXPECT_EQ(Import(), E_ABORT);
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("sounds\\Deep\\Echo.wav")}));
}

TEST_F(ImportTest, NamesTheArchiveCannotHoldAreNotShownAsAddedButListedInOneMessage) {
    // None of the three names fits Windows-1252. The last is one character beyond U+FFFF, which
    // takes two units in a QString.
    const QString japanese = WriteFile(QStringLiteral("src/Names/\u6587.txt"), "x");
    const QString cyrillic = WriteFile(QStringLiteral("src/Names/\u0416.txt"), "x");
    const QString emoji = WriteFile(QStringLiteral("src/Names/\U0001F600.txt"), "x");
    WriteFile(QStringLiteral("src/Names/plain.txt"), "x");
    AddFolder(QStringLiteral("Names/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(m_view.Lines(), QStringList({QStringLiteral("FILEADDED \\names\\plain.txt")}));
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("names\\plain.txt")}));
    QStringList notImported;
    for (const NotImported& file : m_doc.LastImportReport().notAdded) {
        notImported.append(file.path);
        EXPECT_TRUE(file.reason.contains(QStringLiteral("Windows-1252")))
            << file.reason.toStdString();
    }
    notImported.sort();
    QStringList expected = {japanese, cyrillic, emoji};
    expected.sort();
    EXPECT_EQ(notImported, expected);
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Import"));
    for (const QString& path : expected)
        EXPECT_TRUE(m_boxes->shown[0].text.contains(path + QStringLiteral(" (its name cannot")))
            << path.toStdString();
}

TEST_F(ImportTest, AMessageOfManyRefusedNamesEndsWithHowManyMoreThereAre) {
    // arg pads the number to two digits, which gives 25 different names from 00 to 24, each with
    // the same unfitting character.
    for (int i = 0; i < 25; ++i)
        WriteFile(QStringLiteral("src/Names/\u6587%1.txt").arg(i, 2, 10, QChar(u'0')), "x");
    AddFolder(QStringLiteral("Names/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(m_doc.LastImportReport().notAdded.size(), 25u);
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    // The box lists 20 paths and counts the rest: 25 - 20 = 5. The report still holds all 25.
    EXPECT_TRUE(m_boxes->shown[0].text.endsWith(QStringLiteral("\n... and 5 more")))
        << m_boxes->shown[0].text.toStdString();
    // A later import that refuses nothing says nothing.
    m_boxes->shown.clear();
    WriteFile(QStringLiteral("src/Other/fine.txt"), "x");
    m_request.Reset();
    AddFolder(QStringLiteral("Other/"), kFolderFiles);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_TRUE(m_doc.LastImportReport().notAdded.empty());
    EXPECT_TRUE(m_boxes->shown.empty());
}

// Dropped into a folder deep in the archive: what would pass the archive's
// path limit is named with its reason, a folder with nothing below taken.
TEST_F(ImportTest, WhatWouldPassTheArchivesPathLimitIsNamedWithItsReason) {
    QString deep = QStringLiteral("\\");
    // 2042 levels make 1 + 2 * 2042 = 4085 characters. With "sounds\" that is 4092, and Rain.WAV
    // would bring it to 4100, above 4095. "Deep" alone already reaches 4096, so the folder itself
    // is refused. The level limit plays no part: Deep would be level 2044.
    for (int level = 0; level < 2042; ++level)
        deep += QStringLiteral("a\\");
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles | kFolderFolders);
    EXPECT_EQ(m_doc.ImportFiles(deep, Source(), m_request), S_OK);
    EXPECT_TRUE(AllFiles().isEmpty());
    std::map<QString, QString> notAdded;
    // Keyed by path, so the order of the entries does not matter. Echo.wav has no entry of its
    // own: the one for Deep speaks for everything below it.
    for (const NotImported& file : m_doc.LastImportReport().notAdded)
        notAdded[file.path] = file.reason;
    const QString fileReason = QStringLiteral(
        "its path in the archive would be longer than 4,095 characters or 2,048 levels");
    const std::map<QString, QString> expected = {
        {Source(QStringLiteral("Sounds/Rain.WAV")), fileReason},
        {Source(QStringLiteral("Sounds/Wind.wav")), fileReason},
        {Source(QStringLiteral("Sounds/Deep/")),
         QStringLiteral("a folder nested deeper than the archive can hold; nothing below it was "
                        "taken")},
    };
    EXPECT_EQ(notAdded, expected);
}

TEST_F(ImportTest, ALinkBackUpTheTreeAndSpecialFilesDoNotStopTheWalk) {
    // Makes a loop: Sounds/back leads to src, which holds Sounds again. The walk passes through
    // the link once and stops where it would enter a folder it is already inside; without that it
    // would go round and round.
    ASSERT_EQ(::symlink(QFile::encodeName(Source()).constData(),
                        QFile::encodeName(Source(QStringLiteral("Sounds/back"))).constData()),
              0);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so an import
    // that tried to read it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Source(QStringLiteral("Sounds/pipe"))).constData(), 0600),
              0);
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles | kFolderFolders);
    EXPECT_EQ(Import(), S_OK);
    const QStringList files = AllFiles();
    EXPECT_FALSE(files.contains(QStringLiteral("sounds\\pipe")));
    // The link leads to src, walked once through it; not to Sounds again.
    EXPECT_TRUE(files.contains(QStringLiteral("sounds\\back\\loose.txt")));
    EXPECT_FALSE(files.contains(QStringLiteral("sounds\\back\\Sounds\\Wind.wav")));
}

QUrl FileUrl(const QString& path) {
    return QUrl::fromLocalFile(path);
}

TEST_F(ImportTest, DroppedDiskItemsLandUnderTheirOwnNamesWhateverFolderTheyLieIn) {
    WriteFile(QStringLiteral("elsewhere/far.txt"), "far");
    // Each item's own parent is dropped from its path: Sounds, loose.txt and far.txt all land
    // directly in \dest\, though they come from two disk folders.
    const HRESULT result = m_doc.ImportDiskItems(
        QStringLiteral("\\dest\\"),
        {FileUrl(Source(QStringLiteral("Sounds"))), FileUrl(Source(QStringLiteral("loose.txt"))),
         FileUrl(Scratch(QStringLiteral("elsewhere/far.txt")))});
    EXPECT_EQ(result, S_OK);
    QStringList files = AllFiles();
    files.sort();
    // The dropped folder keeps its letter case, as everything found in it.
    EXPECT_EQ(files,
              QStringList({QStringLiteral("dest\\Sounds\\Deep\\Echo.wav"),
                           QStringLiteral("dest\\Sounds\\Rain.WAV"),
                           QStringLiteral("dest\\Sounds\\Wind.wav"),
                           QStringLiteral("dest\\far.txt"), QStringLiteral("dest\\loose.txt")}));
    EXPECT_EQ(SourceOf(QStringLiteral("\\dest\\far.txt")),
              Scratch(QStringLiteral("elsewhere/far.txt")));
    EXPECT_TRUE(m_boxes->shown.empty());
    // Items of two disk folders, one drop: one step takes them all back.
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Import of 5 files"));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_TRUE(AllFiles().isEmpty());
    EXPECT_FALSE(m_doc.CanUndo());
}

// A dropped or pasted file whose name the folder holds gets the same
// question as a file of a dropped folder.
TEST_F(ImportTest, ADroppedFileThatIsThereAlreadyIsReplacedOnlyAfterTheQuestion) {
    struct Case {
        const char* name;
        int answer;
        HRESULT result;
        bool replaced;
    };
    // No counts as success with nothing changed; Cancel fails the import. The held file keeps its
    // old source in both cases.
    for (const Case& c : {Case{"yes", IDYES, S_OK, true}, Case{"no", IDNO, S_OK, false},
                          Case{"cancel", IDCANCEL, E_FAIL, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_doc.NewDocumentFile());
        AddToArchive(QStringLiteral("\\loose.txt"), "old");
        m_replace->asked.clear();
        m_replace->answers = {c.answer};
        EXPECT_EQ(m_doc.ImportDiskItems(QStringLiteral("\\"),
                                        {FileUrl(Source(QStringLiteral("loose.txt")))}),
                  c.result);
        EXPECT_EQ(m_replace->asked, QStringList({QStringLiteral("loose.txt")}));
        EXPECT_EQ(SourceOf(QStringLiteral("\\loose.txt")) == Source(QStringLiteral("loose.txt")),
                  c.replaced);
    }
}

TEST_F(ImportTest, DroppedItemsThatAreNoLocalFilesRefuseTheWholeDrop) {
    // The link exists but leads nowhere, so a check for the link alone would let it pass.
    ASSERT_EQ(::symlink("/nonexistent/target",
                        Source(QStringLiteral("dangling")).toLocal8Bit().constData()),
              0);
    // In the first drop only the web address is bad; loose.txt beside it must stay out as well,
    // since the drop is taken whole or not at all.
    const QList<QUrl> cases[] = {
        {QUrl(QStringLiteral("https://example.org/a.txt")),
         FileUrl(Source(QStringLiteral("loose.txt")))},
        {FileUrl(Source(QStringLiteral("missing.txt")))},
        {FileUrl(Source(QStringLiteral("dangling")))},
    };
    for (const QList<QUrl>& items : cases) {
        m_boxes->shown.clear();
        EXPECT_EQ(m_doc.ImportDiskItems(QStringLiteral("\\"), items), E_INVALIDARG);
        EXPECT_TRUE(AllFiles().isEmpty());
        ASSERT_EQ(m_boxes->shown.size(), 1u);
        EXPECT_EQ(m_boxes->shown[0].caption, QStringLiteral("Import"));
        EXPECT_TRUE(m_boxes->shown[0].text.startsWith(
            QStringLiteral("Nothing was imported.  The following items are not files or folders on "
                           "this computer.")));
    }
    EXPECT_TRUE(m_boxes->shown[0].text.contains(QStringLiteral("dangling")));
}

TEST_F(ImportTest, UnattendedRunsReplaceEverythingWithoutAsking) {
    AddToArchive(QStringLiteral("\\sounds\\Rain.WAV"), "old");
    AddToArchive(QStringLiteral("\\sounds\\Wind.wav"), "old");
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles);

    AppBatchState().SetSilent(true);
    EXPECT_EQ(Import(), S_OK);
    EXPECT_TRUE(m_replace->asked.isEmpty());
    EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Rain.WAV")),
              Source(QStringLiteral("Sounds/Rain.WAV")));
    EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Wind.wav")),
              Source(QStringLiteral("Sounds/Wind.wav")));

    // At a console nobody is asked either.
    AppBatchState().SetSilent(false);
    ASSERT_TRUE(m_doc.NewDocumentFile());
    AddToArchive(QStringLiteral("\\sounds\\Rain.WAV"), "old");
    AddToArchive(QStringLiteral("\\sounds\\Wind.wav"), "old");
    std::FILE* said = std::tmpfile();
    ASSERT_NE(said, nullptr);
    // The console question writes to a temporary file here instead of a terminal. m_doc was made
    // before this, yet uses it: it fetches the service when it needs one.
    PlatformServices console;
    console.replaceQuestion = std::make_unique<ConsoleReplaceQuestion>(said);
    InstallServices(std::move(console));
    EXPECT_EQ(Import(), S_OK);
    EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Rain.WAV")),
              Source(QStringLiteral("Sounds/Rain.WAV")));
    EXPECT_EQ(SourceOf(QStringLiteral("\\sounds\\Wind.wav")),
              Source(QStringLiteral("Sounds/Wind.wav")));
    // Something was written, so the console got word even though nobody was asked. The file is
    // closed only after the last import, because the installed question writes to it.
    EXPECT_GT(std::ftell(said), 0);
    std::fclose(said);
}

class BuildTest : public ImportTest {};

TEST_F(BuildTest, AScriptBuildAppliesSettingsExtensionRulesAndFileEntriesThenReloads) {
    // With Default Extension Include=False a file needs an extension rule or an entry of its own.
    // Brick.dds has neither and stays out.
    const QString script = QStringLiteral(
        "[General]\r\nVersion=2\r\nDefault Extension "
        "Include=False\r\nDownload=False\r\nCRC=False\r\n"
        "[Folder Include]\r\nSounds=Files:True, Folders:True\r\nTextures=Files:True\r\n"
        "[Extension Include]\r\nwav=True\r\nWAV=False\r\n"
        "[File Include]\r\nTextures/readme.txt=True\r\nSounds/Deep/Echo.wav=No\r\n");
    CArchiveScript parsed;
    parsed.Reset();
    ASSERT_TRUE(WriteAndParseScript(Source(QStringLiteral("build.Arch00s")), script, parsed));
    parsed.SetApplyArchiveSettings(true);
    IArchiveFile& archive = *m_doc.GetArchive();
    // Retail is not in the script. Switched on first, it shows that applying the settings puts a
    // missing value back to off and does not leave it as it was.
    archive.SetRetail(true);

    m_doc.ApplyScriptSettings(parsed);
    EXPECT_FALSE(archive.GetCrc());
    EXPECT_FALSE(archive.GetDownload());
    EXPECT_FALSE(archive.GetRetail());
    // Turns one applied setting back, to prove that the build applies them itself.
    archive.SetDownload(true);

    EXPECT_EQ(m_doc.BuildFromScript(QStringLiteral("\\"), parsed, WindowRef()), S_OK);
    // The import sets Download again from the script.
    EXPECT_FALSE(archive.GetDownload());
    // Extensions compare without case: the first entry, wav, takes Rain.WAV too;
    // readme.txt comes by its file entry, whatever its extension; the file
    // entry with include clear takes Echo.wav out again.
    EXPECT_EQ(AllFiles(),
              QStringList({QStringLiteral("sounds\\Rain.WAV"), QStringLiteral("sounds\\Wind.wav"),
                           QStringLiteral("Textures\\readme.txt")}));
    ASSERT_FALSE(m_view.entries.empty());
    EXPECT_EQ(m_view.entries.back().notification.message, WM_DOC_RELOAD);
    // The build takes Echo.wav out without a line for it; the reload at the end brings the views
    // up to date instead.
    EXPECT_FALSE(m_view.Lines().contains(QStringLiteral("FILEREMOVED \\sounds\\Deep\\Echo.wav")));
}

TEST_F(BuildTest, ScriptLevelsReachTheArchiveEntries) {
    // Sounds asks for level 0, but its files match wav=7, which wins in the subfolder too.
    // readme.txt and loose.txt match no level rule and get the general 4.
    const QString script = QStringLiteral("[General]\r\nVersion=2\r\nLevel=4\r\n"
                                          "[Folder Include]\r\n"
                                          "Sounds=Files:True, Folders:True, Level:0\r\n"
                                          "Textures=Files:True\r\n"
                                          "[Extension Level]\r\ndds=9\r\nwav=7\r\n"
                                          "[File Include]\r\nloose.txt=True\r\n");
    CArchiveScript parsed;
    parsed.Reset();
    ASSERT_TRUE(WriteAndParseScript(Source(QStringLiteral("build.Arch00s")), script, parsed));
    EXPECT_EQ(m_doc.BuildFromScript(QStringLiteral("\\"), parsed, WindowRef()), S_OK);
    const auto level = [this](const char16_t* path) {
        const std::optional<FileListing> file = m_doc.GetArchive()->Stat(path);
        EXPECT_TRUE(file);
        // A missing entry gives -1, which matches none of the expected levels, so the test fails
        // instead of reading an empty optional.
        return file ? file->level : -1;
    };
    EXPECT_EQ(level(u"\\sounds\\Rain.WAV"), 7) << "the extension wins by default";
    EXPECT_EQ(level(u"\\sounds\\Deep\\Echo.wav"), 7);
    EXPECT_EQ(level(u"\\textures\\Brick.dds"), 9);
    EXPECT_EQ(level(u"\\textures\\readme.txt"), 4) << "neither: the default level";
    EXPECT_EQ(level(u"\\loose.txt"), 4);
}

// The archive takes no "." or ".." names, so such entries add nothing.
TEST_F(BuildTest, AFailedBuildStillBringsTheViewsUpToDate) {
    AddToArchive(QStringLiteral("\\sounds\\Rain.WAV"), "old");
    m_replace->answers = {IDCANCEL};
    AddFolder(QStringLiteral("Sounds/"), kFolderFiles);
    // The cancel at Rain.WAV ends the build with E_FAIL, and the reload still comes last: a failed
    // build may have changed the archive before it stopped.
    EXPECT_EQ(m_doc.BuildFromScript(QStringLiteral("\\"), m_request, WindowRef()), E_FAIL);
    ASSERT_FALSE(m_view.entries.empty());
    EXPECT_EQ(m_view.entries.back().notification.message, WM_DOC_RELOAD);
}

TEST_F(BuildTest, FileEntriesThatClimbOutOfTheScriptFolderAreSkipped) {
    WriteFile(QStringLiteral("outside.txt"), "secret");
    m_request.AddFileEntry(u"../outside.txt", true);
    m_request.AddFileEntry(u"./loose.txt", true);
    m_request.AddFileEntry(u"loose.txt", true);
    EXPECT_EQ(m_doc.BuildFromScript(QStringLiteral("\\"), m_request, WindowRef()), S_OK);
    // Only the plain entry counts. The two that begin with a dot part are passed over one by one,
    // and the build still succeeds.
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("loose.txt")}));
}

} // namespace
} // namespace boxmoor::test
