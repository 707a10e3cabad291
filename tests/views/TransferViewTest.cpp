/*
 * Drives cut, copy, paste and drag and drop in the archive's list and tree views, and checks the
 * result in the archive itself. The views share one document, so NavigateTo chooses the folder
 * that the list shows and pastes into. Tests put items on the clipboard with a view's own command
 * and use that data as the payload of drag events they build by hand, so no real drag has to run.
 * Events follow the order of a real drag: enter, move, drop.
 */
#include "engine/IArchiveFile.h"
#include "resources/Commands.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>

namespace boxmoor::test {
namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Both views over \Src\Sub\deep.txt, \Src\top.txt and \Dest\keep.txt, the
// list showing \Src\.
class TransferViewTest : public ViewTest {
protected:
    // The files are added before the views get their initial update, so that both start from a
    // filled archive. The list is given a size because the drag tests need row positions.
    TransferViewTest() {
        AddFile(S("\\Src\\Sub\\deep.txt"), 10);
        AddFile(S("\\Src\\top.txt"), 20);
        AddFile(S("\\Dest\\keep.txt"), 30);
        m_tree.OnInitialUpdate();
        m_list.OnInitialUpdate();
        m_doc.NavigateTo(S("\\Src\\"));
        m_list.ActiveItemView().resize(600, 400);
    }
    // The clipboard outlives the fixture. Left full, it would offer a paste to the next test, and
    // the cut test begins by expecting none.
    ~TransferViewTest() override { QApplication::clipboard()->clear(); }

    // Looks only at the folder the list is showing, so the answer changes with NavigateTo. A
    // result of -1 means that the name is not there.
    int RowOf(const QString& name) {
        for (int row = 0; row < m_list.Model().rowCount(); ++row) {
            if (m_list.Model().Row(row).name == name)
                return row;
        }
        return -1;
    }

