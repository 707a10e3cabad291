/*
 * Drives the main frame through its public surface: commands fired as actions, synthetic key,
 * mouse and drop events, and the settings store it shares with the test. Each fixture test builds
 * its own frame over one document and one store, so a value written before a frame is made shapes
 * that frame, and a later frame or a direct read shows what an earlier one left behind. Command
 * states are refreshed by UpdateCommands, which has to run before an action's enabled state, check
 * mark or text is read. Menus opened here run an event loop of their own, so a timer queued
 * beforehand reads and closes them.
 */
#include "app/gui/MainFrame.h"

#include "WindowTestSupport.h"
#include "app/AppDocumentServices.h"
#include "app/gui/CommandActions.h"
#include "app/gui/DocumentFlow.h"
#include "app/gui/RecentFileList.h"
#include "app/gui/ViewModes.h"
#include "controls/SimpleSplitter.h"
#include "document/BoxmoorDoc.h"
#include "engine/IArchiveFile.h"
#include "platform/Settings.h"
#include "progress/gui/ProgressDlg.h"
#include "resources/Commands.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace boxmoor {
namespace {

using namespace res;

// Answers no command at all, so whatever the frame tests see enabled or run comes from the frame
// and its views, not from an application object.
class NoApplicationCommands : public ICommandTarget {
public:
    std::optional<CommandState> QueryCommand(int) override { return std::nullopt; }
    void RunCommand(int) override {}
};

// Holds what a frame refers to but does not own. The frames are locals of the tests, so they are
// gone before the document, the flow and the store are destroyed.
class MainFrameTest : public testing_support::WindowTest {
protected:
    // The store lives as long as the test, not as long as a frame, so two frames made one after
    // the other see the same values.
    void SetUp() override { m_settings = std::make_unique<SettingsStore>(SettingsPath()); }

    // Writes the view mode before the frame exists, because the list takes its first mode from the
    // store. Each call overwrites the stored mode, so a test that makes a second frame does not
    // find the mode the first one left.
    std::unique_ptr<CMainFrame> MakeFrame(ListMode mode = ListMode::Icon, bool tiles = true) {
        m_settings->Write(settings::ListView, u"ViewMode", static_cast<int>(mode));
        return std::make_unique<CMainFrame>(m_document, m_flow, *m_settings, m_application,
                                            CArchiveListView::Options{tiles});
    }

    // The mode the list stored last.
    int StoredMode() const { return m_settings->Read(settings::ListView, u"ViewMode").toInt(); }

    // Refreshes the states first, since QAction::trigger does nothing on a disabled action and a
    // stale state would swallow the command. The assertion ends only this helper; the calling test
    // goes on.
    void Press(CMainFrame& frame, int command) {
        frame.UpdateCommands();
        QAction* action = frame.Actions().Action(command);
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
    }

    // Has no null check, unlike Press: the command must have an action in the frame.
    bool Enabled(CMainFrame& frame, int command) {
        frame.UpdateCommands();
        return frame.Actions().Action(command)->isEnabled();
    }

    // The order of these members matters: the flow is built from the document and the recent list,
    // so both must be declared ahead of it, and they are then destroyed after it.
    CBoxmoorDoc m_document{AppDocumentServices()};
    RecentFileList m_recent;
    DocumentFlow m_flow{m_document, m_recent};
    NoApplicationCommands m_application;
    std::unique_ptr<SettingsStore> m_settings;
};

// Four presses from Icon visit every mode of the cycle and end where they began. The stored
// numbers are those of the modes left behind: 0 for Icon, 3 for List, 1 for Details and 4 for
// Tile.
TEST_F(MainFrameTest, ViewButtonCyclesIconsListDetailsTilesIcons) {
    const auto frame = MakeFrame(ListMode::Icon, true);
    std::vector<ListMode> seen;
    std::vector<int> storedBefore;
    for (int i = 0; i < 4; ++i) {
        Press(*frame, ID_VIEW_CYCLE);
        seen.push_back(frame->ListView().ViewMode());
        // The list keeps the mode it had before each change.
        storedBefore.push_back(StoredMode());
    }
    // The view runs one step ahead of the store: after the first press it shows List while the
    // store still says 0, after the second it shows Details while the store says 3.
    EXPECT_EQ(seen, (std::vector<ListMode>{ListMode::List, ListMode::Details, ListMode::Tile,
                                           ListMode::Icon}));
    EXPECT_EQ(storedBefore, (std::vector<int>{0, 3, 1, 4}));
}

// With the tiles option off, the cycle has to skip the mode whose command is disabled, so Details
// leads straight to Icon.
TEST_F(MainFrameTest, WithoutTilesDetailsGoesBackToIconsAndTilesIsDisabled) {
    const auto frame = MakeFrame(ListMode::Details, false);
    EXPECT_FALSE(Enabled(*frame, ID_VIEW_TILES));
    Press(*frame, ID_VIEW_CYCLE);
    EXPECT_EQ(frame->ListView().ViewMode(), ListMode::Icon);
}

// Small icons have no face or place of their own in the cycle: they share the list image and move
// on to List.
TEST(ViewModes, SmallIconsGoToListAndFacesFollowTheMode) {
    EXPECT_EQ(NextViewMode(ListMode::SmallIcon, true), ListMode::List);
    EXPECT_EQ(ViewButtonImage(ListMode::Icon), kImageViewIcons);
    EXPECT_EQ(ViewButtonImage(ListMode::Details), kImageViewDetails);
    EXPECT_EQ(ViewButtonImage(ListMode::SmallIcon), kImageViewList);
    EXPECT_EQ(ViewButtonImage(ListMode::List), kImageViewList);
    EXPECT_EQ(ViewButtonImage(ListMode::Tile), kImageViewTiles);
}

TEST_F(MainFrameTest, ModeCommandsMarkTheCurrentMode) {
    const auto frame = MakeFrame(ListMode::Icon, true);
    Press(*frame, ID_VIEW_DETAILS);
    EXPECT_EQ(frame->ListView().ViewMode(), ListMode::Details);
    // The store still holds 0, Icon, though the list already shows Details, because a change
    // stores the mode being left.
    EXPECT_EQ(StoredMode(), 0);
    // Press refreshes the states before it triggers, so the check marks are out of date until this
    // second refresh.
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Actions().Action(ID_VIEW_DETAILS)->isChecked());
    EXPECT_FALSE(frame->Actions().Action(ID_VIEW_ICONS)->isChecked());
    EXPECT_FALSE(frame->Actions().Action(ID_VIEW_TILES)->isChecked());
}

