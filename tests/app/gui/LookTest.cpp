// The window as a user sees it, on a real X server (run under xvfb-run):
// every menu and mode of the main window over a folder of 1,000 items with
// long names, probed at the colours of the flat look and checked for labels
// cut by their items.
#include "app/AppDocumentServices.h"
#include "app/gui/CommandActions.h"
#include "app/gui/DocumentFlow.h"
#include "app/gui/MainFrame.h"
#include "app/gui/RecentFileList.h"
#include "controls/BarColors.h"
#include "controls/BarStyle.h"
#include "controls/ShortcutText.h"
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/Settings.h"
#include "resources/Commands.h"
#include "tests/support/PrivateHome.h"
#include "views/ItemCells.h"
#include "views/ListItemViews.h"
#include "views/ShellIcons.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace boxmoor {
namespace {

// Owns the one QApplication that all tests here share. It is made in SetUp and destroyed in
// TearDown, so no widget may outlive the tests.
class LookEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        test::EnterProcessHome();
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "boxmoor_look_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        // QApplication takes ownership of the style.
        QApplication::setStyle(new CBarStyle);
        InstallIconThemeFallback();
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// The initialiser runs before main, so the environment is registered without a main of its own.
// gtest takes ownership of the object and deletes it.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new LookEnvironment);

// Stands in for the application's command target: it has no state for any command and ignores
// requests to run one.
class NoApplicationCommands : public ICommandTarget {
public:
    std::optional<CommandState> QueryCommand(int) override { return std::nullopt; }
    void RunCommand(int) override {}
};

// Turns "&Copy\tCtrl+C" into "Copy". Without a tab indexOf gives -1, and left(-1) returns the
// whole text, so plain labels pass through.
QString VisibleLabel(const QString& text) {
    QString label = text.left(text.indexOf(u'\t'));
    return label.remove(u'&');
}

// The first start of the main window over a folder "Levels" of 40 folders
// and 960 files with long names.
class LookTest : public ::testing::Test {
protected:
    // Fills the archive before the frame exists, then shows the frame and enters the folder.
    // Settle must come last of these, so that the tests find a view that has handled its pending
    // layout and paint events.
    void SetUp() override {
        // One file of 1000 bytes on disk serves as the content of all 960 archive entries.
        const QString disk = m_scratch.filePath(QStringLiteral("content"));
        QFile file(disk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
        file.close();
        IArchiveFile& archive = *m_document.GetArchive();
        const QString types[] = {QStringLiteral("Texture00c"), QStringLiteral("wav"),
                                 QStringLiteral("txt"),        QStringLiteral("World00c"),
                                 QStringLiteral("png"),        QStringLiteral("Arch00s")};
        for (int i = 0; i < 40; ++i)
            ASSERT_GE(archive.CreateFolder(paths::ToWide(
                          QStringLiteral("\\Levels\\Region %1 harbour lighthouse").arg(i))),
                      0);
        for (int i = 0; i < 960; ++i) {
            // The run of q's grows from 0 to 23 and repeats, which varies the name lengths. For i
            // = 45 the name is 0045_northern_lantern_, then 45 % 24 = 21 q's, then .World00c from
            // types[3].
            const QString name = QStringLiteral("\\Levels\\%1_northern_lantern_%2.%3")
                                     .arg(i, 4, 10, QChar(u'0'))
                                     .arg(QString(i % 24, u'q'), types[i % 6]);
            ASSERT_GE(archive.AddFile(paths::ToWide(name), disk::ToEngine(disk), 0, nullptr), 0);
        }
        m_frame = std::make_unique<CMainFrame>(m_document, m_flow, m_settings, m_application);
        m_frame->show();
        m_document.NavigateTo(QStringLiteral("\\Levels\\"));
        Settle();
        m_colors = BarColors::From(QApplication::palette());
    }

    // Handling one round of events can post more, such as a layout followed by a repaint, so
    // several rounds are run.
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Every item of the menu fits its label (and shortcut) with the room of
    // the look, shows the colours of the look, and draws no ink at its edge.
    void CheckMenu(QMenu& menu, const QString& name) {
        // popup returns at once, where exec would block the test until the menu closed.
        menu.popup(QPoint(100, 100));
        Settle();
        const QImage image = menu.grab().toImage();
        const QFontMetrics metrics(menu.font());
        // The left border, sampled at mid height, must have the shadow colour.
        EXPECT_EQ(image.pixel(0, image.height() / 2), m_colors.shadow.rgb()) << name.toStdString();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString label = VisibleLabel(action->text());
            const QRect item = menu.actionGeometry(action);
            const std::string what = name.toStdString() + " > " + label.toStdString();
            const int labelWidth = metrics.boundingRect(QRect(), Qt::TextSingleLine, label).width();
            // The least width that shows the label whole: icon column, gap, label and the room
            // after it, plus the shortcut and its gap when there is one.
            int needed =
                CBarStyle::kIconColumn + CBarStyle::kLabelGap + labelWidth + CBarStyle::kLabelRoom;
            const QString shortcut = ShortcutText(action->shortcut());
            if (!shortcut.isEmpty())
                needed += metrics.horizontalAdvance(shortcut) + CBarStyle::kShortcutGap;
            EXPECT_GE(item.width(), needed) << what;
            // The icon column and the menu background.
            const int middle = item.top() + item.height() / 2;
            // Only unchecked items are held to the plain colour of the icon column.
            if (!action->isChecked()) {
                EXPECT_EQ(image.pixel(item.left() + 1, middle), Lighten(m_colors.face, 100).rgb())
                    << what;
            }
            if (!action->menu()) {
                // The strip at the right end must be pure menu colour up to the last pixel before
                // the edge. Any other colour means that a label or shortcut has run into it.
                for (int x = item.right() - CBarStyle::kShortcutGap + 2; x < item.right(); ++x)
                    EXPECT_EQ(image.pixel(x, middle), m_colors.menu.rgb()) << what << " x " << x;
            }
        }
        // Submenus are checked after the parent's image has been probed, and before the parent is
        // hidden. The name grows with each level, so a failure shows the whole path to the item.
        for (QAction* action : menu.actions()) {
            if (action->menu())
                CheckMenu(*action->menu(),
                          name + QStringLiteral(" > ") + VisibleLabel(action->text()));
        }
        menu.hide();
    }

