/*
 * Checks that the folder tree follows the document: how it is built, how events change it, how
 * selection and current folder drive each other, and what its commands act on. Most tests open the
 * view, send an event or change the document, and compare the whole tree as one line of text.
 * Notify sends an event without touching the archive, so the tree may show folders the archive
 * lacks until it is rebuilt. The view has to exist before an event is sent, or it misses it.
 */
#include "resources/Commands.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveTreeView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace boxmoor::test {
namespace {

// Every item below the node, depth first, as "name(child,child)".
QString Shape(const FolderNode& node) {
    // A cut item gets a '*' between its name and its children, so a cut A over uncut folders reads
    // "A*(B(C))". An item without children has no parentheses.
    QString text = node.name;
    if (node.cut)
        text += u'*';
    if (!node.children.empty()) {
        QStringList children;
        for (const auto& child : node.children)
            children.append(Shape(*child));
        text += u'(' + children.join(u',') + u')';
    }
    return text;
}

// The archive: \A\B\C\ (a file in C), \b\ and \Zed\ (empty folders).
class TreeViewTest : public ViewTest {
protected:
    TreeViewTest() {
        m_doc.SetTitle(QStringLiteral("Game.Arch00"));
        AddFile(QStringLiteral("\\A\\B\\C\\file.txt"), 3);
        // Added out of order and in mixed case on purpose: sorting by character code would give A,
        // Zed, b, while the tree is expected to show A, b, Zed.
        AddFolder(QStringLiteral("\\Zed"));
        AddFolder(QStringLiteral("\\b"));
    }

    CArchiveTreeView& View() {
        // Made on first use, so a test can still add to the archive beforehand. Tests that begin
        // with a bare View() call do so to have the view listening before their first event.
        if (!m_view) {
            m_view = std::make_unique<CArchiveTreeView>(&m_doc);
            m_view->OnInitialUpdate();
        }
        return *m_view;
    }
    QString TreeShape() { return Shape(*View().Model().Root()); }
    FolderNode* Node(const char* path) { return View().Model().Find(QString::fromUtf8(path)); }
    QString SelectedPath() {
        return CFolderTreeModel::PathOf(View().Model().NodeOf(View().currentIndex()));
    }

    std::unique_ptr<CArchiveTreeView> m_view;
};

TEST_F(TreeViewTest, BuildsOneSortedItemPerFolderUnderTheTitle) {
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A(B(C)),b,Zed)"));
    EXPECT_TRUE(View().isExpanded(View().Model().IndexOf(View().Model().Root())));
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\"));
    // Find ignores case, while PathOf answers in the spelling the tree holds and ends the path
    // with a backslash.
    EXPECT_EQ(CFolderTreeModel::PathOf(Node("\\a\\b\\")), QStringLiteral("\\A\\B\\"));
}

struct TitleCase {
    QString title;
    QString text;
};

// GoogleTest prints parameters through this. Twenty characters keep the titles of about 300 from
// flooding the output.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.title.left(20).toStdString();
}

class RootText : public ::testing::TestWithParam<TitleCase> {};

TEST_P(RootText, DropsTheExtension) {
    EXPECT_EQ(RootItemText(GetParam().title), GetParam().text);
}

// The last dot starts the extension, so "my.game.Arch00" keeps "my.game", but a dot with a slash
// or backslash after it does not count. The last title has 259 characters: cut to 255 it ends in
// ".abcd", the dot at index 250 is still there, and 250 characters remain.
INSTANTIATE_TEST_SUITE_P(
    Titles, RootText,
    ::testing::Values(TitleCase{QStringLiteral("Game.Arch00"), QStringLiteral("Game")},
                      TitleCase{QStringLiteral("my.game.Arch00"), QStringLiteral("my.game")},
                      TitleCase{QStringLiteral("Untitled"), QStringLiteral("Untitled")},
                      TitleCase{QStringLiteral("odd.dir\\name"), QStringLiteral("odd.dir\\name")},
                      TitleCase{QStringLiteral("odd.dir/name"), QStringLiteral("odd.dir/name")},
                      // Cut to 255 first: the '.' at 298 is gone by then.
                      TitleCase{QString(298, u'x') + QStringLiteral(".ab"), QString(255, u'x')},
                      TitleCase{QString(250, u'x') + QStringLiteral(".abcdefgh"),
                                QString(250, u'x')}));