    // Replaces the selection. To select a second item as well, a test calls select again without
    // the clear flag.
    void SelectInList(const QString& name) {
        m_list.Selection().select(m_list.Model().index(RowOf(name), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    bool Exists(const char* path) {
        return m_doc.GetArchive()->FileExists(S(path).toStdU16String());
    }

    // Runs a command only if the view reports it enabled, as a menu would. True means that it was
    // enabled and was run, not that it succeeded, so tests check the archive afterwards.
    bool Run(ICommandTarget& view, int id) {
        if (!view.QueryCommand(id).value_or(CommandState{}).enabled)
            return false;
        view.RunCommand(id);
        return true;
    }

    // The drag's answer over the point of the list's viewport.
    Qt::DropAction DragOverList(const QMimeData* data, const QPoint& at,
                                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The events go to the viewport, because that is the widget of an item view that receives
        // drags and the points are in its coordinates. An event left unaccepted is reported as
        // IgnoreAction, whatever action it still carries.
        QWidget* viewport = m_list.ActiveItemView().viewport();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    // The point holds only for the folder now shown, so ask for it after NavigateTo.
    QPoint RowPoint(const QString& name) {
        return m_list.ActiveItemView().visualRect(m_list.Model().index(RowOf(name), 0)).center();
    }

    // These are built before the constructor's body runs, while the archive does not yet have its
    // files.
    CArchiveTreeView m_tree{&m_doc};
    CArchiveListView m_list{&m_doc, m_settings};
};

TEST_F(TransferViewTest, CutAndPasteInTheListMovesTheItems) {
    EXPECT_FALSE(Run(m_list, res::ID_EDIT_PASTE)); // nothing on the clipboard
    SelectInList(S("Sub"));
    // Select without clear adds top.txt to Sub, so one cut takes a folder and a file together.
    m_list.Selection().select(m_list.Model().index(RowOf(S("top.txt")), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(Run(m_list, res::ID_EDIT_CUT));
    EXPECT_TRUE(m_list.Model().Row(RowOf(S("top.txt"))).cut);
    m_doc.NavigateTo(S("\\Dest\\"));
    ASSERT_TRUE(Run(m_list, res::ID_EDIT_PASTE));
    EXPECT_TRUE(Exists("\\Dest\\Sub\\deep.txt"));
    EXPECT_TRUE(Exists("\\Dest\\top.txt"));
    EXPECT_FALSE(Exists("\\Src\\top.txt"));
    EXPECT_FALSE(Exists("\\Src\\Sub\\deep.txt"));
    // The list must show the arrivals without being told to reload.
    EXPECT_GE(RowOf(S("Sub")), 0);
    EXPECT_GE(RowOf(S("top.txt")), 0);
    // The moved folder's item went from the tree and no mark brought it back.
    EXPECT_EQ(m_tree.Model().Find(S("\\Src\\Sub\\")), nullptr);
    EXPECT_NE(m_tree.Model().Find(S("\\Dest\\Sub\\")), nullptr);
    EXPECT_FALSE(Run(m_list, res::ID_EDIT_PASTE)); // the clipboard was emptied
}

TEST_F(TransferViewTest, CopyOfATreeFolderPastesOntoAnotherTreeFolder) {
    // In the tree the current item is both what Copy takes and where Paste puts it, so it is
    // changed between the two commands.
    m_tree.setCurrentIndex(m_tree.Model().IndexOf(m_tree.Model().Find(S("\\Src\\Sub\\"))));
    ASSERT_TRUE(Run(m_tree, res::ID_EDIT_COPY));
    m_tree.setCurrentIndex(m_tree.Model().IndexOf(m_tree.Model().Find(S("\\Dest\\"))));
    ASSERT_TRUE(Run(m_tree, res::ID_EDIT_PASTE));
    EXPECT_TRUE(Exists("\\Dest\\Sub\\deep.txt"));
    EXPECT_TRUE(Exists("\\Src\\Sub\\deep.txt"));
    EXPECT_TRUE(Run(m_tree, res::ID_EDIT_PASTE)); // a copy stays for further pastes
    EXPECT_TRUE(Exists("\\Dest\\Sub\\Copy of deep.txt"));
}

TEST_F(TransferViewTest, TheListShowsMoveOnlyWhereTheItemsCanGo) {
    SelectInList(S("top.txt"));
    ASSERT_TRUE(Run(m_list, res::ID_EDIT_COPY));
    // The clipboard owns this data, and the pointer is good only until the clipboard changes.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // This point lies below the two rows, so it means the folder shown rather than an item.
    const QPoint empty(300, 390);
    EXPECT_EQ(DragOverList(data, empty), Qt::IgnoreAction); // its own folder
    // A file cannot take a drop, and the row is the dragged item itself.
    EXPECT_EQ(DragOverList(data, RowPoint(S("top.txt"))), Qt::IgnoreAction);
    EXPECT_EQ(DragOverList(data, RowPoint(S("Sub"))), Qt::MoveAction);
    EXPECT_EQ(DragOverList(data, RowPoint(S("Sub")), Qt::ControlModifier), Qt::CopyAction);

    // Data the program did not make is not taken.
    QMimeData text;
    // The text is a valid path in the archive, but plain text must not be enough to start a move.
    text.setText(S("\\Src\\top.txt"));
    EXPECT_EQ(DragOverList(&text, RowPoint(S("Sub"))), Qt::IgnoreAction);
}

TEST_F(TransferViewTest, ADropOnAFolderRowCopiesIntoItAndOnAFileRowDoesNothing) {
    // The item is copied in one folder and the list then turned to another, so that source and
    // target differ.
    m_doc.NavigateTo(S("\\Dest\\"));
    SelectInList(S("keep.txt"));
    ASSERT_TRUE(Run(m_list, res::ID_EDIT_COPY));
    m_doc.NavigateTo(S("\\Src\\"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const auto drop = [&](const QString& row) {
        // The move comes before the drop, as in a real drag, so the view can settle its answer for
        // this row first.
        DragOverList(data, RowPoint(row), Qt::ControlModifier);
        QDropEvent event(QPointF(RowPoint(row)), Qt::CopyAction | Qt::MoveAction, data,
                         Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(m_list.ActiveItemView().viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    };
    EXPECT_EQ(drop(S("top.txt")), Qt::IgnoreAction);
    // A drop refused by a file row must not fall through to the folder shown, which would have put
    // keep.txt in \Src\.
    EXPECT_FALSE(Exists("\\Src\\keep.txt"));
    EXPECT_EQ(drop(S("Sub")), Qt::CopyAction);
    EXPECT_TRUE(Exists("\\Src\\Sub\\keep.txt"));
    EXPECT_TRUE(Exists("\\Dest\\keep.txt"));
}

// A drag that comes in over a place where it cannot fall (its own folder's
// blank space) is still taken, so the folder row it moves on to can take it;
// dropped there, items of the folder move into its subfolder.
TEST_F(TransferViewTest, ADragEnteringWhereItCannotFallCanStillBeDroppedOnAFolderRow) {
    SelectInList(S("top.txt"));
    ASSERT_TRUE(Run(m_list, res::ID_EDIT_CUT));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The events are built here because DragOverList uses one point for both, while this drag
    // enters at one place and moves to another.
    QWidget* viewport = m_list.ActiveItemView().viewport();
    const QPoint blank(300, 390);
    QDragEnterEvent enter(blank, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // Qt sends no moves to a widget that refuses the enter event. The enter is therefore accepted,
    // while IgnoreAction still tells the user that nothing can fall at this point.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);

    const QPoint sub = RowPoint(S("Sub"));
    QDragMoveEvent move(sub, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(sub), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(Exists("\\Src\\Sub\\top.txt"));
}

// Files from disk go where the highlight says: into the folder row they are
// dropped on, else into the folder shown.
TEST_F(TransferViewTest, DiskFilesDroppedOnAFolderRowGoIntoThatFolder) {
    const QString disk = m_scratch.filePath(S("from_disk.txt"));
    QFile file(disk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("disk");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(disk)});
    QWidget* viewport = m_list.ActiveItemView().viewport();
    for (const QPoint& at : {RowPoint(S("Sub")), QPoint(300, 390)}) {
        DragOverList(&data, at);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // Without this the import would still be waiting when the next drop comes and when the
        // archive is checked.
        QCoreApplication::processEvents(); // the import waits for the drop's end
    }
    EXPECT_TRUE(Exists("\\Src\\Sub\\from_disk.txt"));
    EXPECT_TRUE(Exists("\\Src\\from_disk.txt"));
}

// A drop of the program's own items with the right button asks at the drop
// what to do, in the list and in the tree, and does what was chosen.
TEST_F(TransferViewTest, ARightButtonDropAsksWhetherToMoveOrCopy) {
    struct Case {
        const char* choice;
        Qt::DropAction done; // IgnoreAction: nothing happens
    };
    const Case cases[] = {
        {"Move Here", Qt::MoveAction}, {"Copy Here", Qt::CopyAction}, {"Cancel", Qt::IgnoreAction}};
    m_tree.resize(300, 400);
    // An item has a rectangle in the tree only when its parents are open.
    m_tree.expandAll();
    QWidget* listPort = m_list.ActiveItemView().viewport();
    const QPoint onSub = RowPoint(S("Sub"));
    const QPoint onDest =
        m_tree.visualRect(m_tree.Model().IndexOf(m_tree.Model().Find(S("\\Dest\\")))).center();
    int dropped = 0;
    for (const bool inTree : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(inTree ? "tree: " : "list: ") + c.choice);
            // Each round copies \Src\top.txt afresh, so it relies on that file still being there
            // after the round before, Move Here included.
            SelectInList(S("top.txt"));
            ASSERT_TRUE(Run(m_list, res::ID_EDIT_COPY));
            const QMimeData* data = QApplication::clipboard()->mimeData();
            ASSERT_NE(data, nullptr);
            QWidget* port = inTree ? m_tree.viewport() : listPort;
            const QPoint at = inTree ? onDest : onSub;
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::RightButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(port, &enter);
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::RightButton,
                                Qt::NoModifier);
            QApplication::sendEvent(port, &move);

            QStringList offered;
            QString defaultEntry;
            QTimer answer;
            // The menu runs its own loop inside the sendEvent call for the drop, so the answer has
            // to be armed beforehand. The timer repeats until a popup is open, then stops so that
            // it does not answer twice.
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                answer.stop();
                for (QAction* action : menu->actions()) {
                    offered.push_back(action->isSeparator() ? S("-") : action->text());
                    // Menu texts carry an ampersand for the shortcut key: "&Move Here" matches
                    // "Move Here" once it is removed. The text is a copy, so the menu keeps its
                    // own.
                    if (action->text().remove(u'&') == S(c.choice))
                        menu->setActiveAction(action);
                }
                // Read before Enter is sent, because Enter closes the menu.
                defaultEntry = menu->defaultAction() ? menu->defaultAction()->text() : QString();
                QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &enterKey);
            });
            answer.start(10);
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::RightButton,
                            Qt::NoModifier);
            QApplication::sendEvent(port, &drop);

            // If no menu came, the list is still empty and this fails.
            EXPECT_EQ(offered,
                      QStringList({S("&Move Here"), S("&Copy Here"), S("-"), S("Cancel")}));
            EXPECT_EQ(defaultEntry, S("&Move Here"));
            EXPECT_EQ(drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, c.done);
            const char* target = inTree ? "\\Dest\\top.txt" : "\\Src\\Sub\\top.txt";
            EXPECT_EQ(Exists(target), c.done != Qt::IgnoreAction);
            if (c.done != Qt::IgnoreAction) {
                ++dropped;
                // Clears the target for the next round. A file left there would make Cancel look
                // like a drop and give the next copy a name conflict.
                ASSERT_EQ(m_doc.GetArchive()->RemoveFile(S(target).toStdU16String()), S_OK);
            }
        }
    }
    // Two views with two choices that drop something make 4; Cancel adds none.
    EXPECT_EQ(dropped, 4);
}

} // namespace
} // namespace boxmoor::test
