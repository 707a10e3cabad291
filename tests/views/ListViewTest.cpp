/*
 * Checks how an archive list view shows one folder of a document as sorted rows, and how it keeps
 * those rows, the selection, the status texts and the command states in step with the document. A
 * shared fixture fills a small archive and builds the view on first use. Changes then reach the
 * view in two ways: through the document's own operations, or as notifications and event batches
 * handed over by the test. Results are read back from the model, the header and a recording stand
 * for the status panes. A parameterized fixture repeats the arrival of new items under several
 * sorts.
 */
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"
#include "views/Format.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace boxmoor::test {
namespace {

// The archive: \Maps\ (with m1.map), \Sounds\, \a.txt of 100 bytes and
// \b.tga of 2000 bytes at level 6.
class ListViewTest : public ViewTest {
protected:
    // The items go in before a view exists, so its first load of the folder brings the rows, not
    // notifications. The 6 given for b.tga is what the row later shows as its level.
    ListViewTest() {
        AddFile(QStringLiteral("\\Maps\\m1.map"), 10);
        AddFolder(QStringLiteral("\\Sounds"));
        AddFile(QStringLiteral("\\a.txt"), 100);
        AddFile(QStringLiteral("\\b.tga"), 2000, 6);
    }

    // Builds the view on the first call and returns the same one afterwards. The panes are
    // connected before OnInitialUpdate, so the first texts are recorded too. A test that only
    // reads m_panes or sends notifications has to call this first, or there is no view to react.
    CArchiveListView& View() {
        if (!m_view) {
            m_view = std::make_unique<CArchiveListView>(&m_doc, m_settings, m_options);
            m_view->SetStatusPanes(&m_panes);
            m_view->OnInitialUpdate();
        }
        return *m_view;
    }

    // Reads the names in model order, so comparing the result with a list checks the content and
    // the sort at once.
    QStringList Names() {
        QStringList names;
        for (int row = 0; row < View().Model().rowCount(); ++row)
            names.append(View().Model().Row(row).name);
        return names;
    }

    // Gives -1 when no row has the name. The comparison is case-sensitive, unlike the view's own
    // matching of paths. Rows move with sorting and with arrivals, so look the number up again
    // after a change.
    int RowOf(const QString& name) {
        const QStringList names = Names();
        return static_cast<int>(names.indexOf(name));
    }

    // Replaces the selection: an empty list leaves nothing selected. The current index is not
    // moved, since select() and clearSelection() leave it alone. A failed ASSERT_GE returns from
    // this helper only, and the calling test goes on.
    void SelectRows(std::initializer_list<const char*> names) {
        QItemSelectionModel& selection = View().Selection();
        selection.clearSelection();
        for (const char* name : names) {
            const int row = RowOf(QString::fromUtf8(name));
            ASSERT_GE(row, 0) << name;
            selection.select(View().Model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // A command the view gives no answer for falls back to a default CommandState, so this cannot
    // tell "not handled" from "handled". Where the difference matters, look at has_value() of
    // QueryCommand instead.
    bool Enabled(int command) {
        return View().QueryCommand(command).value_or(CommandState{}).enabled;
    }

    CArchiveListView::Options m_options;
    RecordingPanes m_panes;
    // Declared last so that it is destroyed first: the view was given the address of m_panes, and
    // of m_doc from the base class, and both must outlive it.
    std::unique_ptr<CArchiveListView> m_view;
};

TEST_F(ListViewTest, ShowsSubfoldersThenFilesWithNameSortedAscending) {
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Sounds"),
                                    QStringLiteral("a.txt"), QStringLiteral("b.tga")}));
    EXPECT_EQ(View().SortColumn(), kColumnName);
    EXPECT_TRUE(View().SortAscending());
    const QHeaderView& header = View().Header();
    EXPECT_TRUE(header.isSortIndicatorShown());
    EXPECT_EQ(header.sortIndicatorSection(), kColumnName);
    // Qt draws the up arrow for what it calls descending.
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(View().Model().ShadedColumn(), kColumnName);
    // Row 3 is b.tga: the two folders and a.txt take rows 0 to 2.
    const ListRow& tga = View().Model().Row(3);
    EXPECT_EQ(tga.uncompressedSize, 2000u);
    EXPECT_EQ(tga.level, 6);
}

TEST_F(ListViewTest, HeaderClicksTurnTheNameSortAroundAndBack) {
    // Name is already the sort column, so this turns the direction around. Descending reverses the
    // list as a whole: the files now stand above the folders.
    View().SortByColumn(kColumnName);
    EXPECT_FALSE(View().SortAscending());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.tga"), QStringLiteral("a.txt"),
                                    QStringLiteral("Sounds"), QStringLiteral("Maps")}));
    EXPECT_EQ(View().Header().sortIndicatorOrder(), Qt::AscendingOrder);
    // The header needs a size and a place on screen before a real mouse click can hit one of its
    // sections.
    View().resize(600, 300);
    View().show();
    QHeaderView& header = View().Header();
    // Ten pixels into the section keeps the click away from its border, where a press could start
    // a resize instead of a sort.
    QTest::mouseClick(
        header.viewport(), Qt::LeftButton, {},
        QPoint(header.sectionViewportPosition(kColumnName) + 10, header.height() / 2));
    EXPECT_TRUE(View().SortAscending());
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Names().front(), QStringLiteral("Maps"));

    // Another column always starts ascending.
    View().SortByColumn(kColumnUncompressed);
    View().SortByColumn(kColumnLevel);
    EXPECT_EQ(View().SortColumn(), kColumnLevel);
    EXPECT_TRUE(View().SortAscending());
    EXPECT_EQ(View().QueryCommand(res::ID_ARRANGE_BY_NAME)->checked, false);
    // The menu command has to lead to the same sort as a header click, and the check mark has to
    // move with it.
    View().RunCommand(res::ID_ARRANGE_BY_UNCOMPRESSED);
    EXPECT_EQ(View().QueryCommand(res::ID_ARRANGE_BY_UNCOMPRESSED)->checked, true);
    EXPECT_EQ(View().SortColumn(), kColumnUncompressed);
}