TEST_F(TreeViewTest, AddedItemsCreateTheMissingFoldersOnTheirWay) {
    View();
    Notify(WM_DOC_FOLDERADDED, QStringLiteral("\\b\\New Folder"));
    // Sent directly, because Notify has no case that builds this event. The file itself gets no
    // item, just its folders P and Q.
    m_doc.NotifyViews(doc::FileAdded{ItemPath(QStringLiteral("\\P\\Q\\c.tga"))});
    // The target's parent \a\D is what counts: "a" is matched to the existing A and D is made
    // below it, while the source path adds nothing.
    Notify(WM_DOC_ITEMCOPIED, QStringLiteral("\\x"), QStringLiteral("\\a\\D\\x"));
    Notify(WM_DOC_FILERENAMED, QStringLiteral("\\y"), QStringLiteral("\\E\\y"));
    // File messages the tree does not follow.
    Notify(WM_DOC_FILEREMOVED, QStringLiteral("\\G\\x"));
    Notify(WM_DOC_FILECUT, QStringLiteral("\\H\\x"));
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A(B(C),D),b(New Folder),E,P(Q),Zed)"));
}

TEST_F(TreeViewTest, CurrentFolderChangesSelectTheItemAndSelectionNavigates) {
    View();
    // Selecting a deep folder also has to expand the folders above it, or the selected item would
    // stay out of sight.
    m_doc.NavigateTo(QStringLiteral("\\A\\B\\C"));
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\A\\B\\C\\"));
    EXPECT_TRUE(View().isExpanded(View().Model().IndexOf(Node("\\A\\B"))));

    // The other direction: picking an item in the tree moves the document's current folder.
    View().setCurrentIndex(View().Model().IndexOf(Node("\\Zed")));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\Zed\\"));
    View().setCurrentIndex(View().Model().IndexOf(View().Model().Root()));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));

    // A current folder the tree does not know yet gets its items.
    m_doc.NavigateTo(QStringLiteral("\\New\\Place"));
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\New\\Place\\"));
    // The history now runs \, \A\B\C\, \Zed\, \, \New\Place\, so one step back lands on the root.
    m_doc.GoBack();
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\"));
}

struct MoveCase {
    const char* name;
    QString oldPath;
    QString newPath;
    QString shape;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the archive and helpers from TreeViewTest and adds the parameter, so each case starts with
// a fresh tree.
class MovingFolders : public TreeViewTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovingFolders, TakeTheItemWithItsSubtree) {
    View();
    // The archive still holds the old folders, so the expected shape can come just from moving
    // items, not from reading the archive again.
    Notify(WM_DOC_FOLDERRENAMED, GetParam().oldPath, GetParam().newPath);
    EXPECT_EQ(TreeShape(), GetParam().shape);
}

// A moved item keeps its children and is sorted in at its new level: \A\B to \Zed\B takes C along
// and leaves A empty. Moves that cannot be done leave the tree as it was: into the folder itself
// or below it, to a parent that has no item, or of the root. Unlike an added folder, a move does
// not create the missing parent, but a missing source is created and then moved, as with \Old.
INSTANTIATE_TEST_SUITE_P(
    Renames, MovingFolders,
    ::testing::Values(MoveCase{"rename sorts the level again", QStringLiteral("\\Zed"),
                               QStringLiteral("\\0ne"), QStringLiteral("Game(0ne,A(B(C)),b)")},
                      MoveCase{"rename to the end", QStringLiteral("\\A"), QStringLiteral("\\zz"),
                               QStringLiteral("Game(b,Zed,zz(B(C)))")},
                      MoveCase{"move to another parent", QStringLiteral("\\A\\B"),
                               QStringLiteral("\\Zed\\B"), QStringLiteral("Game(A,b,Zed(B(C)))")},
                      MoveCase{"move up to the root", QStringLiteral("\\A\\B\\C"),
                               QStringLiteral("\\C"), QStringLiteral("Game(A(B),b,C,Zed)")},
                      MoveCase{"into its own subfolder", QStringLiteral("\\A"),
                               QStringLiteral("\\A\\B\\A"), QStringLiteral("Game(A(B(C)),b,Zed)")},
                      MoveCase{"into itself", QStringLiteral("\\A"), QStringLiteral("\\A\\A"),
                               QStringLiteral("Game(A(B(C)),b,Zed)")},
                      MoveCase{"new parent missing", QStringLiteral("\\A"),
                               QStringLiteral("\\Nowhere\\A"),
                               QStringLiteral("Game(A(B(C)),b,Zed)")},
                      MoveCase{"old item missing is made first", QStringLiteral("\\Old"),
                               QStringLiteral("\\b\\Old"),
                               QStringLiteral("Game(A(B(C)),b(Old),Zed)")},
                      MoveCase{"the root stays", QStringLiteral("\\"), QStringLiteral("\\b\\Root"),
                               QStringLiteral("Game(A(B(C)),b,Zed)")}));

