/*
 * Runs the folder tree's editing commands on a small archive and checks the tree and the document
 * afterwards. The fixture fills the archive, then builds the view over it. A test selects an item
 * and runs a command, or sets a name through the model as a finished label edit would. The open
 * label editor is found through the view, and m_boxes holds the message boxes shown, so a test can
 * tell a refused rename from a quiet one.
 */
#include "resources/Commands.h"
#include "tests/platform/Fakes.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveTreeView.h"
#include "views/PropertiesSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

namespace boxmoor::test {
namespace {

// The archive: \A\B\ with x.txt, \A\y.txt and the empty folder \C\.
class TreeEditingTest : public ViewTest {
protected:
    TreeEditingTest() : m_boxes(IDOK) {
        m_doc.SetTitle(QStringLiteral("Game.Arch00"));
        AddFile(QStringLiteral("\\A\\B\\x.txt"), 3);
        AddFile(QStringLiteral("\\A\\y.txt"), 3);
        AddFolder(QStringLiteral("\\C"));
        // AddFile and AddFolder write to the archive without sending an event of their own, so the
        // view comes after them: OnInitialUpdate then finds the folders and the title in place.
        m_view = std::make_unique<CArchiveTreeView>(&m_doc);
        m_view->OnInitialUpdate();
    }