TEST_F(ListViewTest, StatusTextsCountTheFolderOrTheSelection) {
    // Creating the view fills the panes; without this call they would still be untouched.
    View();
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("2 Files, 2 Folders"));
    // 2100 is a.txt with 100 plus b.tga with 2000. The 10 bytes of m1.map inside Maps are not
    // counted, as folders add nothing to the sum.
    EXPECT_EQ(m_panes.texts[1], FormatSizeCompact(2100));
    EXPECT_EQ(m_panes.texts[2], QStringLiteral("0 B"));

    SelectRows({"b.tga"});
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 0 Folders selected"));
    EXPECT_EQ(m_panes.texts[1], FormatSizeCompact(2000));
    // The two folders are counted in the first text but add no bytes, so the size is that of a.txt
    // alone.
    SelectRows({"Maps", "Sounds", "a.txt"});
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 2 Folders selected"));
    EXPECT_EQ(m_panes.texts[1], QStringLiteral("100 B"));

    // A menu prompt took the panes; the idle update brings the texts back.
    m_panes.texts.fill(QStringLiteral("prompt"));
    m_doc.OnIdle();
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 2 Folders selected"));
    EXPECT_EQ(View().StatusText(1), QStringLiteral("100 B"));
}

TEST_F(ListViewTest, AFilterNarrowsTheRowsAndCommandsActOnTheSelectedRowsShown) {
    SelectRows({"Maps", "a.txt", "b.tga"});
    // The pattern matches without regard to case: "*.T*" finds a.txt and b.tga, while Maps has no
    // dot and drops out.
    View().SetFilter(QStringLiteral("*.T*"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.tga")}));
    // Three rows were selected, but the text counts the two still shown. The part in brackets
    // compares the rows shown with the four items of the folder.
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("2 Files, 0 Folders selected (2 of 4 shown)"));
    EXPECT_EQ(m_panes.texts[1], FormatSizeCompact(2100));
    // Filtering is a matter of the view and must not mark the document as changed.
    EXPECT_FALSE(m_doc.IsModified());

    // Maps was selected too, but is not in sight: Delete leaves it.
    View().RunCommand(res::ID_EDIT_DELETE);
    EXPECT_TRUE(m_doc.FolderExists(QStringLiteral("\\Maps")));
    EXPECT_FALSE(m_doc.FileExists(QStringLiteral("\\a.txt")));
    EXPECT_FALSE(m_doc.FileExists(QStringLiteral("\\b.tga")));
    // Two folders are left in the archive and neither matches the filter, hence 0 of 2.
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("0 Files, 0 Folders (0 of 2 shown)"));

    // A refresh of the folder keeps the filter; the rows come back without it.
    Notify(WM_DOC_RELOAD);
    EXPECT_TRUE(Names().isEmpty());
    View().SetFilter({});
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Sounds")}));
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("0 Files, 2 Folders"));
}