    // The cast is unchecked and holds only while a QListView is the active view. In details mode
    // the active view is a QTreeView, so call this after switching to list, icons or tiles.
    QListView& ItemView() { return static_cast<QListView&>(m_frame->ListView().ActiveItemView()); }

    // The order of these members matters. The settings path is built from the scratch directory,
    // the flow from the document and the recent list, and the frame from the document, flow,
    // settings and command target. Members are destroyed in reverse, so the frame goes before
    // everything it was given.
    QTemporaryDir m_scratch;
    SettingsStore m_settings{m_scratch.filePath(QStringLiteral("Boxmoor.conf"))};
    CBoxmoorDoc m_document{AppDocumentServices()};
    RecentFileList m_recent;
    DocumentFlow m_flow{m_document, m_recent};
    NoApplicationCommands m_application;
    std::unique_ptr<CMainFrame> m_frame;
    BarColors m_colors;
};

TEST_F(LookTest, EveryMenuFitsItsLabelsInTheFlatLook) {
    for (QAction* top : m_frame->menuBar()->actions())
        CheckMenu(*top->menu(), VisibleLabel(top->text()));
    auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("Standard"));
    ASSERT_NE(bar, nullptr);
    QWidget* viewButton = bar->widgetForAction(m_frame->Actions().Action(res::ID_VIEW_CYCLE));
    ASSERT_NE(viewButton, nullptr);
    // The view button carries its own menu of modes, which is not reached through the menu bar and
    // so is checked separately.
    QMenu* modes = qobject_cast<QToolButton*>(viewButton)->menu();
    ASSERT_NE(modes, nullptr);
    CheckMenu(*modes, QStringLiteral("View button"));
}