TEST_F(MainFrameTest, ArrangeCommandsReachTheList) {
    const auto frame = MakeFrame();
    EXPECT_TRUE(Enabled(*frame, ID_ARRANGE_BY_RATIO));
    Press(*frame, ID_ARRANGE_BY_RATIO);
    // Sorting by ratio means column 4 of the list, counted as the list's own SortColumn does.
    EXPECT_EQ(frame->ListView().SortColumn(), 4);
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Actions().Action(ID_ARRANGE_BY_RATIO)->isChecked());
}

TEST_F(MainFrameTest, TheListWritesItsTotalsIntoTheStatusPanes) {
    const auto frame = MakeFrame();
    // Fills the totals without waiting for idle time, so the panes can be compared at once.
    frame->ListView().Refresh(false);
    for (int pane = 0; pane < kStatusPaneCount; ++pane)
        EXPECT_EQ(frame->PaneText(pane), frame->ListView().StatusText(pane)) << pane;
    // Two empty strings would also pass the comparison above; this makes sure there was a text to
    // compare.
    EXPECT_FALSE(frame->PaneText(0).isEmpty());
}

// What assistive technology reads: every control of the frame, and every
// pane that informs, has a name. Inside the item views the rows and header
// cells are named by their data, which an empty archive lacks.
void CollectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed,
                    QStringList& named) {
    // Only nodes with one of these roles are judged. A control with another role is walked through
    // but never reported, so a new kind of control needs its role added here.
    static const QList<QAccessible::Role> kControls = {
        QAccessible::Tree,           QAccessible::List,       QAccessible::Table,
        QAccessible::EditableText,   QAccessible::PushButton, QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::ToolBar,    QAccessible::StaticText,
        QAccessible::StatusBar,      QAccessible::CheckBox,   QAccessible::MenuBar};
    const QString name = node->text(QAccessible::Name);
    // Builds a path of class names so that a failure tells where the control sits. Some accessible
    // nodes have no QObject behind them, and those show as a question mark.
    const QString where =
        path + u'/' +
        QString::fromLatin1(node->object() ? node->object()->metaObject()->className() : "?");
    // Invisible controls are skipped, which is why the caller must show the frame first. A name
    // that is blank, or holds a tab, counts as unnamed.
    if (kControls.contains(node->role()) && !node->state().invisible) {
        // A key hint after a tab belongs in menus, not in what is read out.
        (name.trimmed().isEmpty() || name.contains(u'\t') ? unnamed : named) << where + u' ' + name;
    }
    // Item views are judged themselves but not entered, so their rows, cells and headers never
    // reach either list.
    const QAccessible::Role role = node->role();
    if (role == QAccessible::Tree || role == QAccessible::List || role == QAccessible::Table)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        // QAccessibleInterface::child may return null, so each child is tested before the walk
        // goes down.
        if (QAccessibleInterface* child = node->child(i))
            CollectUnnamed(child, where, unnamed, named);
    }
}

// Gives an empty string both for an object without an accessible interface and for one without a
// name; comparing with the expected name fails in either case.
QString AccessibleName(QObject* object) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    return node ? node->text(QAccessible::Name) : QString();
}