// A slow second click on a selected name edits it; one whose folder is left
// before the edit would begin edits nothing, in the new folder neither, and
// Qt has nothing to warn about.
TEST_F(ListViewTest, ASlowSecondClickEditsOnlyTheItemClickedWhileItIsThere) {
    AddFile(QStringLiteral("\\Maps\\m2.map"), 10);
    // A Qt message handler is a plain function pointer, so the lambda may not capture anything; a
    // static list can be used without a capture. Being static it outlives one run of the test,
    // which is why it is cleared next.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            // Only messages beginning with "edit:" are collected; unrelated Qt output must not
            // fail the test.
            if (text.startsWith(u"edit:"))
                warnings.append(text);
        });
    View().resize(600, 400);
    View().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
    QAbstractItemView& view = View().ActiveItemView();
    // Qt starts an edit on a click only if the item was selected before that click, and then waits
    // for the double-click interval to pass. The row is therefore made current and selected first,
    // so that one click here counts as the second.
    const auto slowClick = [&](const QString& name) {
        const QModelIndex index = View().Model().index(RowOf(name), 0);
        view.setCurrentIndex(index);
        view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    };
    // While an edit is open, its line edit is the widget that sits on the current index.
    const auto editorOpen = [&] {
        return qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex())) != nullptr;
    };
    // Left for another folder before the edit begins: nothing is edited.
    slowClick(QStringLiteral("a.txt"));
    bool timeIsUp = false; // comes after the click's edit would have
    QTimer::singleShot(QApplication::doubleClickInterval() + 1, [&] { timeIsUp = true; });
    m_doc.NavigateTo(QStringLiteral("\\Maps\\"));
    // Waiting runs the event loop past the moment when the edit would have begun. Checking at once
    // would find no editor even if one were still to come.
    QTRY_VERIFY(timeIsUp);
    EXPECT_FALSE(editorOpen());

    // The same click without leaving the folder does open an editor. This shows that the negative
    // result above does not come from editing being unavailable.
    slowClick(QStringLiteral("m2.map"));
    QTRY_VERIFY(editorOpen());
    EXPECT_EQ(View().Model().Row(view.currentIndex().row()).name, QStringLiteral("m2.map"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_F(ListViewTest, AnotherFolderIsShownFromItsTop) {
    // With 300 files each, both folders are far taller than the window, so the scroll bar keeps a
    // range after the change and does not fall to 0 merely for lack of rows.
    for (int i = 0; i < 300; ++i) {
        AddFile(QStringLiteral("\\Long\\first_%1.txt").arg(i), 1);
        AddFile(QStringLiteral("\\Longer\\second_%1.txt").arg(i), 1);
    }
    View().resize(400, 300);
    View().show();
    m_doc.NavigateTo(QStringLiteral("\\Long\\"));
    QAbstractItemView& list = View().ActiveItemView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
    // Pending layout work has to run first, since the scroll bar's maximum is only known once the
    // rows are laid out.
    QCoreApplication::processEvents();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    // Guards the final check: had the list never been scrolled, finding 0 afterwards would prove
    // nothing.
    ASSERT_GT(list.verticalScrollBar()->value(), 0);
    m_doc.NavigateTo(QStringLiteral("\\Longer\\"));
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
}

TEST_F(ListViewTest, EscAnotherFolderOrANewFolderClearTheFilter) {
    QStringList told;
    View().SetFilterChangedHandler([&](const QString& text) { told.append(text); });
    // Text without wildcards matches anywhere in a name and ignores case: "s" finds the last
    // letter of Maps and the first of Sounds, but nothing in a.txt or b.tga.
    View().SetFilter(QStringLiteral("s"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Sounds")}));
    QTest::keyClick(&View().ActiveItemView(), Qt::Key_Escape);
    EXPECT_EQ(View().FilterText(), QString());
    EXPECT_EQ(Names().size(), 4);

    View().SetFilter(QStringLiteral("maps"));
    View().RunCommand(res::ID_ITEM_OPEN); // nothing selected: nothing opens
    SelectRows({"Maps"});
    View().RunCommand(res::ID_ITEM_OPEN);
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Maps\\"));
    EXPECT_EQ(View().FilterText(), QString());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("m1.map")});

    // The new folder is named at once, so it must be in sight.
    View().SetFilter(QStringLiteral("m1"));
    View().RunCommand(res::ID_EDIT_NEW_FOLDER);
    EXPECT_EQ(View().FilterText(), QString());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("New Folder"), QStringLiteral("m1.map")}));
    // The handler hears of the three times the view cleared the filter itself: by Esc, by opening
    // Maps and by the new folder. The SetFilter calls made by the test are not reported back.
    EXPECT_EQ(told, (QStringList{QString(), QString(), QString()}));
}

TEST_F(ListViewTest, AddedFilesAppearOnlyInTheirFolderAtTheirSortedPlace) {
    View().SortByColumn(kColumnName); // descending
    AddFile(QStringLiteral("\\0first.txt"), 5);
    // Putting the file into the archive and telling the view are separate steps; the row is the
    // view's answer to the notification.
    NotifyFileAdded(QStringLiteral("\\0first.txt"));
    AddFile(QStringLiteral("\\Maps\\m2.map"), 5);
    NotifyFileAdded(QStringLiteral("\\Maps\\m2.map"));
    // Neither file in or below Maps adds a row here, because Maps already has one.
    AddFile(QStringLiteral("\\Maps\\Deep\\x.map"), 5);
    NotifyFileAdded(QStringLiteral("\\Maps\\Deep\\x.map"));

    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.tga"), QStringLiteral("a.txt"),
                                    QStringLiteral("0first.txt"), QStringLiteral("Sounds"),
                                    QStringLiteral("Maps")}));
    EXPECT_EQ(View().SortColumn(), kColumnName);
    EXPECT_TRUE(View().Header().isSortIndicatorShown());
    EXPECT_EQ(View().Model().ShadedColumn(), kColumnName);
    // The arrival of 0first.txt selected its row. The two later files have no row of their own
    // here and leave that selection as it was.
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 0 Folders selected"));

    // An imported folder tells only of its files: its row comes with the
    // first, once.
    for (const char* path :
         {"\\Dropped\\one.txt", "\\Dropped\\Deeper\\two.txt", "\\dropped\\three.txt"}) {
        AddFile(QString::fromUtf8(path), 5);
        NotifyFileAdded(QString::fromUtf8(path));
    }
    // Five rows were there before, and Dropped comes last in the descending order. A list of
    // exactly one name from row 5 on shows that "Dropped" and "dropped" were taken as one folder.
    EXPECT_EQ(Names().mid(5), QStringList{QStringLiteral("Dropped")});
    EXPECT_EQ(View().Model().Row(5).kind, ListRow::Folder);

    m_doc.NavigateTo(QStringLiteral("/maps"));
    // The names ascend again although the folder before was sorted descending: the direction is
    // not carried into another folder.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Deep"), QStringLiteral("m1.map"),
                                    QStringLiteral("m2.map")}));
    EXPECT_EQ(View().SortColumn(), kColumnName);
}