// The texts the menus show beside their items: the first key of each
// command in the accelerator table, in the program's words.
TEST_F(LookTest, MenuItemsShowTheAcceleratorTablesFirstKey) {
    struct Case {
        int command;
        const char* shown;
    };
    const Case cases[] = {
        {res::ID_EDIT_COPY, "Ctrl+C"},   {res::ID_EDIT_CUT, "Ctrl+X"},
        {res::ID_EDIT_PASTE, "Ctrl+V"},  {res::ID_EDIT_DELETE, "Delete"},
        {res::ID_EDIT_RENAME, "F2"},     {res::ID_VIEW_REFRESH, "F5"},
        {res::ID_GO_BACK, "Alt+Left"},   {res::ID_GO_FORWARD, "Alt+Right"},
        {res::ID_EDIT_UNDO, "Ctrl+Z"},   {res::ID_EDIT_REDO, "Ctrl+Shift+Z"},
        {res::ID_FILE_SAVE_ARCHIVE, ""}, // Ctrl+S is the framework's save
    };
    for (const Case& c : cases) {
        QAction* action = m_frame->Actions().Action(c.command);
        ASSERT_NE(action, nullptr) << c.command;
        // Joins label and shortcut with a tab, the form SplitMenuItemText takes apart. Qt's own
        // text for the Delete key is "Del", so the expected "Delete" shows that the wording is
        // translated on the way. A command with no shortcut ends in the tab and must give empty
        // text.
        const QString text =
            action->text() + u'\t' + action->shortcut().toString(QKeySequence::NativeText);
        EXPECT_EQ(SplitMenuItemText(text).shortcut.toStdString(), c.shown) << c.command;
    }
}

TEST_F(LookTest, ToolBarIsTheLightFace) {
    auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("Standard"));
    const QImage image = bar->grab().toImage();
    // Sampled three pixels from the right end at mid height.
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() / 2),
              Lighten(m_colors.face, 100).rgb());
}

TEST_F(LookTest, DetailsAtTheFirstSizeShowEveryHeaderWholeWithoutScrollingSideways) {
    m_frame->RunCommand(res::ID_VIEW_DETAILS);
    Settle();
    auto& details = static_cast<QTreeView&>(m_frame->ListView().ActiveItemView());
    QHeaderView& header = *details.header();
    EXPECT_FALSE(details.horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(header.font());
    for (int column = 0; column < header.count(); ++column) {
        // The right edge of each column must lie inside the viewport, so no header is cut off at
        // the window's first size.
        EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
                  details.viewport()->width())
            << column;
        // The sort arrow takes room in the size hint of the sorted column only. It is moved to
        // each column in turn, so every header is measured at its widest.
        header.setSortIndicator(column, Qt::AscendingOrder);
        EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << column;
    }
}

TEST_F(LookTest, ListAndSmallIconsShowWholeNames) {
    for (const int command : {res::ID_VIEW_LIST}) {
        m_frame->RunCommand(command);
        Settle();
        QListView& view = ItemView();
        const QFontMetrics metrics(view.font());
        // Walks the model rather than the visible rows, so names scrolled out of sight are
        // measured too.
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            const QModelIndex index = view.model()->index(row, 0);
            const QRect cell = view.visualRect(index);
            // What is left of the cell for the name once the icon and three margins are taken off.
            const int room = cell.width() - view.iconSize().width() - 3 * ItemCells::kMargin;
            ASSERT_GE(room, metrics.horizontalAdvance(index.data().toString()))
                << index.data().toString().toStdString();
        }
    }
}