TEST_F(MainFrameTest, EveryControlAndPaneHasAnAccessibleName) {
    // Details and Icon use different item views, and the walk passes over the hidden one, so one
    // mode alone would leave a view unchecked.
    for (const ListMode mode : {ListMode::Details, ListMode::Icon}) {
        const auto frame = MakeFrame(mode);
        frame->show();
        frame->ListView().Refresh(false);
        QStringList unnamed;
        QStringList named;
        CollectUnnamed(QAccessible::queryAccessibleInterface(frame.get()), {}, unnamed, named);
        // The joined paths appear in the failure message, one unnamed control to a line.
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        // The walk reached the tree, the list, the filter and the tool bar.
        EXPECT_GE(named.size(), 8) << named.join(u'\n').toStdString();
    }
}

TEST_F(MainFrameTest, NamesSayWhatEachPartIsAndPanesKeepTheirValues) {
    const auto frame = MakeFrame(ListMode::Details);
    frame->show();
    frame->ListView().Refresh(false);
    EXPECT_EQ(AccessibleName(&frame->TreeView()).toStdString(), "Folders");
    const auto* filter = frame->findChild<QLineEdit*>(QStringLiteral("filter"));
    ASSERT_NE(filter, nullptr);
    // The cast is needed only because AccessibleName takes a plain QObject pointer; nothing is
    // changed through it.
    EXPECT_EQ(AccessibleName(const_cast<QLineEdit*>(filter)).toStdString(), "Filter");
    // The clear button is a tool button that the line edit holds as a child, so it is looked for
    // inside the filter and not in the frame.
    const QList<QToolButton*> clear = filter->findChildren<QToolButton*>();
    ASSERT_FALSE(clear.isEmpty());
    EXPECT_EQ(AccessibleName(clear.front()).toStdString(), "Clear filter");
    int views = 0;
    // QHeaderView is itself a QAbstractItemView, so the search also returns the headers. They are
    // skipped, or the count and the name check would take them for content views.
    for (QAbstractItemView* view : frame->ListView().findChildren<QAbstractItemView*>()) {
        if (qobject_cast<QHeaderView*>(view))
            continue;
        ++views;
        EXPECT_EQ(AccessibleName(view).toStdString(), "Contents");
    }
    EXPECT_EQ(views, 2); // details and icons

    // The entries stand in pane order, since the loop below uses the pane number as index. A new
    // status pane needs a new row here, or the loop would read past the end.
    const struct {
        QString object;
        QString name;
    } panes[] = {
        {QStringLiteral("pane.prompt"), QStringLiteral("Status")},
        {QStringLiteral("pane.%1").arg(ID_PANE_UNCOMPRESSED), QStringLiteral("Uncompressed size")},
        {QStringLiteral("pane.%1").arg(ID_PANE_COMPRESSED), QStringLiteral("Compressed size")}};
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        auto* label = frame->statusBar()->findChild<QLabel*>(panes[pane].object);
        ASSERT_NE(label, nullptr) << pane;
        // The same node is kept and read again after the text changes, which shows that the
        // description follows the label without a new query.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(label);
        EXPECT_EQ(node->text(QAccessible::Name), panes[pane].name);
        // The value itself reaches the reader too, and follows the pane.
        EXPECT_EQ(node->text(QAccessible::Description), frame->PaneText(pane));
        // A text the list did not write, so a description left over from the first check cannot
        // match it.
        frame->SetPaneText(pane, QStringLiteral("12 KB"));
        EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("12 KB"));
    }
}

TEST_F(MainFrameTest, TitleShowsTheDocumentAndItsModifiedMark) {
    // The static function gets the name and the flag directly, so the format is checked apart from
    // any document. The star goes inside the bracket, right after the name.
    EXPECT_EQ(CMainFrame::FrameTitle(QStringLiteral("game.Arch00"), false),
              QStringLiteral("Boxmoor [game.Arch00]"));
    EXPECT_EQ(CMainFrame::FrameTitle(QStringLiteral("game.Arch00"), true),
              QStringLiteral("Boxmoor [game.Arch00*]"));

    const auto frame = MakeFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Boxmoor [Untitled]"));
    m_document.SetModifiedFlag(true);
    // Runs the pending events so the frame has had its turn to follow the flag before the title is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Boxmoor [Untitled*]"));
    m_document.SetModifiedFlag(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Boxmoor [Untitled]"));
}

// Idle work copies the list's totals into the panes, which would wipe a progress text that a
// running operation shows. The same OnIdle call is made with and without a modal window, so only
// the window can explain the difference.
TEST_F(MainFrameTest, IdleTimeWaitsWhileAModalWindowIsUp) {
    const auto frame = MakeFrame();
    frame->show();
    frame->ListView().Refresh(false);
    // Differs from the list's own text, so an overwritten pane shows at once.
    frame->SetPaneText(0, QStringLiteral("a progress text"));
    QDialog modal(frame.get());
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    // The rest depends on Qt counting the dialog as the active modal window; without that, OnIdle
    // would simply write the totals.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    frame->OnIdle();
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("a progress text"));

    // Hiding the dialog ends its modality although the object still exists, so idle work has to
    // resume.
    modal.hide();
    frame->OnIdle();
    EXPECT_EQ(frame->PaneText(0), frame->ListView().StatusText(0));
}