TEST_F(ListViewTest, AddedFolderAppears) {
    View();
    AddFolder(QStringLiteral("\\New Folder"));
    Notify(WM_DOC_FOLDERADDED, QStringLiteral("\\New Folder"));
    // This folder lies inside Maps, so it must not appear among the rows of the root.
    Notify(WM_DOC_FOLDERADDED, QStringLiteral("\\Maps\\Other"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("New Folder"),
                                    QStringLiteral("Sounds"), QStringLiteral("a.txt"),
                                    QStringLiteral("b.tga")}));
    EXPECT_EQ(View().Model().Row(1).kind, ListRow::Folder);
}

TEST_F(ListViewTest, RemovedItemsLeaveTheirRows) {
    View();
    SelectRows({"a.txt"});
    RemoveFile(QStringLiteral("\\a.txt"));
    // Paths match without regard to case, so \A.TXT takes a.txt away.
    Notify(WM_DOC_FILEREMOVED, QStringLiteral("\\A.TXT"));
    // From the tree a folder path comes with its trailing backslash.
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\Sounds\\"));
    // A file of another folder and a file row's name given as a folder.
    Notify(WM_DOC_FILEREMOVED, QStringLiteral("\\Maps\\b.tga"));
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\b.tga"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("b.tga")}));
    // The selected row went with a.txt, so the text counts the folder again and no longer says
    // "selected".
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 1 Folders"));
}

TEST_F(ListViewTest, OneBatchIsAppliedInTheOrderOfItsChanges) {
    View();
    const auto path = [](const char16_t* text) { return ItemPath(ToQString(text)); };
    // Followed in order, a.txt goes and returns with size 7, New comes and goes under another
    // spelling, b.tga is marked, unmarked and marked again, and the two copies together bring one
    // folder, Data. Applying the events in another order, or merging them by path alone, would
    // give different rows.
    const DocEvents batch = {
        doc::FileRemoved{path(u"\\a.txt")},
        doc::FileAdded{path(u"\\a.txt"), 0, 7, 0}, // back, in its place
        doc::FolderAdded{path(u"\\New")},
        doc::FileCut{path(u"\\b.tga"), true},
        doc::FolderRemoved{path(u"\\new\\")},
        doc::FileCut{path(u"\\b.tga"), false},
        doc::FileCut{path(u"\\B.TGA"), true},
        doc::ItemCopied{path(u"\\b.tga"), path(u"\\Data\\x.tga")},
        doc::ItemCopied{path(u"\\b.tga"), path(u"\\data\\y.tga")}, // its folder once
        doc::FileRemoved{path(u"\\Maps\\m1.map")},                 // not shown here
        doc::FileAdded{path(u"\\Maps\\m2.map"), 0, 1, 0},
    };
    View().OnDocumentEvents(batch);
    EXPECT_EQ(Names(),
              (QStringList{QStringLiteral("Data"), QStringLiteral("Maps"), QStringLiteral("Sounds"),
                           QStringLiteral("a.txt"), QStringLiteral("b.tga")}));
    // The archive still holds a.txt with 100 bytes. The 7 can only come from the event, so the row
    // takes its size from there.
    EXPECT_EQ(View().Model().Row(3).uncompressedSize, 7u);
    // The last of the three marks counts, and \B.TGA is the same file as \b.tga.
    EXPECT_TRUE(View().Model().Row(4).cut);
    // What came back or new is the selection.
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("1 Files, 1 Folders selected"));
}

