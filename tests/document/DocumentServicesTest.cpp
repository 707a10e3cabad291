// The document reaches its collaborators only through the services it was
// made with: a document whose services differ from the process's installed
// ones must not touch the process's.
#include "engine/IArchiveFile.h"
#include "platform/BatchState.h"
#include "tests/document/DocTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace boxmoor::test {
namespace {

class DocumentServicesTest : public DocumentTest {
protected:
    // The fixture's services, with boxes, launcher and batch state of this
    // test's own in place of the installed ones.
    DocumentServices OwnServices() {
        // Starts from the fixture's services and swaps four of them. The lambdas capture the
        // fixture and hand out references to its members, so a document made with them must be
        // gone before the fixture is; the tests keep theirs as locals of the test body.
        DocumentServices services = TestServices();
        services.messageBoxes = [this]() -> IMessageBoxService& { return m_ownBoxes; };
        services.fileLauncher = [this]() -> IFileLauncher& { return m_ownLauncher; };
        services.batch = [this]() -> BatchState& { return m_ownBatch; };
        services.tempFolder = [this] { return m_ownTemp; };
        return services;
    }

    ScriptedMessageBoxes m_ownBoxes;
    FakeFileLauncher m_ownLauncher;
    BatchState m_ownBatch;
    // The initializer runs when the fixture is constructed, so the folder is there before a test
    // body makes its document.
    QString m_ownTemp = MakeFolder(QStringLiteral("own-temp"));
};

TEST_F(DocumentServicesTest, ALoadThatFailsTellsAndRecordsThroughTheDocumentsOwnServices) {
    CBoxmoorDoc doc(OwnServices());
    const QString path = WriteFile(QStringLiteral("empty.Arch00"), QByteArray());

    // The call returns true although the load fails: an empty file is no archive. The failure
    // shows in the batch state's result code, negative as a failing HRESULT, and in the message
    // box.
    EXPECT_TRUE(doc.OpenDocumentFile(path));

    EXPECT_LT(m_ownBatch.ResultCode(), 0);
    ASSERT_EQ(m_ownBoxes.shown.size(), 1u);
    EXPECT_EQ(m_ownBoxes.shown[0].caption, QStringLiteral("Load Error"));
    EXPECT_EQ(AppBatchState().ResultCode(), S_OK);
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(DocumentServicesTest, ASilentBatchStateOfItsOwnKeepsTheLoadErrorUnshown) {
    m_ownBatch.SetSilent(true);
    CBoxmoorDoc doc(OwnServices());
    const QString path = WriteFile(QStringLiteral("empty.Arch00"), QByteArray());

    EXPECT_TRUE(doc.OpenDocumentFile(path));

    EXPECT_LT(m_ownBatch.ResultCode(), 0);
    EXPECT_TRUE(m_ownBoxes.shown.empty());
    EXPECT_TRUE(m_boxes->shown.empty());
}

TEST_F(DocumentServicesTest, OpenedCopiesLieInTheDocumentsOwnTemporaryFolder) {
    CBoxmoorDoc doc(OwnServices());
    ASSERT_TRUE(doc.NewDocumentFile());
    const QString disk = WriteFile(QStringLiteral("in/Wind.wav"), "wind");
    ASSERT_EQ(doc.GetArchive()->AddFile(u"\\Wind.wav", disk.toStdU16String(), 0, nullptr), S_OK);

    EXPECT_EQ(doc.OpenItem(QStringLiteral("Wind.wav")), S_OK);

    ASSERT_EQ(m_ownLauncher.opened.size(), 1);
    // The two path() calls take off the file name and then one folder, so the copy lies in a
    // folder of its own directly below own-temp.
    EXPECT_EQ(QFileInfo(QFileInfo(m_ownLauncher.opened[0]).path()).path(), m_ownTemp);
    EXPECT_EQ(m_ownLauncher.contents[0], "wind");
    EXPECT_TRUE(m_launcher->opened.isEmpty());
    doc.DeleteTempFiles();
    // Nothing may be left, not even that folder in between.
    EXPECT_EQ(QDir(m_ownTemp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(DocumentServicesTest, TheUndoCapComesFromTheDocumentsSettings) {
    m_settings.Write(settings::General, settings::UndoSteps, 1);
    CBoxmoorDoc doc(TestServices());
    ASSERT_TRUE(doc.NewDocumentFile());
    QString first = QStringLiteral("First");
    QString second = QStringLiteral("Second");
    ASSERT_TRUE(doc.CreateNewFolder(first, QStringLiteral("\\")));
    ASSERT_TRUE(doc.CreateNewFolder(second, QStringLiteral("\\")));

    // With room for one step, making Second pushes out the step of First. Undo therefore takes
    // back Second, and First stays with nothing left to undo it.
    EXPECT_TRUE(doc.Undo());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.FolderExists(QStringLiteral("\\First")));
    EXPECT_FALSE(doc.FolderExists(QStringLiteral("\\Second")));
}

} // namespace
} // namespace boxmoor::test