TEST_F(MainFrameTest, SaveIsOfferedOnlyWithChangesWhileCtrlSAndSaveAsStayOn) {
    const auto frame = MakeFrame();
    // Two save commands with different rules: ID_FILE_SAVE_ARCHIVE follows the modified flag,
    // while ID_FILE_SAVE stays enabled on an unchanged document too.
    EXPECT_FALSE(Enabled(*frame, ID_FILE_SAVE_ARCHIVE));
    EXPECT_TRUE(Enabled(*frame, ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(*frame, ID_FILE_SAVE_ARCHIVE_AS));
    m_document.SetModifiedFlag(true);
    EXPECT_TRUE(Enabled(*frame, ID_FILE_SAVE_ARCHIVE));
    m_document.SetModifiedFlag(false);

    // The menu item and the button are the same action; Ctrl+S belongs to
    // the document's save command, not to it.
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("Standard"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(frame->Actions().Action(ID_FILE_SAVE_ARCHIVE)));
    // If both actions carried Ctrl+S, Qt would treat the key as ambiguous and trigger neither, so
    // only ID_FILE_SAVE may own it. The menu item shows the key as plain text after a tab.
    EXPECT_TRUE(frame->Actions().Action(ID_FILE_SAVE_ARCHIVE)->shortcuts().isEmpty());
    EXPECT_EQ(frame->Actions().Action(ID_FILE_SAVE)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+S")));
    // The menu names the key all the same.
    EXPECT_EQ(frame->Actions().Action(ID_FILE_SAVE_ARCHIVE)->text(),
              QStringLiteral("&Save\tCtrl+S"));
    // Alt+Enter shows the properties, as in the desktop's file managers.
    EXPECT_TRUE(frame->Actions()
                    .Action(ID_FILE_PROPERTIES)
                    ->shortcuts()
                    .contains(QKeySequence(Qt::ALT | Qt::Key_Return)));
}

TEST_F(MainFrameTest, EditingCommandsFollowTheListWithNothingSelected) {
    const auto frame = MakeFrame();
    // These three act on selected entries, so they must be off while the list has no selection.
    for (const int command : {ID_EDIT_RENAME, ID_EDIT_DELETE, ID_FILE_EXTRACT})
        EXPECT_FALSE(Enabled(*frame, command)) << command;
    // These two need no selection and stay on in an empty archive.
    for (const int command : {ID_EDIT_NEW_FOLDER, ID_FILE_PROPERTIES})
        EXPECT_TRUE(Enabled(*frame, command)) << command;
}

TEST_F(MainFrameTest, CtrlFTypesIntoTheFilterBoxWhichNarrowsTheListAndEscEmptiesIt) {
    // The folders go straight into the archive, not through the document, so they leave its
    // modified flag alone; the last line of the test relies on that.
    for (const char16_t* folder : {u"\\Alpha", u"\\Beta", u"\\Gamma"})
        ASSERT_GE(m_document.GetArchive()->CreateFolder(folder), 0);
    const auto frame = MakeFrame(ListMode::Details);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    // The focus starts in the list, so finding it in the box afterwards proves that the shortcut
    // moved it.
    frame->ListView().setFocus();
    QCoreApplication::processEvents();
    auto* box = frame->findChild<QLineEdit*>(QStringLiteral("filter"));
    ASSERT_NE(box, nullptr);

    // Sent to the frame rather than the box, so the key must travel through the window's
    // shortcuts.
    QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("xa"));
    // Keys the window's shortcuts also have stay in the box.
    QTest::keyClick(box, Qt::Key_Backspace);
    // By now Backspace has taken the "a" from "xa". Home puts the cursor before the "x" and Delete
    // removes it, so the box ends empty only if all three keys reached it.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QString());
    // Capitals on purpose: "MM" finds Gamma, so the filter ignores case. Alpha and Beta have no
    // double m, which leaves one row of three.
    QTest::keyClicks(box, QStringLiteral("MM"));
    EXPECT_EQ(frame->ListView().FilterText(), QStringLiteral("MM"));
    EXPECT_EQ(frame->ListView().Model().rowCount(), 1);
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("0 Files, 1 Folders (1 of 3 shown)"));
    // The folder is still the root, so Backspace in the box did not make the window change
    // folders.
    EXPECT_EQ(m_document.GetCurrentFolder(), QStringLiteral("\\"));

    // Escape does two things: it empties the box, which brings back all three rows, and it gives
    // up the focus.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(frame->ListView().Model().rowCount(), 3);
    EXPECT_FALSE(box->hasFocus());

    // Another folder empties the box with the filter.
    box->setText(QStringLiteral("be"));
    // The filter belongs to the folder it was typed in. Moving to Beta must clear the box as well,
    // or it would show a text that no longer filters anything.
    m_document.NavigateTo(QStringLiteral("\\Beta"));
    EXPECT_EQ(box->text(), QString());
    // Neither filtering nor moving between folders counts as a change to the archive.
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(MainFrameTest, UndoAndRedoNameTheirStepAndRunOnlyWithOne) {
    const auto frame = MakeFrame();
    // Refreshes before it reads, because the texts of both actions change with the history and are
    // brought up to date by UpdateCommands.
    const auto text = [&](int command) {
        frame->UpdateCommands();
        return frame->Actions().Action(command)->text();
    };
    EXPECT_FALSE(Enabled(*frame, ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(*frame, ID_EDIT_REDO));
    EXPECT_EQ(text(ID_EDIT_UNDO), QStringLiteral("&Undo"));
    EXPECT_EQ(text(ID_EDIT_REDO), QStringLiteral("&Redo"));

    QString name = QStringLiteral("New Folder");
    ASSERT_TRUE(m_document.CreateNewFolder(name, QStringLiteral("\\")));
    EXPECT_TRUE(Enabled(*frame, ID_EDIT_UNDO));
    EXPECT_EQ(text(ID_EDIT_UNDO), QStringLiteral("&Undo New Folder"));
    // The step moves from one side to the other: Undo loses the name "New Folder" and is disabled,
    // and Redo takes the name over.
    Press(*frame, ID_EDIT_UNDO);
    EXPECT_FALSE(m_document.FolderExists(QStringLiteral("\\New Folder")));
    EXPECT_FALSE(Enabled(*frame, ID_EDIT_UNDO));
    EXPECT_EQ(text(ID_EDIT_UNDO), QStringLiteral("&Undo"));
    EXPECT_EQ(text(ID_EDIT_REDO), QStringLiteral("&Redo New Folder"));
    // Redo puts the step back on the undo side, so its own text returns to the bare word. This
    // also leaves a step behind for the check after New.
    Press(*frame, ID_EDIT_REDO);
    EXPECT_TRUE(m_document.FolderExists(QStringLiteral("\\New Folder")));
    EXPECT_EQ(text(ID_EDIT_REDO), QStringLiteral("&Redo"));

    EXPECT_EQ(frame->Actions().Action(ID_EDIT_UNDO)->shortcuts(),
              QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(frame->Actions().Action(ID_EDIT_REDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                   QKeySequence(QStringLiteral("Ctrl+Y"))}));

    // New empties the history and says so.
    ASSERT_TRUE(m_document.OnNewDocument());
    // The redone folder had left one undo step, so a disabled command here means New really
    // dropped it.
    EXPECT_FALSE(Enabled(*frame, ID_EDIT_UNDO));
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              QStringLiteral("The undo history was cleared."));
}

TEST_F(MainFrameTest, CopyKeepsBothKeysAndShowsCtrlC) {
    const auto frame = MakeFrame();
    // The order counts: the first key is the one QAction::shortcut returns and a menu displays,
    // and the second works without being shown.
    const QList<QKeySequence> keys = frame->Actions().Action(ID_EDIT_COPY)->shortcuts();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(keys[1], QKeySequence(QStringLiteral("Ctrl+Ins")));
}

// The share is kept as text, as it stands in the store, so that a value which is no number can be
// tried too.
struct ShareCase {
    const char* stored;
    float ratio;
};

TEST_F(MainFrameTest, SplitterTakesTheStoredShareKeptBetweenZeroAndOne) {
    // Values outside the range are cut to its ends: 1.5 becomes 1 and -3 becomes 0. Text that is
    // no number gives the default of 0.3, and 0.25 passes unchanged.
    for (const ShareCase c : {ShareCase{"1.5", 1.0f}, ShareCase{"abc", 0.3f},
                              ShareCase{"0.250000", 0.25f}, ShareCase{"-3", 0.0f}}) {
        // Written before the frame is made, since the splitter takes its share when the frame is
        // built.
        m_settings->Write(settings::General, u"Splitter.TreeList", QString::fromLatin1(c.stored));
        const auto frame = MakeFrame();
        const auto* splitter = frame->findChild<CSimpleSplitter*>();
        ASSERT_NE(splitter, nullptr);
        EXPECT_FLOAT_EQ(splitter->Ratio(), c.ratio) << c.stored;
    }
}

TEST_F(MainFrameTest, TreeGetsItsShareOfTheWidthAndTheShareIsKept) {
    m_settings->Write(settings::General, u"Splitter.TreeList", QStringLiteral("0.4"));
    {
        const auto frame = MakeFrame();
        frame->resize(1000, 600);
        frame->show();
        QCoreApplication::processEvents();
        const int clientWidth = frame->centralWidget()->width();
        // Repeats the splitter's float arithmetic, which cuts off the fraction: a client width of
        // 1000 gives 400, and 999 gives 399 rather than 400. Rounding here would miss by a pixel
        // at some widths.
        EXPECT_EQ(frame->TreeView().width(),
                  static_cast<int>(static_cast<float>(clientWidth) * 0.4f));
        // The list starts 4 pixels after the tree's right edge, the width of the splitter bar.
        EXPECT_EQ(frame->ListView().geometry().left(), frame->TreeView().width() + 4);
        frame->findChild<CSimpleSplitter*>()->SetRatio(0.55f);
    }
    // Read after the block has destroyed the frame, so the value has outlived it. The share is
    // written with six decimals.
    EXPECT_EQ(m_settings->Read(settings::General, u"Splitter.TreeList").toString(),
              QStringLiteral("0.550000"));
}

TEST_F(MainFrameTest, F6MovesTheFocusToTheOtherPaneAndCommandsFollowIt) {
    const auto frame = MakeFrame();
    frame->show();
    QApplication::setActiveWindow(frame.get());
    // Start from a known pane; the next-pane command must then lead to the tree.
    frame->ListView().setFocus();
    QCoreApplication::processEvents();
    Press(*frame, ID_NEXT_PANE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->TreeView().hasFocus());
    Press(*frame, ID_PREV_PANE);
    QCoreApplication::processEvents();
    // Only says that the tree lost the focus, because the widget that takes it inside the list
    // depends on the view mode.
    EXPECT_FALSE(frame->TreeView().hasFocus());
}

TEST_F(MainFrameTest, TheTreesContextMenuAsksTheTreeWhileTheListHasTheFocus) {
    ASSERT_GE(m_document.GetArchive()->CreateFolder(u"\\Sounds"), 0);
    const auto frame = MakeFrame();
    frame->show();
    QApplication::setActiveWindow(frame.get());
    frame->ListView().setFocus();
    QCoreApplication::processEvents();
    CArchiveTreeView& tree = frame->TreeView();
    // The tree's model finds folders by their full path with a closing backslash, unlike the path
    // used to create the folder.
    const QModelIndex sounds =
        tree.Model().IndexOf(tree.Model().Find(QStringLiteral("\\Sounds\\")));
    ASSERT_TRUE(sounds.isValid());
    bool deleteEnabled = false;
    // Must be queued before the event is sent: the menu blocks in its own event loop, and this
    // timer fires inside it. If no menu comes up, the flag stays false and the test fails.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The text is compared only up to the tab, since a key hint may follow the command's
            // name.
            for (const QAction* action : menu->actions())
                if (action->text().section(u'\t', 0, 0) == QStringLiteral("&Delete"))
                    deleteEnabled = action->isEnabled();
            // Closing the menu ends its event loop and lets sendEvent return; left open, it would
            // hang the test.
            menu->close();
        }
    });
    // The event needs the point twice, in the viewport's coordinates and in the screen's.
    const QPoint at = tree.visualRect(sounds).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &event);
    // The list has the focus but no selection, and would answer that Delete is off. An enabled
    // entry therefore shows that the tree was asked.
    EXPECT_TRUE(deleteEnabled);
}