// The enable rules read a summary of the selection kept between idle ticks:
// it must follow every change of the selection and of the rows.
TEST_F(ListViewTest, CommandStatesFollowTheSelectionAndItsRowsBetweenQueries) {
    View();
    // Relies on the ten level commands having consecutive ids: ID_COMPRESSION_STORE + 6 stands for
    // level 6. It gives the first checked level, or nothing when none is checked; value() throws
    // if the view does not answer one of them.
    const auto checkedLevel = [this]() -> std::optional<int> {
        for (int level = 0; level <= 9; ++level) {
            if (View().QueryCommand(res::ID_COMPRESSION_STORE + level).value().checked == true)
                return level;
        }
        return std::nullopt;
    };
    SelectRows({"a.txt", "b.tga"});
    EXPECT_EQ(checkedLevel(), std::nullopt);
    EXPECT_FALSE(Enabled(res::ID_EDIT_RENAME));
    SelectRows({"b.tga"});
    EXPECT_EQ(checkedLevel(), 6);
    EXPECT_TRUE(Enabled(res::ID_EDIT_RENAME));
    EXPECT_EQ(m_panes.texts[1], FormatSizeCompact(2000));

    // The selection itself does not change here, only the data of the selected row. A summary
    // refreshed on selection changes alone would still give level 6 and 2000 bytes.
    const DocEvents changed = {doc::FileChanged{{ItemPath(QStringLiteral("\\b.tga")), 0, 3000, 3}}};
    View().OnDocumentEvents(changed);
    EXPECT_EQ(checkedLevel(), 3);
    EXPECT_EQ(m_panes.texts[1], FormatSizeCompact(3000));

    // The selected row goes: nothing is selected any more.
    const DocEvents removed = {doc::FileRemoved{ItemPath(QStringLiteral("\\b.tga"))}};
    View().OnDocumentEvents(removed);
    EXPECT_FALSE(Enabled(res::ID_EDIT_RENAME));
    EXPECT_EQ(checkedLevel(), std::nullopt);
}

TEST_F(ListViewTest, RenamesChangeTheNameOrTakeTheRowAway) {
    View();
    // Read before the rename, because afterwards no row is called b.tga.
    const std::uint32_t type = View().Model().Row(RowOf(QStringLiteral("b.tga"))).type;
    Notify(WM_DOC_FILERENAMED, QStringLiteral("\\b.tga"), QStringLiteral("\\c.txt"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Sounds"),
                                    QStringLiteral("a.txt"), QStringLiteral("c.txt")}));
    // The type stays what it was.
    EXPECT_EQ(View().Model().Row(3).type, type);
    // Find ignores case, and c.txt is row 3 after Maps, Sounds and a.txt.
    EXPECT_EQ(View().Model().Find(ListRow::File, QStringLiteral("C.TXT")), 3);

    Notify(WM_DOC_FOLDERRENAMED, QStringLiteral("\\Sounds"), QStringLiteral("\\Music"));
    EXPECT_EQ(View().Model().Row(1).name, QStringLiteral("Music"));
    // The new paths lie in Maps, so for the folder shown these renames are removals.
    Notify(WM_DOC_FILERENAMED, QStringLiteral("\\a.txt"), QStringLiteral("\\Maps\\a.txt"));
    Notify(WM_DOC_FOLDERRENAMED, QStringLiteral("\\Music"), QStringLiteral("\\Maps\\Music"));
    // Not a row here: nothing happens.
    Notify(WM_DOC_FILERENAMED, QStringLiteral("\\Maps\\m1.map"), QStringLiteral("\\m1.map"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Maps"), QStringLiteral("c.txt")}));
}

TEST_F(ListViewTest, CopiedFilesShowTheirArchiveSizesOrTheirTopFolder) {
    View();
    // The copy has to exist in the archive before the view is told: the notification carries two
    // paths and no sizes, so 2000 and level 6 must be looked up.
    ASSERT_GE(m_doc.GetArchive()->CopyFile(u"\\b.tga", u"\\Copy of b.tga"), 0);
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\b.tga"), QStringLiteral("\\Copy of b.tga"));
    // The copy is row 4, below b.tga, because the sort ignores case; by character code the capital
    // C would come before a.txt.
    const ListRow& copy = View().Model().Row(4);
    EXPECT_EQ(copy.name, QStringLiteral("Copy of b.tga"));
    EXPECT_EQ(copy.uncompressedSize, 2000u);
    EXPECT_EQ(copy.level, 6);
    EXPECT_EQ(View().SortColumn(), kColumnName);

    // Deeper below: the first folder of the way, once.
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\a.txt"), QStringLiteral("\\Data\\Sub\\a.txt"));
    // Data already has a row from the copy before, and "data" is the same folder, so no second row
    // appears.
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\b.tga"), QStringLiteral("\\data\\b.tga"));
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\a.txt"), QStringLiteral("\\Maps\\Sub\\a.txt"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Data"), QStringLiteral("Maps"),
                                    QStringLiteral("Sounds"), QStringLiteral("a.txt"),
                                    QStringLiteral("b.tga"), QStringLiteral("Copy of b.tga")}));
    EXPECT_EQ(View().Model().Row(0).kind, ListRow::Folder);
    // A copy the archive does not know shows zeros.
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\a.txt"), QStringLiteral("\\ghost.txt"));
    // Row 6 is ghost.txt, last by name after the six rows above.
    EXPECT_EQ(View().Model().Row(6).uncompressedSize, 0u);
}