TEST_F(TreeViewTest, AMovedItemKeepsBeingSelected) {
    View();
    m_doc.NavigateTo(QStringLiteral("\\A\\B\\C"));
    // The selected C is not named in the event; its parent B moves. The selection must stay on the
    // same item, whose path changes with its new ancestors.
    Notify(WM_DOC_FOLDERRENAMED, QStringLiteral("\\A\\B"), QStringLiteral("\\Zed\\B"));
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\Zed\\B\\C\\"));
}

TEST_F(TreeViewTest, RemovedFoldersGoWithTheirSubtreeButTheRootStays) {
    View();
    // B takes C with it. The next path shows that case and a missing final backslash do not
    // matter, and the last two, an unknown folder and the root, must change nothing.
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\A\\B\\"));
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\zed"));
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\Missing\\"));
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\"));
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A,b)"));
}

TEST_F(TreeViewTest, CutFoldersStayDimmedAfterRefreshWithoutTheirSubfolders) {
    View();
    m_doc.MarkCut({}, {QStringLiteral("\\A\\")});
    // The mark lies on A alone. B and C are inside the cut folder but are not dimmed themselves.
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A*(B(C)),b,Zed)"));
    View().RunCommand(res::ID_VIEW_REFRESH);
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A*(B(C)),b,Zed)"));
    m_doc.ClearCut({}, {QStringLiteral("\\A\\")});
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A(B(C)),b,Zed)"));
}

TEST_F(TreeViewTest, ReloadRenamesTheRootOnly) {
    View();
    m_doc.SetTitle(QStringLiteral("Saved.Arch00"));
    Notify(WM_DOC_RELOAD);
    EXPECT_EQ(TreeShape(), QStringLiteral("Saved(A(B(C)),b,Zed)"));
}

TEST_F(TreeViewTest, CommandsActOnTheSelectedItem) {
    const auto enabled = [&](int command) {
        return View().QueryCommand(command).value_or(CommandState{}).enabled;
    };
    View().setCurrentIndex(View().Model().IndexOf(Node("\\A")));
    EXPECT_TRUE(enabled(res::ID_TREE_EXPAND));
    View().RunCommand(res::ID_TREE_EXPAND);
    EXPECT_TRUE(View().isExpanded(View().Model().IndexOf(Node("\\A"))));
    View().RunCommand(res::ID_TREE_COLLAPSE);
    EXPECT_FALSE(View().isExpanded(View().Model().IndexOf(Node("\\A"))));
    EXPECT_TRUE(enabled(res::ID_GO_UP));
    EXPECT_TRUE(enabled(res::ID_GO_BACK));

    View().setCurrentIndex(View().Model().IndexOf(Node("\\Zed")));
    // Zed has no subfolders, so there is nothing to expand or collapse.
    EXPECT_FALSE(enabled(res::ID_TREE_EXPAND));
    EXPECT_FALSE(enabled(res::ID_TREE_COLLAPSE));
    View().RunCommand(res::ID_GO_UP);
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\"));
}

