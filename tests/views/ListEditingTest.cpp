/*
 * Drives the archive list the way a user does: select rows, run a command or edit a label, then
 * compare the rows, the document, the archive and the message boxes shown. The fixture builds a
 * small archive and opens a view on its root; its helpers find rows by name in the folder being
 * shown, so a test navigates before it selects. The second half opens the modal properties sheet
 * through RunProperties, which reads the page and closes it from a timer while the command is
 * still running.
 */
#include "engine/IArchiveFile.h"
#include "resources/Commands.h"
#include "tests/platform/Fakes.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"
#include "views/PropertiesSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace boxmoor::test {
namespace {

// The archive: \Art\ with a.tga, b.txt, c.txt and Sub\ holding d.bin and
// e.bin; the empty folders \E1\ and \E2\; \top.txt.
class ListEditingTest : public ViewTest {
protected:
    ListEditingTest() : m_boxes(IDOK) {
        m_doc.SetTitle(QStringLiteral("Game.Arch00"));
        // \Art and \Art\Sub are not added themselves; they come from the paths of the files in
        // them.
        for (const char* file : {"\\Art\\a.tga", "\\Art\\b.txt", "\\Art\\c.txt",
                                 "\\Art\\Sub\\d.bin", "\\Art\\Sub\\e.bin", "\\top.txt"})
            AddFile(QString::fromUtf8(file), 4);
        AddFolder(QStringLiteral("\\E1"));
        AddFolder(QStringLiteral("\\E2"));
        m_view = std::make_unique<CArchiveListView>(&m_doc, m_settings);
        m_view->OnInitialUpdate();
    }

    CArchiveListView& View() { return *m_view; }