// The list's menus as Shift+F10 opens them on the current row and on the
// empty space: entries look as in the window's menus, and the empty space's
// menu is about the folder, not the rows selected before.
TEST_F(MainFrameTest, ContextMenusShowTheMenusImagesKeysAndPromptsAndOpenByKey) {
    ASSERT_GE(m_document.GetArchive()->CreateFolder(u"\\Sounds"), 0);
    const auto frame = MakeFrame();
    frame->show();
    QApplication::setActiveWindow(frame.get());
    frame->ListView().Refresh(false);
    QAbstractItemView& list = frame->ListView().ActiveItemView();
    list.setFocus();
    // Making the row current also selects it in this view, which the later check on the empty
    // space needs as its starting point.
    list.setCurrentIndex(list.model()->index(0, 0));
    QCoreApplication::processEvents();

    struct Seen {
        bool shown = false;
        QString copyText, copyTip;
        bool copyHasImage = false;
    } seen;
    // Arms one reading only, as the timer fires once, so it is called again before each menu is
    // opened.
    const auto readMenu = [&seen] {
        QTimer::singleShot(0, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open, shown stays false, which the test reports instead of crashing on
            // a null menu.
            if (!menu)
                return;
            seen.shown = true;
            for (const QAction* action : menu->actions()) {
                if (action->text().startsWith(u"&Copy")) {
                    seen.copyText = action->text();
                    seen.copyTip = action->statusTip();
                    seen.copyHasImage = !action->icon().isNull();
                }
            }
            menu->close();
        });
    };
    readMenu();
    QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(seen.shown);
    // The entry names its key after a tab, just as in the window's own menus.
    EXPECT_EQ(seen.copyText, QStringLiteral("&Copy\tCtrl+C"));
    EXPECT_EQ(seen.copyTip, frame->Actions().Action(ID_EDIT_COPY)->statusTip());
    EXPECT_FALSE(seen.copyTip.isEmpty());
    EXPECT_TRUE(seen.copyHasImage);

    // Without a selection at this point, the final check that it is gone would prove nothing.
    ASSERT_TRUE(list.selectionModel()->hasSelection());
    const QPoint below(5, list.viewport()->height() - 2);
    // Makes sure the point near the bottom edge hits no row, or the wrong menu would be tested.
    ASSERT_FALSE(list.indexAt(below).isValid());
    // Forgets the first menu, so that shown can only come from the second one.
    seen = {};
    readMenu();
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, list.viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(list.viewport(), &event);
    EXPECT_TRUE(seen.shown);
    // A click on the empty space drops the selection, so the commands of this menu apply to the
    // folder.
    EXPECT_FALSE(list.selectionModel()->hasSelection());
}