// The order a batch of new items leaves under each sort: the items go to
// their places, folders before files as the list shows them, and become the
// selection with the lowest of them current.
struct ArrivalCase {
    // Doubles as the name of the generated test, so it must be unique among the cases and use
    // letters, digits or underscores only.
    const char* title;
    int column;
    bool ascending;
    // The expected names from top to bottom once the batch is applied, old rows included.
    std::vector<const char*> order;
    const char* current;
};

// GoogleTest finds this by its name and parameter type and uses it in messages; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const ArrivalCase& arrival, std::ostream* out) {
    *out << arrival.title;
}

QStringList Strings(const std::vector<const char*>& texts) {
    QStringList strings;
    for (const char* text : texts)
        strings.append(QString::fromUtf8(text));
    return strings;
}

// Used with TEST_P and TEST_F alike. A TEST_F has no parameter, so GetParam() must stay out of the
// helpers here.
class ListArrivalTest : public ListViewTest, public ::testing::WithParamInterface<ArrivalCase> {
protected:
    // Clicks until the wanted sort is reached. From the initial name ascending, name descending
    // takes one click and size descending two: the first changes the column, the second the
    // direction. The third pass is then there to notice success; getting past it means the column
    // cannot be sorted that way. FAIL ends only this helper.
    void SortAs(int column, bool ascending) {
        for (int click = 0; click < 3; ++click) {
            if (View().SortColumn() == column && View().SortAscending() == ascending)
                return;
            View().SortByColumn(column);
        }
        FAIL() << "no sort by column " << column;
    }

    QStringList SelectedNames() {
        QStringList names;
        for (const QModelIndex& index : View().Selection().selectedRows())
            names.append(View().Model().Row(index.row()).name);
        // Sorted by character code, so the result does not depend on the row order of the case:
        // digits, then capitals, then small letters, as in 0.txt, Music, c.bin.
        names.sort();
        return names;
    }

    QString CurrentName() {
        const QModelIndex current = View().Selection().currentIndex();
        return current.isValid() ? View().Model().Row(current.row()).name : QString();
    }

    // The sort column is kept in the view, shown in the header and shaded in the model; an
    // insertion must leave the three in agreement.
    void ExpectSortKept(int column, bool ascending) {
        EXPECT_EQ(View().SortColumn(), column);
        EXPECT_EQ(View().SortAscending(), ascending);
        EXPECT_TRUE(View().Header().isSortIndicatorShown());
        EXPECT_EQ(View().Model().ShadedColumn(), column);
    }
};

TEST_P(ListArrivalTest, ABatchOfNewItemsGoesToItsSortedPlacesAndIsSelected) {
    const ArrivalCase& arrival = GetParam();
    SortAs(arrival.column, arrival.ascending);
    // A selection from before the batch must give way: b.tga is not among the names expected
    // afterwards.
    SelectRows({"b.tga"});
    DocEvents batch;
    // The sizes are picked around those present: 50 falls below the 100 of a.txt, and 3000 above
    // the 2000 of b.tga, so the new files go to opposite ends in a size sort.
    batch.push_back(doc::FileAdded{ItemPath(QStringLiteral("\\c.bin")), 50, 50, 0});
    batch.push_back(doc::FolderAdded{ItemPath(QStringLiteral("\\Music"))});
    batch.push_back(doc::FileAdded{ItemPath(QStringLiteral("\\0.txt")), 3000, 3000, 0});
    // This file belongs to Maps, which already has a row, so it adds none and does not select Maps
    // either.
    batch.push_back(doc::FileAdded{ItemPath(QStringLiteral("\\Maps\\deep.txt")), 1, 1, 0});
    View().OnDocumentEvents(batch);

    EXPECT_EQ(Names(), Strings(arrival.order));
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("Music"),
                                            QStringLiteral("c.bin")}));
    EXPECT_EQ(CurrentName(), QString::fromUtf8(arrival.current));
    ExpectSortKept(arrival.column, arrival.ascending);
}

// For name descending, the new rows are c.bin at 0, 0.txt at 3 and Music at 5, so Music is
// current. In size descending the files stand above the folders, yet the folders keep the order
// Maps, Sounds, Music, since rows with equal keys are not reversed.
INSTANTIATE_TEST_SUITE_P(
    Sorts, ListArrivalTest,
    ::testing::Values(ArrivalCase{"NameAscending",
                                  kColumnName,
                                  true,
                                  {"Maps", "Music", "Sounds", "0.txt", "a.txt", "b.tga", "c.bin"},
                                  "c.bin"},
                      ArrivalCase{"NameDescending",
                                  kColumnName,
                                  false,
                                  {"c.bin", "b.tga", "a.txt", "0.txt", "Sounds", "Music", "Maps"},
                                  "Music"},
                      // Folders have no size: the new one follows those already there.
                      ArrivalCase{"SizeAscending",
                                  kColumnUncompressed,
                                  true,
                                  {"Maps", "Sounds", "Music", "c.bin", "a.txt", "b.tga", "0.txt"},
                                  "0.txt"},
                      ArrivalCase{"SizeDescending",
                                  kColumnUncompressed,
                                  false,
                                  {"0.txt", "b.tga", "a.txt", "c.bin", "Maps", "Sounds", "Music"},
                                  "Music"}),
    [](const ::testing::TestParamInfo<ArrivalCase>& test) { return test.param.title; });