// Runs `choose` on the context menu as soon as it is open.
void WhenMenuOpens(std::function<void(QMenu&)> choose) {
    // An open context menu holds the caller in its own event loop, and the zero timer fires there.
    // Call this before sending the event, and let `choose` end the menu, or the send does not
    // return. The function is moved into the closure because it runs after this one has returned.
    QTimer::singleShot(0, [choose = std::move(choose)] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            choose(*menu);
    });
}

TEST_F(TreeViewTest, TheContextMenuActsOnTheClickedItemAndLeavesTheSelection) {
    View().resize(300, 300);
    View().show();
    View().expand(View().Model().IndexOf(Node("\\A")));
    const QModelIndex clicked = View().Model().IndexOf(Node("\\A\\B"));
    const QPoint at = View().visualRect(clicked).center();

    QString firstEntry;
    bool firstIsDefault = false;
    WhenMenuOpens([&](QMenu& menu) {
        QAction* first = menu.actions().front();
        firstEntry = first->text();
        firstIsDefault = menu.defaultAction() == first;
        // Return triggers the active entry, so the first one is made active beforehand. Triggering
        // it also closes the menu.
        menu.setActiveAction(first);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, View().viewport()->mapToGlobal(at));
    QApplication::sendEvent(View().viewport(), &event);

    EXPECT_EQ(firstEntry, QStringLiteral("Exp&and"));
    EXPECT_TRUE(firstIsDefault);
    EXPECT_TRUE(View().isExpanded(clicked));
    // B was expanded although the root is selected: while the menu is open its command is aimed at
    // the clicked item, and neither selection nor current folder moves.
    EXPECT_EQ(SelectedPath(), QStringLiteral("\\"));
    EXPECT_EQ(m_doc.GetCurrentFolder(), QStringLiteral("\\"));
    // Once the menu is gone the commands act on the selected item again.
    EXPECT_EQ(View().CommandTarget(), View().Model().Root());

    // The same event is sent again. B is expanded by now, so the first entry offers the opposite,
    // and the menu is closed without a choice.
    WhenMenuOpens([&](QMenu& menu) {
        firstEntry = menu.actions().front()->text();
        menu.close();
    });
    QApplication::sendEvent(View().viewport(), &event);
    EXPECT_EQ(firstEntry, QStringLiteral("Coll&apse"));
}

TEST_F(TreeViewTest, ModelTesterFindsNothingThroughTheNotifications) {
    // Listens to the model's signals from here on and aborts the run at the first inconsistency,
    // so the steps below are checked as they happen and not just by the final shape.
    QAbstractItemModelTester tester(&View().Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Step by step, b holds x(y), then x(B(C),y) once B has moved in, then a(B(C),y) after the
    // rename, and a(B(C)) when y is removed.
    Notify(WM_DOC_FOLDERADDED, QStringLiteral("\\b\\x\\y"));
    Notify(WM_DOC_FOLDERRENAMED, QStringLiteral("\\A\\B"), QStringLiteral("\\b\\x\\B"));
    Notify(WM_DOC_FOLDERRENAMED, QStringLiteral("\\b\\x"), QStringLiteral("\\b\\a"));
    Notify(WM_DOC_FOLDERREMOVED, QStringLiteral("\\b\\a\\y\\"));
    m_doc.MarkCut({}, {QStringLiteral("\\Zed\\")});
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A,b(a(B(C))),Zed*)"));
    // A rebuild shows what the archive holds.
    View().Rebuild();
    // The events never reached the archive, so B is back under A and the added folders are gone.
    // The cut mark on Zed stays, because it was set through the document.
    EXPECT_EQ(TreeShape(), QStringLiteral("Game(A(B(C)),b,Zed*)"));
}

TEST_F(TreeViewTest, WithoutADocumentTheTreeIsEmpty) {
    CArchiveTreeView view(nullptr);
    EXPECT_EQ(view.Model().rowCount(), 0);
    // The fallback is an enabled state here, so the check passes just when the view itself answers
    // that the command is disabled. A missing answer would fail.
    EXPECT_FALSE(view.QueryCommand(res::ID_VIEW_REFRESH).value_or(CommandState{true, {}}).enabled);
    EXPECT_FALSE(view.QueryCommand(res::ID_ITEM_OPEN).value_or(CommandState{true, {}}).enabled);
}

} // namespace
} // namespace boxmoor::test