TEST_F(MainFrameTest, ClosingMaximizedKeepsTheRestoredRectangleAndStartsMaximizedNextTime) {
    // The edges are stored as left plus width, so the right edge is 20 + 600 = 620, while
    // QRect::right would say 619.
    const QRect restored(20, 80, 600, 400);
    {
        const auto frame = MakeFrame();
        frame->setGeometry(restored);
        frame->show();
        frame->close();
    }
    EXPECT_EQ(m_settings->Read(settings::General, u"Zoomed").toInt(), 0);
    {
        const auto frame = MakeFrame();
        EXPECT_FALSE(frame->StartsMaximized());
        EXPECT_EQ(frame->geometry(), restored);
        // Maximizing changes the frame's geometry, yet the rectangle from before has to be the one
        // stored on closing.
        frame->showMaximized();
        frame->close();
    }
    EXPECT_EQ(m_settings->Read(settings::General, u"Zoomed").toInt(), 1);
    EXPECT_EQ(m_settings->Read(settings::General, u"Window.Left").toInt(), 20);
    EXPECT_EQ(m_settings->Read(settings::General, u"Window.Right").toInt(), 620);
    const auto next = MakeFrame();
    // The frame only reports that it should start maximized; until it is shown, its geometry is
    // the restored rectangle.
    EXPECT_TRUE(next->StartsMaximized());
    EXPECT_EQ(next->geometry(), restored);
}