TEST_F(ListArrivalTest, UndoneDeletionsComeBackInPlaceAndSelected) {
    SortAs(kColumnName, false);
    // The first list names files, the second folders; Maps goes together with its content.
    ASSERT_TRUE(m_doc.DeleteItems({QStringLiteral("\\a.txt")}, {QStringLiteral("\\Maps")}));
    // Makes sure the rows really left, so that finding them after the undo means they came back.
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("b.tga"), QStringLiteral("Sounds")}));
    ASSERT_TRUE(m_doc.Undo());

    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.tga"), QStringLiteral("a.txt"),
                                    QStringLiteral("Sounds"), QStringLiteral("Maps")}));
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("Maps"), QStringLiteral("a.txt")}));
    // Of the two restored rows, a.txt is at 1 and Maps at 3; the lower one becomes current.
    EXPECT_EQ(CurrentName(), QStringLiteral("Maps"));
    ExpectSortKept(kColumnName, false);
}

TEST_F(ListViewTest, CutMarksFollowTheDocument) {
    View();
    // The mark on m1.map has no row in this folder; Maps shows as cut because it is marked itself,
    // with or without a trailing backslash in its path.
    m_doc.MarkCut({QStringLiteral("\\a.txt"), QStringLiteral("\\Maps\\m1.map")},
                  {QStringLiteral("\\Maps\\")});
    const auto cut = [&](const char* name) {
        return View()
            .Model()
            .data(View().Model().index(RowOf(QString::fromUtf8(name)), 0), kCutRole)
            .toBool();
    };
    EXPECT_TRUE(cut("a.txt"));
    EXPECT_TRUE(cut("Maps"));
    EXPECT_FALSE(cut("b.tga"));
    // A refresh takes the marks from the document.
    View().RunCommand(res::ID_VIEW_REFRESH);
    EXPECT_TRUE(cut("a.txt"));
    EXPECT_TRUE(cut("Maps"));
    m_doc.ClearCut({QStringLiteral("\\a.txt")}, {QStringLiteral("\\Maps\\")});
    EXPECT_FALSE(cut("a.txt"));
    EXPECT_FALSE(cut("Maps"));
}

TEST_F(ListViewTest, ReloadAfterSaveKeepsTheSortAndShowsStoredSizes) {
    View().SortByColumn(kColumnUncompressed);
    View().SortByColumn(kColumnUncompressed); // descending: b.tga, a.txt, then the folders
    const QString path = m_scratch.filePath(QStringLiteral("saved.Arch00"));
    ASSERT_TRUE(m_doc.SaveDocumentFile(path));
    EXPECT_EQ(View().SortColumn(), kColumnUncompressed);
    EXPECT_FALSE(View().SortAscending());
    EXPECT_EQ(Names().front(), QStringLiteral("b.tga"));
    // Row 0 is still b.tga. Once the archive is written its stored size is known, and the column
    // has to show it instead of a question mark.
    EXPECT_GT(View().Model().Row(0).storedSize, 0u);
    EXPECT_NE(
        View().Model().data(View().Model().index(0, kColumnCompressed), Qt::DisplayRole).toString(),
        QStringLiteral("?"));
}

TEST_F(ListViewTest, OpenIsOfferedForOneFolderOrForFilesOnly) {
    // Each rows list refers to an array that lives as long as `cases`, because the elements are
    // initialized in place. A Case kept beyond that array would refer to nothing.
    struct Case {
        std::initializer_list<const char*> rows;
        bool enabled;
    };
    const Case cases[] = {
        {{}, false},
        {{"Maps"}, true},
        {{"Maps", "Sounds"}, false},
        {{"Maps", "a.txt"}, false},
        {{"a.txt", "b.tga"}, true},
    };
    for (const Case& c : cases) {
        SelectRows(c.rows);
        EXPECT_EQ(Enabled(res::ID_ITEM_OPEN), c.enabled) << c.rows.size() << " rows";
    }
    // The last case left the two files selected, so the folder has to be selected anew before the
    // command runs.
    SelectRows({"Maps"});
    View().RunCommand(res::ID_ITEM_OPEN);
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Maps\\"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("m1.map")});
}