    CArchiveTreeView& View() { return *m_view; }
    FolderNode* Node(const char* path) { return View().Model().Find(QString::fromUtf8(path)); }
    void SelectNode(const char* path) {
        View().setCurrentIndex(View().Model().IndexOf(Node(path)));
    }
    bool Enabled(int command) {
        // A command the view gives no answer for takes the state of a default CommandState.
        return View().QueryCommand(command).value_or(CommandState{}).enabled;
    }
    // The editor of the item's label, when it is being edited.
    QLineEdit* EditorOf(const char* path) {
        const FolderNode* node = Node(path);
        // Null means that no line edit is open on the label or that the folder has no item. A test
        // that needs to know which must also look at Node.
        return node ? qobject_cast<QLineEdit*>(View().indexWidget(View().Model().IndexOf(node)))
                    : nullptr;
    }
    void EditName(const char* path, const char* text) {
        View().Model().setData(View().Model().IndexOf(Node(path)), QString::fromUtf8(text),
                               Qt::EditRole);
        // Two rounds, so that work scheduled during the first can run before the caller looks. The
        // test of a taken name expects the editor to be open again right after this.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Declared before m_view, so it is destroyed after the view and still stands while the view
    // closes.
    ScopedMessageBoxes m_boxes;
    std::unique_ptr<CArchiveTreeView> m_view;
};

TEST_F(TreeEditingTest, TheRootCanBeNeitherRenamedNorDeletedNorEdited) {
    SelectNode("\\");
    EXPECT_FALSE(Enabled(res::ID_EDIT_RENAME));
    EXPECT_FALSE(Enabled(res::ID_EDIT_DELETE));
    // The flag matters beside the command: Qt opens an editor just on editable items, whatever
    // starts the edit.
    EXPECT_FALSE(View().Model().flags(View().currentIndex()) & Qt::ItemIsEditable);
    for (const int command :
         {res::ID_EDIT_NEW_FOLDER, res::ID_FILE_EXTRACT, res::ID_FILE_PROPERTIES})
        EXPECT_TRUE(Enabled(command)) << command;
    SelectNode("\\A\\B\\");
    for (const int command : {res::ID_EDIT_RENAME, res::ID_EDIT_DELETE, res::ID_EDIT_NEW_FOLDER})
        EXPECT_TRUE(Enabled(command)) << command;
}

TEST_F(TreeEditingTest, DeleteRemovesTheTargetFolderAndItsItem) {
    SelectNode("\\A\\B\\");
    View().RunCommand(res::ID_EDIT_DELETE);
    EXPECT_EQ(Node("\\A\\B\\"), nullptr);
    EXPECT_FALSE(m_doc.FolderExists(QStringLiteral("\\A\\B")));
    // y.txt lies beside the deleted folder, so its survival shows that the parent was not taken as
    // well.
    EXPECT_TRUE(m_doc.FileExists(QStringLiteral("\\A\\y.txt")));
}

TEST_F(TreeEditingTest, NewFolderUnderTheTargetStartsEditingItsItem) {
    SelectNode("\\A\\");
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    ASSERT_NE(EditorOf("\\A\\New Folder\\"), nullptr);
    // Escape ends the edit but not the folder, which existed before its label opened. The next
    // command therefore finds "New Folder" taken and makes "New Folder (2)", again under \A\.
    QTest::keyClick(EditorOf("\\A\\New Folder\\"), Qt::Key_Escape);
    EXPECT_EQ(EditorOf("\\A\\New Folder\\"), nullptr);
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    EXPECT_NE(EditorOf("\\A\\New Folder (2)\\"), nullptr);
    EXPECT_TRUE(m_doc.FolderExists(QStringLiteral("\\A\\New Folder (2)")));
}

TEST_F(TreeEditingTest, TheRenameCommandEditsTheTargetsLabel) {
    SelectNode("\\C\\");
    View().RunCommand(res::ID_EDIT_RENAME);
    EXPECT_NE(EditorOf("\\C\\"), nullptr);
}

// An editor opened while the window had no focus stays open when the focus
// moves: New Folder commits and closes it before the new folder's label
// opens, rather than asking the view for an edit it refuses.
TEST_F(TreeEditingTest, NewFolderWhileALabelIsEditedEndsThatEditFirst) {
    // Qt takes a plain function pointer as handler, so the lambda can capture nothing and the list
    // has to be static. A static list outlives one run of the test, hence the clear.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    SelectNode("\\C\\");
    View().RunCommand(res::ID_EDIT_RENAME);
    ASSERT_NE(EditorOf("\\C\\"), nullptr);
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    // Lets delayed closing of the first editor finish while the handler is still installed, so
    // that a late warning is caught too.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(EditorOf("\\C\\"), nullptr);
    EXPECT_NE(EditorOf("\\C\\New Folder\\"), nullptr);
    EXPECT_TRUE(m_boxes->boxes.empty());
}

TEST_F(TreeEditingTest, RenameMovesTheItemOrExplainsATakenName) {
    EditName("\\A\\B\\", "Zoo");
    EXPECT_NE(Node("\\A\\Zoo\\"), nullptr);
    EXPECT_TRUE(m_doc.FileExists(QStringLiteral("\\A\\Zoo\\x.txt")));

    // Names are compared without regard to case, so "a" collides with \A\. The message ends with
    // the path that was wanted, and the editor opens again with the rejected text for another try.
    EditName("\\C\\", "a");
    ASSERT_EQ(m_boxes->boxes.size(), 1u);
    EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("Error Renaming Folder"));
    EXPECT_TRUE(m_boxes->boxes[0].text.endsWith(QStringLiteral("\n\n\\a")));
    ASSERT_NE(EditorOf("\\C\\"), nullptr);
    EXPECT_EQ(EditorOf("\\C\\")->text(), QStringLiteral("a"));
}

TEST_F(TreeEditingTest, AFolderKeepsItsOwnNameQuietlyAndTakesANewLetterCase) {
    EditName("\\C\\", "C");
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_EQ(EditorOf("\\C\\"), nullptr);
    EXPECT_FALSE(m_doc.IsModified());

    // The name differs from the folder's own in case alone, so the folder must not count as the
    // one that has taken it.
    EditName("\\C\\", "c");
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_NE(Node("\\c\\"), nullptr);
    // Find ignores case and would also accept the old spelling, so the stored name is read from
    // the archive itself.
    StringArrayPtr names;
    ASSERT_EQ(m_doc.GetArchive()->GetSubfolders(u"\\", &names), S_OK);
    ASSERT_NE(names, nullptr);
    EXPECT_NE(std::find(names->begin(), names->end(), u"c"), names->end());
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(TreeEditingTest, PropertiesOfTheRootShowTheRootPageAndOfAFolderItsContents) {
    bool rootPage = false;
    QString contents;
    const auto readSheet = [&] {
        // The command does not return while the modal sheet is open. The zero timer fires inside
        // the sheet's event loop, reads the page and rejects the sheet, which lets the command
        // return. So readSheet has to come before RunCommand.
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<CPropertiesSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            rootPage = sheet->Page().findChild<QCheckBox*>(QStringLiteral("1010")) != nullptr;
            contents =
                sheet->Page()
                    .findChild<QWidget*>(QString::fromLatin1(CPropertiesGeneralPage::kContents))
                    ->property("text")
                    .toString();
            sheet->reject();
        });
    };
    SelectNode("\\");
    readSheet();
    View().RunCommand(res::ID_FILE_PROPERTIES);
    EXPECT_TRUE(rootPage);
    EXPECT_EQ(contents, QStringLiteral("2 Files, 3 Folders"));

    SelectNode("\\A\\");
    readSheet();
    View().RunCommand(res::ID_FILE_PROPERTIES);
    EXPECT_FALSE(rootPage);
    EXPECT_EQ(contents, QStringLiteral("2 Files, 1 Folders"));
}

} // namespace
} // namespace boxmoor::test