// The frame's title bar lies above its client area: neither a first start
// nor a stored rectangle above the screen puts it out of reach.
TEST_F(MainFrameTest, TheTitleBarStaysOnTheScreen) {
    // The available area leaves out panels and docks, so its top edge need not be 0.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        const auto first = MakeFrame();
        // Strictly below the top edge, because geometry() leaves out the title bar, which needs
        // room above it.
        EXPECT_GT(first->geometry().top(), screen.top());
        EXPECT_TRUE(screen.contains(first->geometry())) << first->geometry().top();
    }
    // The four edges describe a window of 600 by 420: 300 minus -300, and 400 minus -20. It is
    // pushed onto the screen by moving, not by cutting, so that size must survive.
    m_settings->Write(settings::General, u"Window.Left", -300);
    m_settings->Write(settings::General, u"Window.Top", -20);
    m_settings->Write(settings::General, u"Window.Right", 300);
    m_settings->Write(settings::General, u"Window.Bottom", 400);
    const auto stored = MakeFrame();
    EXPECT_EQ(stored->geometry().left(), screen.left());
    EXPECT_GT(stored->geometry().top(), screen.top());
    EXPECT_EQ(stored->geometry().size(), QSize(600, 420));
}

TEST_F(MainFrameTest, ToolBarVisibilityComesBackFromTheBarState) {
    {
        const auto frame = MakeFrame();
        frame->show();
        // The bar is visible at the start, so one press of this toggle hides it.
        Press(*frame, ID_VIEW_TOOLBAR);
        frame->close();
    }
    const auto frame = MakeFrame();
    frame->show();
    EXPECT_FALSE(frame->findChild<QToolBar*>(QStringLiteral("Standard"))->isVisible());
    // The check mark has to agree with the hidden bar, or the next use of the command would seem
    // to do nothing.
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Actions().Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(MainFrameTest, ExtractionWindowOpensForADocumentAndClosesAgain) {
    const auto frame = MakeFrame();
    frame->show();
    // A null document is refused with an error code before any window is made.
    EXPECT_EQ(frame->OnAsyncExtractBegin(nullptr), E_POINTER);

    ASSERT_EQ(frame->OnAsyncExtractBegin(&m_document), S_OK);
    auto* window = frame->findChild<CProgressExDlg*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Extract"));

    frame->OnAsyncExtractEnd(&m_document);
    // The window must be gone from the frame's children, not merely hidden, by the time the end
    // call returns.
    EXPECT_EQ(frame->findChild<CProgressExDlg*>(), nullptr);
}

TEST_F(MainFrameTest, ADroppedArchiveOpensAndNamesTheWindow) {
    const QString path = m_dir.filePath(QStringLiteral("dropped.Arch00"));
    ASSERT_TRUE(m_document.SaveDocumentFile(path));
    // Back to an untitled document, so that the path found at the end can only come from the drop.
    ASSERT_TRUE(m_document.NewDocumentFile());
    const auto frame = MakeFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Boxmoor [Untitled]"));

    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // An enter event comes before the drop, as in a real drag, and the frame must accept both.
    QApplication::sendEvent(frame.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QApplication::sendEvent(frame.get(), &drop);
    ASSERT_TRUE(drop.isAccepted());
    // Lets any work left by the drop finish before the document and title are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(m_document.GetPathName(), path);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Boxmoor [dropped.Arch00]"));
    EXPECT_EQ(m_recent.Entries(), QStringList{path});
}

TEST_F(MainFrameTest, KeysGoToAnInPlaceEditorInsteadOfTheShortcuts) {
    const auto frame = MakeFrame();
    // A child of the viewport, where Qt's item views also place their editors. The parents own
    // both line edits.
    auto* editor = new QLineEdit(frame->ListView().ActiveItemView().viewport());
    auto* elsewhere = new QLineEdit(frame.get());
    for (const int key : {Qt::Key_Delete, Qt::Key_F2, Qt::Key_F5}) {
        // Qt sends ShortcutOverride before it looks for a shortcut. A widget that accepts it gets
        // the key as ordinary input, and the shortcut does not run.
        QKeyEvent inEditor(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // A key event starts out accepted, so without this the check would pass even if nobody
        // claimed the key.
        inEditor.ignore();
        QApplication::sendEvent(editor, &inEditor);
        EXPECT_TRUE(inEditor.isAccepted()) << key;
    }
    QKeyEvent back(QEvent::ShortcutOverride, Qt::Key_Left, Qt::AltModifier);
    back.ignore();
    QApplication::sendEvent(editor, &back);
    EXPECT_TRUE(back.isAccepted());

    // The counterpart: the same F5 in a line edit outside the list is left unclaimed, so the
    // window's shortcut still works there.
    QKeyEvent outside(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    outside.ignore();
    QApplication::sendEvent(elsewhere, &outside);
    EXPECT_FALSE(outside.isAccepted());
}

TEST_F(MainFrameTest, FileMenuListsTheRecentFilesInPlaceOfItsPlaceholder) {
    const auto frame = MakeFrame();
    QMenu* fileMenu = frame->menuBar()->actions().front()->menu();
    ASSERT_NE(fileMenu, nullptr);
    QAction* placeholder = frame->Actions().Action(ID_FILE_MRU_FILE1);
    // Picks out the recent entries by their property, since the file menu also holds its fixed
    // commands and the placeholder.
    const auto entryTexts = [&] {
        QStringList texts;
        for (const QAction* action : fileMenu->actions()) {
            if (action->property("recentFile").isValid())
                texts.push_back(action->text());
        }
        return texts;
    };

    // The entries are built when the menu announces itself, so the signal alone is enough and no
    // popup has to be opened.
    emit fileMenu->aboutToShow();
    EXPECT_TRUE(entryTexts().isEmpty());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QStringLiteral("Recent File"));

    m_recent.Add(QStringLiteral("/d/older.Arch00"));
    m_recent.Add(QStringLiteral("/d/newer.Arch00"));
    // Opened twice to show that the entries are replaced each time; if they were added again, the
    // second round would find four.
    for (int opening = 0; opening < 2; ++opening) {
        emit fileMenu->aboutToShow();
        // The file added last comes first, and the digits follow that order as mnemonics.
        EXPECT_EQ(entryTexts(), (QStringList{QStringLiteral("&1 /d/newer.Arch00"),
                                             QStringLiteral("&2 /d/older.Arch00")}));
        EXPECT_FALSE(placeholder->isVisible());
    }
}

TEST_F(MainFrameTest, AcceptsDropsAndSetsItselfAsMainWindow) {
    const auto frame = MakeFrame();
    EXPECT_TRUE(frame->acceptDrops());
    // Building the frame is enough to register it as the main window; it is never shown here.
    EXPECT_EQ(MainWindow().Widget(), frame.get());
}

} // namespace
} // namespace boxmoor