TEST_F(ListViewTest, CommandStatesFollowTheFolderAndTheHistory) {
    EXPECT_FALSE(Enabled(res::ID_GO_UP));
    EXPECT_FALSE(Enabled(res::ID_GO_BACK));
    EXPECT_TRUE(Enabled(res::ID_EDIT_SELECT_ALL));
    // Saving is not the view's business: it gives no answer at all, which differs from answering
    // "disabled".
    EXPECT_FALSE(View().QueryCommand(res::ID_FILE_SAVE_ARCHIVE).has_value());

    m_doc.NavigateTo(QStringLiteral("\\Sounds"));
    EXPECT_TRUE(Enabled(res::ID_GO_UP));
    EXPECT_TRUE(Enabled(res::ID_GO_BACK));
    EXPECT_FALSE(Enabled(res::ID_EDIT_SELECT_ALL)); // an empty folder
    // An empty folder has no sort column, although the root was sorted by name.
    EXPECT_EQ(View().SortColumn(), kNoSortColumn);
    View().RunCommand(res::ID_GO_BACK);
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    // Going back is what makes Forward available.
    EXPECT_TRUE(Enabled(res::ID_GO_FORWARD));
    View().RunCommand(res::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(m_panes.texts[0], QStringLiteral("2 Files, 2 Folders selected"));
}

TEST_F(ListViewTest, ActivatingAFolderRowOpensItAndTheMouseGoesBack) {
    QAbstractItemView& items = View().ActiveItemView();
    // Emitting the signal avoids the platform's choice between single and double click. The index
    // lies in the type column on purpose: opening must depend on the row, not on the column hit.
    emit items.activated(View().Model().index(RowOf(QStringLiteral("Maps")), kColumnType));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Maps\\"));
    // The press alone navigates; no release is sent.
    QTest::mousePress(items.viewport(), Qt::BackButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    QTest::mousePress(items.viewport(), Qt::ForwardButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Maps\\"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("m1.map")});
}

// Runs `look` on the context menu as soon as it is open.
void WhenMenuOpens(std::function<void(QMenu&)> look) {
    // The menu runs its own event loop and blocks the code that opened it, so this must be called
    // before the request: the timer fires inside that loop. `look` has to close the menu or
    // trigger an entry, otherwise the request does not return. With no menu open, `look` is not
    // called.
    QTimer::singleShot(0, [look = std::move(look)] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            look(*menu);
    });
}

// The text must match exactly, including the ampersand of the shortcut letter. Submenus are not
// searched; pass the submenu itself for that. Gives null when there is no such entry.
QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST_F(ListViewTest, ContextMenusShowTheCommandStatesAndRunTheChoice) {
    View().resize(600, 300);
    View().show();
    QAbstractItemView& items = View().ActiveItemView();
    const QModelIndex maps = View().Model().index(RowOf(QStringLiteral("Maps")), 0);
    // Making the row current also selects it, which is what enables Cut in the menu.
    items.setCurrentIndex(maps);
    const QPoint onRow = items.visualRect(maps).center();

    bool openIsDefault = false;
    bool cutEnabled = false;
    WhenMenuOpens([&](QMenu& menu) {
        QAction* open = Entry(menu, QStringLiteral("&Open"));
        ASSERT_NE(open, nullptr);
        openIsDefault = menu.defaultAction() == open;
        cutEnabled = Entry(menu, QStringLiteral("Cu&t"))->isEnabled();
        // Return triggers the active entry and closes the menu, which lets the request below come
        // back.
        menu.setActiveAction(open);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // Returns after the menu has closed, so the flags and the new folder can be checked right
    // away.
    emit items.customContextMenuRequested(onRow);
    EXPECT_TRUE(openIsDefault);
    EXPECT_TRUE(cutEnabled); // a row is selected
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Maps\\"));

    bool nameChecked = false;
    WhenMenuOpens([&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->menu() && action->text() == QStringLiteral("Arrange &Icons By"))
                nameChecked = Entry(*action->menu(), QStringLiteral("&Name"))->isChecked();
        }
        menu.close();
    });
    // Maps shows a single row at the top, so this point hits empty space and brings the menu of
    // the folder, with its Arrange entry.
    emit items.customContextMenuRequested(QPoint(500, 250));
    EXPECT_TRUE(nameChecked);
}

TEST_F(ListViewTest, WithoutADocumentNothingIsShownOrEnabled) {
    // A view of its own, since the fixture's view is always given the document.
    CArchiveListView view(nullptr, m_settings);
    view.SetStatusPanes(&m_panes);
    EXPECT_EQ(view.Model().rowCount(), 0);
    for (const int command : {res::ID_ITEM_OPEN, res::ID_VIEW_REFRESH, res::ID_GO_UP,
                              res::ID_GO_BACK, res::ID_EDIT_SELECT_ALL, res::ID_ARRANGE_BY_NAME})
        EXPECT_FALSE(view.QueryCommand(command).value_or(CommandState{true, {}}).enabled)
            << command;
    const DocEvent added = doc::FolderAdded{ItemPath(QStringLiteral("\\X"))};
    // One event is passed as a batch of length 1. Without a document there is no folder to match,
    // so no row may appear.
    view.OnDocumentEvents({&added, 1});
    EXPECT_EQ(view.Model().rowCount(), 0);
    EXPECT_EQ(m_panes.texts[0], QString());
}

} // namespace
} // namespace boxmoor::test