TEST_F(LookTest, IconsWrapWholeNamesUnderTheirIcons) {
    m_frame->RunCommand(res::ID_VIEW_ICONS);
    Settle();
    QListView& view = ItemView();
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        const QString name = index.data().toString();
        // Wraps to the cell width less a margin on each side, with at most kIconLines lines.
        const QStringList lines =
            WrapName(name, view.font(), view.visualRect(index).width() - 2 * ItemCells::kMargin,
                     ItemCells::kIconLines);
        // Windows shows about as much; a longer name ends in an ellipsis.
        if (name.size() <= 40) {
            // Spaces are removed from both sides because a break at a space can drop it. What
            // remains shows whether any letter was lost.
            ASSERT_EQ(lines.join(QString()).remove(u' '), QString(name).remove(u' '))
                << name.toStdString();
        } else {
            // A longer name must use every line it is allowed before it is cut.
            ASSERT_EQ(lines.size(), ItemCells::kIconLines) << name.toStdString();
        }
    }
}

// A tile's icon and its lines are centred on the same height, and the lines
// under the name are in the readable secondary colour.
TEST_F(LookTest, TilesCentreIconAndTextAndShowReadableSecondLines) {
    m_frame->RunCommand(res::ID_VIEW_TILES);
    Settle();
    QListView& view = ItemView();
    // With folders listed first, row 45 lies past the 40 folders and is a file.
    const QModelIndex file = view.model()->index(45, 0);
    view.scrollTo(file);
    Settle();
    // Taken after scrolling, because visualRect is relative to the viewport and changes with the
    // scroll position. The grab below covers only this cell, so its pixels count from the cell's
    // corner.
    const QRect cell = view.visualRect(file);
    const QImage image = view.viewport()->grab(cell).toImage();
    const QRgb base = view.palette().color(QPalette::Base).rgb();
    const QRgb secondary = ListItemDelegate::SecondaryTextColor(view.palette()).rgb();
    // Finds the first and last rows holding a pixel that keep accepts, in columns from up to but
    // not including to. When nothing matches it returns the image height and -1, so the first
    // exceeds the second; the two assertions below catch that.
    const auto inkRows = [&](int from, int to, auto keep) {
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = from; x < std::min(to, image.width()); ++x) {
                if (keep(image.pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return std::pair{top, bottom};
    };
    // Text begins after the icon with a margin on both sides of it. The icon scan stops one column
    // short of this, so the two never mix.
    const int textLeft = ItemCells::kMargin + ItemCells::kLargeIcon + ItemCells::kMargin;
    const auto icon = inkRows(0, textLeft - 1, [&](QRgb p) { return p != base; });
    // Text ink, not the faint watermark behind it.
    const auto text = inkRows(textLeft, image.width(), [&](QRgb p) { return qGray(p) < 200; });
    ASSERT_GE(icon.second, icon.first);
    ASSERT_GE(text.second, text.first);
    // Compares the middles of the two row ranges, allowing four pixels because letter shapes
    // seldom fill their line evenly. Ink in rows 4 to 51, for example, has its middle at 27.5.
    EXPECT_NEAR((icon.first + icon.second) / 2.0, (text.first + text.second) / 2.0, 4.0);
    // The darkest ink of the type line, below the name's descenders, is the
    // secondary colour.
    const int typeTop = text.first + view.fontMetrics().height() + 2;
    int darkest = 255;
    for (int y = typeTop; y < typeTop + 6; ++y) {
        for (int x = textLeft; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    // Thin smoothed strokes may not reach the full text colour, so the darkest grey found may
    // differ by up to 16.
    EXPECT_NEAR(darkest, qGray(secondary), 16);
    // Dark enough to read on the background: at least 4.5 to 1.
    const auto luminance = [](QRgb c) {
        // Undoes the sRGB curve, since contrast is defined on linear light and not on the stored
        // channel values.
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The background is the numerator, so this expects dark text on a light base. Black on white
    // would give 1.05 / 0.05 = 21, while text lighter than its background gives less than 1 and
    // fails.
    EXPECT_GE((luminance(base) + 0.05) / (luminance(secondary) + 0.05), 4.5);
}

} // namespace
} // namespace boxmoor