    // The rows of the current folder in the order shown, folders first: Art, E1, E2, top.txt at
    // the start.
    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < m_view->Model().rowCount(); ++row)
            names.append(m_view->Model().Row(row).name);
        return names;
    }

    // Replaces the selection, so an empty list selects nothing. Names are matched with their exact
    // letter case. An ASSERT in a helper leaves only the helper: after a missing name the calling
    // test goes on with what was selected so far.
    void Select(std::initializer_list<const char*> names) {
        QItemSelectionModel& selection = View().Selection();
        selection.clearSelection();
        for (const char* name : names) {
            const int row = static_cast<int>(Names().indexOf(QString::fromUtf8(name)));
            ASSERT_GE(row, 0) << name;
            selection.select(View().Model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The file names the archive itself holds in folder, as it spells them.
    QStringList ArchiveNames(std::u16string_view folder) {
        StringArrayPtr names;
        EXPECT_EQ(m_doc.GetArchive()->GetFiles(folder, &names), S_OK);
        QStringList result;
        // A null names counts as no files. The conditional gives a temporary array that lives
        // until the loop ends.
        for (const std::u16string& name : names ? *names : StringArray{})
            result.append(QString::fromStdU16String(name));
        return result;
    }

    // A command the view gives no state for is judged by a default CommandState.
    bool Enabled(int command) {
        return View().QueryCommand(command).value_or(CommandState{}).enabled;
    }

    // The line edit the view has open on its current index, or null when there is none. Ask again
    // after each edit, as a closed editor is deleted.
    QLineEdit* Editor() {
        QAbstractItemView& view = View().ActiveItemView();
        return qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    }
    // The name being edited in place, or nothing when no editor is open.
    std::optional<QString> EditedName() {
        if (!Editor())
            return std::nullopt;
        return View().Model().Row(View().ActiveItemView().currentIndex().row()).name;
    }

    // Types a name into the row's label as the editor would hand it over,
    // and lets the posted end of the edit run.
    void EditName(const char* row, const char* text) {
        const int position = static_cast<int>(Names().indexOf(QString::fromUtf8(row)));
        ASSERT_GE(position, 0) << row;
        // Goes straight to the model without opening an editor, so one found afterwards was opened
        // in answer to the name.
        View().Model().setData(View().Model().index(position, 0), QString::fromUtf8(text),
                               Qt::EditRole);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Declared before the view, so it is still in place while the view is destroyed.
    ScopedMessageBoxes m_boxes;
    std::unique_ptr<CArchiveListView> m_view;
};

struct EnableCase {
    std::initializer_list<const char*> selected;
    bool deleteAndExtract;
    bool rename;
};

// Delete and extract need at least one row, rename exactly one; a new folder and the properties
// need none.
TEST_F(ListEditingTest, EnableRulesFollowTheSelection) {
    for (const EnableCase& test :
         {EnableCase{{}, false, false}, EnableCase{{"top.txt"}, true, true},
          EnableCase{{"Art"}, true, true}, EnableCase{{"Art", "top.txt"}, true, false}}) {
        Select(test.selected);
        const std::string where = std::to_string(test.selected.size()) + " selected";
        EXPECT_EQ(Enabled(res::ID_EDIT_DELETE), test.deleteAndExtract) << where;
        EXPECT_EQ(Enabled(res::ID_FILE_EXTRACT), test.deleteAndExtract) << where;
        EXPECT_EQ(Enabled(res::ID_EDIT_RENAME), test.rename) << where;
        EXPECT_TRUE(Enabled(res::ID_EDIT_NEW_FOLDER)) << where;
        EXPECT_TRUE(Enabled(res::ID_FILE_PROPERTIES)) << where;
    }
}

TEST_F(ListEditingTest, DeleteRemovesTheSelectedFolderAndFileWithoutAQuestion) {
    Select({"Art", "top.txt"});
    View().RunCommand(res::ID_EDIT_DELETE);
    EXPECT_EQ(Names(), QStringList({QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_FALSE(m_doc.FolderExists(QStringLiteral("\\Art")));
    EXPECT_FALSE(m_doc.FileExists(QStringLiteral("\\top.txt")));
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(ListEditingTest, NewFolderTwiceEditsTheLabelOfTheFolderWithTheFreeName) {
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    EXPECT_EQ(EditedName(), QStringLiteral("New Folder"));
    // Escape ends the edit but keeps the folder already made, so the next one has to take another
    // name.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(EditedName(), std::nullopt);
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    EXPECT_EQ(EditedName(), QStringLiteral("New Folder (2)"));
    EXPECT_TRUE(m_doc.FolderExists(QStringLiteral("\\New Folder (2)")));
}

TEST_F(ListEditingTest, RenameCommandEditsTheSelectedRow) {
    Select({"top.txt"});
    // Select leaves the current index alone while EditedName looks at it, so this also shows that
    // the command makes the selected row current.
    View().RunCommand(res::ID_EDIT_RENAME);
    EXPECT_EQ(EditedName(), QStringLiteral("top.txt"));
    // A file's name is selected up to its extension, a folder's whole.
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("top"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    Select({"E1"});
    View().RunCommand(res::ID_EDIT_RENAME);
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("E1"));
}

TEST_F(ListEditingTest, ARenameOntoATakenNameIsExplainedAndEditedAgain) {
    // Names are compared without letter case, so "e2" meets the folder E2.
    EditName("E1", "e2");
    ASSERT_EQ(m_boxes->boxes.size(), 1u);
    EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("Error Renaming Folder"));
    EXPECT_EQ(m_boxes->boxes[0].text,
              QStringLiteral("Cannot rename folder.  A folder with the name you specified already "
                             "exists.  Specify a different folder name.\n\n\\e2"));
    EXPECT_EQ(EditedName(), QStringLiteral("E1"));
    // The editor shows what was typed, to be corrected.
    EXPECT_EQ(Editor()->text(), QStringLiteral("e2"));
    EXPECT_TRUE(m_doc.FolderExists(QStringLiteral("\\E1")));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ListEditingTest, TheItemsOwnNameEndsTheEditAndANewLetterCaseRenames) {
    EditName("E1", "E1");
    EditName("top.txt", "top.txt");
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_EQ(EditedName(), std::nullopt);
    EXPECT_FALSE(m_doc.IsModified());

    // Without letter case the new name equals the item's own, which must not count as taken.
    EditName("top.txt", "TOP.TXT");
    EditName("E1", "e1");
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_EQ(EditedName(), std::nullopt);
    EXPECT_EQ(Names(), QStringList({QStringLiteral("Art"), QStringLiteral("e1"),
                                    QStringLiteral("E2"), QStringLiteral("TOP.TXT")}));
    // Asked of the archive and not of the rows, to show that the stored spelling changed as well.
    EXPECT_EQ(ArchiveNames(u"\\"), QStringList({QStringLiteral("TOP.TXT")}));
    EXPECT_TRUE(m_doc.IsModified());

    // Undo and redo go through the same letter change.
    m_doc.Undo();
    // The last rename is undone first: this second step reaches top.txt, after E1 in the first.
    // The single redo then brings back TOP.TXT alone.
    m_doc.Undo();
    EXPECT_EQ(ArchiveNames(u"\\"), QStringList({QStringLiteral("top.txt")}));
    m_doc.Redo();
    EXPECT_EQ(ArchiveNames(u"\\"), QStringList({QStringLiteral("TOP.TXT")}));
}

TEST_F(ListEditingTest, AFreeNameRenamesTheItemAndItsRow) {
    EditName("top.txt", "Copy of first.txt");
    EditName("E1", "Empty");
    // A renamed row keeps its place: Empty stays where E1 was, though by its letters it comes
    // after E2. The typed "Copy of first.txt" is expected to arrive as first.txt.
    EXPECT_EQ(Names(), QStringList({QStringLiteral("Art"), QStringLiteral("Empty"),
                                    QStringLiteral("E2"), QStringLiteral("first.txt")}));
    EXPECT_TRUE(m_doc.FileExists(QStringLiteral("\\first.txt")));
    EXPECT_TRUE(m_boxes->boxes.empty());
}

// Names the archive or Windows cannot hold are refused with the reason, and
// the editor opens again with what was typed; an emptied label just ends.
TEST_F(ListEditingTest, NamesThatCannotBeHeldAreRefusedWithTheReason) {
    struct Case {
        const char16_t* name;
        const char* reason; // a piece of the message
    };
    // Device names count in any letter case and with an extension too, as nul.txt and Lpt9 show.
    // Two dots and three spaces fall under the rule on the last character. The two Japanese
    // characters have no place in Windows-1252.
    const Case cases[] = {
        {u"Art\\moved.txt", "a \\ or a /"},
        {u"E2/x", "a \\ or a /"},
        {u"\u65e5\u672c.txt", "Windows-1252"},
        {u"what?.txt", "< > : \" | ? *"},
        {u"a<b", "< > : \" | ? *"},
        {u"tab\there", "control characters"},
        {u"trailing.", "end with a dot or a space"},
        {u"trailing ", "end with a dot or a space"},
        {u"   ", "end with a dot or a space"},
        {u"..", "end with a dot or a space"},
        {u"CON", "name of a device"},
        {u"nul.txt", "name of a device"},
        {u"Lpt9", "name of a device"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        m_boxes->boxes.clear();
        EditName("top.txt", name.toUtf8().constData());
        ASSERT_EQ(m_boxes->boxes.size(), 1u);
        EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("Error Renaming File"));
        EXPECT_TRUE(m_boxes->boxes[0].text.contains(QString::fromUtf8(c.reason)))
            << m_boxes->boxes[0].text.toStdString();
        EXPECT_TRUE(m_boxes->boxes[0].text.contains(u'\'' + name + u'\''));
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->text(), name);
        // Closes the editor with the old name kept, as the next round looks up top.txt again.
        QTest::keyClick(Editor(), Qt::Key_Escape);
    }
    m_boxes->boxes.clear();
    // The row must keep its name here as well, since the last edit finds it as top.txt.
    EditName("top.txt", "");
    EXPECT_TRUE(m_boxes->boxes.empty());
    // Names Windows holds pass: a leading dot, inner spaces, a device name
    // inside a longer one.
    EditName("top.txt", ".hidden notes CONSOLE.txt");
    EXPECT_TRUE(m_boxes->boxes.empty());
    EXPECT_TRUE(m_doc.FileExists(QStringLiteral("\\.hidden notes CONSOLE.txt")));
}

// The fields of the properties sheet the command opens, read while it is
// up; act then closes it.
struct SheetFields {
    // Stays false when no sheet came up, and the other fields then keep their defaults.
    bool shown = false;
    bool rootPage = false;
    QString name, type, location, contents, compression;
    bool contentsEnabled = false;
    bool compressionEnabled = false;
    bool download = false, crc = false;
    bool nameLooksReadOnly = false;
};

// RunCommand does not return while the modal sheet is up, so the zero timer is set first and fires
// inside the sheet's own event loop. The lambda may hold fields and act by reference because the
// sheet is closed, and the command over, before this function returns.
SheetFields RunProperties(CArchiveListView& view, std::function<void(CPropertiesSheet&)> act) {
    SheetFields fields;
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<CPropertiesSheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        fields.shown = true;
        const CPropertiesGeneralPage& page = sheet->Page();
        // Takes the text of a line edit or a label; a widget that is missing or of another kind
        // reads as empty.
        const auto text = [&](const char* name) {
            const QWidget* widget = page.findChild<QWidget*>(QString::fromLatin1(name));
            if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
                return edit->text();
            const auto* label = qobject_cast<const QLabel*>(widget);
            return label ? label->text() : QString();
        };
        fields.name = text(CPropertiesGeneralPage::kName);
        if (const auto* edit =
                page.findChild<QLineEdit*>(QString::fromLatin1(CPropertiesGeneralPage::kName))) {
            const QPalette& colours = edit->palette();
            fields.nameLooksReadOnly = edit->isReadOnly() && colours.color(QPalette::Base) ==
                                                                 colours.color(QPalette::Window);
        }
        fields.type = text(CPropertiesGeneralPage::kType);
        fields.location = text(CPropertiesGeneralPage::kLocation);
        fields.contents = text(CPropertiesGeneralPage::kContents);
        // Each page must have this widget and the compression one; only their enabled state
        // differs.
        fields.contentsEnabled =
            page.findChild<QWidget*>(QString::fromLatin1(CPropertiesGeneralPage::kContents))
                ->isEnabled();
        fields.compression = text(CPropertiesGeneralPage::kCompression);
        fields.compressionEnabled =
            page.findChild<QWidget*>(QString::fromLatin1(CPropertiesGeneralPage::kCompression))
                ->isEnabled();
        // The check box 1010 is on the root page alone, so finding it tells which page is up; 1011
        // must then be there too.
        if (const auto* download = page.findChild<QCheckBox*>(QStringLiteral("1010"))) {
            fields.rootPage = true;
            fields.download = download->isChecked();
            fields.crc = page.findChild<QCheckBox*>(QStringLiteral("1011"))->isChecked();
        }
        act(*sheet);
        // act may have closed the sheet through OK or Cancel. Otherwise it must be rejected here,
        // or the modal loop and RunCommand would never end.
        if (sheet->isVisible())
            sheet->reject();
    });
    view.RunCommand(res::ID_FILE_PROPERTIES);
    return fields;
}

// For tests that only read the fields: RunProperties closes the sheet by itself afterwards.
void Close(CPropertiesSheet&) {}

TEST_F(ListEditingTest, PropertiesOfOneFileShowItAloneWithoutContents) {
    m_doc.NavigateTo(QStringLiteral("\\Art\\"));
    Select({"a.tga"});
    const SheetFields fields = RunProperties(View(), Close);
    ASSERT_TRUE(fields.shown);
    EXPECT_FALSE(fields.rootPage);
    EXPECT_EQ(fields.name, QStringLiteral("a.tga"));
    EXPECT_TRUE(fields.nameLooksReadOnly);
    EXPECT_FALSE(fields.type.isEmpty());
    EXPECT_EQ(fields.location, QStringLiteral("\\Art\\"));
    EXPECT_EQ(fields.contents, QStringLiteral("(Not Available)"));
    EXPECT_FALSE(fields.contentsEnabled);
}

TEST_F(ListEditingTest, PropertiesCountWhatTheSelectionHolds) {
    Select({"E1", "E2"});
    SheetFields fields = RunProperties(View(), Close);
    EXPECT_EQ(fields.name, QStringLiteral("Multiple Selection"));
    EXPECT_EQ(fields.type, QStringLiteral("Multiple Selection"));
    // With several folders selected, the folders themselves are counted.
    EXPECT_EQ(fields.contents, QStringLiteral("0 Files, 2 Folders"));

    // A file with an empty folder: the file alone is described.
    Select({"E1", "top.txt"});
    fields = RunProperties(View(), Close);
    EXPECT_EQ(fields.name, QStringLiteral("top.txt"));
    EXPECT_EQ(fields.contents, QStringLiteral("(Not Available)"));

    Select({"Art"});
    fields = RunProperties(View(), Close);
    EXPECT_EQ(fields.name, QStringLiteral("Art"));
    // Only what lies below is counted: a.tga, b.txt and c.txt with d.bin and e.bin make 5 files,
    // and Sub is the 1 folder; Art itself is left out.
    EXPECT_EQ(fields.contents, QStringLiteral("5 Files, 1 Folders"));
    EXPECT_EQ(fields.location, QStringLiteral("\\"));

    // Nothing selected: the current folder itself, located in its parent.
    m_doc.NavigateTo(QStringLiteral("\\Art\\"));
    fields = RunProperties(View(), Close);
    EXPECT_FALSE(fields.rootPage);
    EXPECT_EQ(fields.name, QStringLiteral("Art"));
    EXPECT_EQ(fields.location, QStringLiteral("\\"));
    EXPECT_EQ(fields.contents, QStringLiteral("5 Files, 1 Folders"));
}

TEST_F(ListEditingTest, CompressionSetsEveryFileBelowTheSelectionAndTheLevelShowsAtOnce) {
    // Kept from before the command, to compare the order and find the row afterwards.
    const QStringList rows = Names();
    Select({"Art", "top.txt"});
    // The command numbers run on from ID_COMPRESSION_STORE by level, so + 7 asks for level 7.
    ASSERT_TRUE(Enabled(res::ID_COMPRESSION_STORE + 7));
    View().RunCommand(res::ID_COMPRESSION_STORE + 7);

    const int top = static_cast<int>(rows.indexOf(QStringLiteral("top.txt")));
    const CArchiveListModel& model = View().Model();
    EXPECT_EQ(model.data(model.index(top, kColumnLevel), Qt::DisplayRole), QStringLiteral("7"));
    // The rows stay where they are, and so does the selection.
    EXPECT_EQ(Names(), rows);
    EXPECT_EQ(View().Selection().selectedRows().size(), 2);
    for (const char* file : {"\\Art\\a.tga", "\\Art\\Sub\\e.bin", "\\top.txt"})
        EXPECT_EQ(m_doc.ReadFileInfo(QString::fromLatin1(file)).compressionLevel, 7) << file;
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Compression"));
    EXPECT_TRUE(m_doc.IsModified());

    // The level the selected files share is checked; folders have none.
    Select({"top.txt"});
    EXPECT_EQ(View().QueryCommand(res::ID_COMPRESSION_STORE + 7)->checked, true);
    EXPECT_EQ(View().QueryCommand(res::ID_COMPRESSION_STORE + 6)->checked, false);
    Select({"Art"});
    EXPECT_EQ(View().QueryCommand(res::ID_COMPRESSION_STORE + 7)->checked, false);
    Select({});
    EXPECT_FALSE(Enabled(res::ID_COMPRESSION_STORE));

    // One undo step covers the whole command: the row and a file two folders down are both back at
    // 0.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(model.data(model.index(top, kColumnLevel), Qt::DisplayRole), QStringLiteral("0"));
    EXPECT_EQ(m_doc.ReadFileInfo(QStringLiteral("\\Art\\Sub\\e.bin")).compressionLevel, 0);
}

TEST_F(ListEditingTest, PropertiesShowTheLevelsTheFilesArePackedAt) {
    Select({"top.txt"});
    EXPECT_EQ(RunProperties(View(), Close).compression, QStringLiteral("Stored"));
    ASSERT_TRUE(m_doc.SetCompression({QStringLiteral("\\Art\\b.txt")}, 9));
    ASSERT_TRUE(m_doc.SetCompression({QStringLiteral("\\Art\\Sub\\d.bin")}, 3));
    Select({"Art"});
    // The files in Art are now at 0, 9, 0, 3 and 0, and the sheet names the lowest and the
    // highest.
    EXPECT_EQ(RunProperties(View(), Close).compression, QStringLiteral("Levels 0 to 9"));
    m_doc.NavigateTo(QStringLiteral("\\Art\\"));
    Select({"b.txt"});
    EXPECT_EQ(RunProperties(View(), Close).compression, QStringLiteral("Level 9"));

    m_doc.NavigateTo(QStringLiteral("\\"));
    Select({"E1"});
    const SheetFields empty = RunProperties(View(), Close);
    EXPECT_EQ(empty.compression, QStringLiteral("(Not Available)"));
    EXPECT_FALSE(empty.compressionEnabled);
    // The root page too.
    Select({});
    EXPECT_EQ(RunProperties(View(), Close).compression, QStringLiteral("Levels 0 to 9"));
}

TEST_F(ListEditingTest, PropertiesOfTheRootOfANewArchiveShowItsFlagsChecked) {
    // New is called on the archive directly, so the views must be told to reload before the sheet
    // is opened.
    ASSERT_EQ(m_doc.GetArchive()->New(), S_OK);
    m_doc.NotifyViews(doc::Reload{});
    const SheetFields fields = RunProperties(View(), Close);
    EXPECT_TRUE(fields.rootPage);
    // The root is named after the archive's title, Game.Arch00, without its extension.
    EXPECT_EQ(fields.name, QStringLiteral("Game"));
    EXPECT_EQ(fields.type, QStringLiteral("Root Folder"));
    EXPECT_EQ(fields.location, QString());
    EXPECT_EQ(fields.contents, QStringLiteral("0 Files, 0 Folders"));
    EXPECT_TRUE(fields.download);
    EXPECT_TRUE(fields.crc);
}

// click() toggles the box, so this unchecks it only while the flag is on, as it is at both uses.
// It also sends the clicked signal, which setChecked would not.
void UncheckCrc(CPropertiesSheet& sheet) {
    sheet.Page().findChild<QCheckBox*>(QStringLiteral("1011"))->click();
}

TEST_F(ListEditingTest, TheRootFlagsChangeOnlyThroughApplyOrOk) {
    // These start at the opposite of what is expected, so the test fails if the callback never
    // runs.
    bool applyEnabledBefore = true;
    bool applyEnabledAfterClick = false;
    RunProperties(View(), [&](CPropertiesSheet& sheet) {
        QPushButton* apply = sheet.Buttons().button(QDialogButtonBox::Apply);
        applyEnabledBefore = apply->isEnabled();
        UncheckCrc(sheet);
        applyEnabledAfterClick = apply->isEnabled();
        sheet.Buttons().button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(applyEnabledBefore);
    EXPECT_TRUE(applyEnabledAfterClick);
    EXPECT_TRUE(m_doc.GetCrc());
    EXPECT_FALSE(m_doc.IsModified());

    bool applyEnabledAfterApply = true;
    RunProperties(View(), [&](CPropertiesSheet& sheet) {
        UncheckCrc(sheet);
        QPushButton* apply = sheet.Buttons().button(QDialogButtonBox::Apply);
        // Apply stores the flag with the sheet still open; RunProperties then rejects the sheet,
        // which must not undo it.
        apply->click();
        applyEnabledAfterApply = apply->isEnabled();
    });
    EXPECT_FALSE(applyEnabledAfterApply);
    EXPECT_FALSE(m_doc.GetCrc());
    EXPECT_TRUE(m_doc.GetDownload());
    EXPECT_TRUE(m_doc.IsModified());

    // Cleared so that the next IsModified can only come from OK.
    m_doc.SetModifiedFlag(false);
    RunProperties(View(), [&](CPropertiesSheet& sheet) {
        sheet.Page().findChild<QCheckBox*>(QStringLiteral("1010"))->click();
        sheet.Buttons().button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_FALSE(m_doc.GetDownload());
    EXPECT_TRUE(m_doc.IsModified());
}

} // namespace
} // namespace boxmoor::test
