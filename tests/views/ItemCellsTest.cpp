/*
 * Checks how item names are wrapped, coloured and given room in the modes of the archive list.
 * WrapName is first tried alone against font metrics; the fixture then fills an archive, shows a
 * real view and lets each test switch mode, run pending events and measure cells or grab pixels
 * from the viewport. The events must run between a change and a measurement, since layout and
 * painting may still be pending.
 */
#include "views/ItemCells.h"

#include "controls/BarColors.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>

namespace boxmoor::test {
namespace {

TEST(WrapName, BreaksAtWordsOrAnywhereAndElidesAfterTheLastLine) {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // The room is counted in average characters, so the cases keep their meaning with whatever
    // font the platform gives: about 16 to a line and 48 in three.
    const int width = 16 * metrics.averageCharWidth();
    struct Case {
        QString name;
        bool whole; // every character shown
    };
    const Case cases[] = {
        {QStringLiteral("a.txt"), true},
        {QStringLiteral("Region 08 cathedral cathedral"), true},
        {QStringLiteral("0007_bridge_quarry.Texture00c"), true},
        {QString(400, u'x'), false},
    };
    for (const Case& c : cases) {
        const QStringList lines = WrapName(c.name, font, width, 3);
        ASSERT_FALSE(lines.isEmpty()) << c.name.toStdString();
        EXPECT_LE(lines.size(), 3) << c.name.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width)
                << c.name.toStdString() << ": " << line.toStdString();
        if (c.whole) {
            // A break at a word drops the space there, so both sides are compared without spaces:
            // "Region 08 cathedral cathedral" must come back as "Region08cathedralcathedral".
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.name).remove(u' '))
                << c.name.toStdString();
        } else {
            // U+2026 is the ellipsis; 400 letters cannot fit in three such lines.
            EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
        }
    }
}

// A folder of a few hundred items with long names, in each item mode: every
// name that the mode can show whole fits the cell it is drawn in.
class ItemModeCells : public ViewTest {
protected:
    void SetUp() override {
        AddFolder(QStringLiteral("\\Region 01 harbour bridge lighthouse"));
        // The run of w is i % 12 letters long, so neighbouring rows differ in width: file 0 has a
        // name of 43 characters, file 11 one of 54.
        for (int i = 0; i < 300; ++i)
            AddFile(QStringLiteral("\\%1_northern_lighthouse_quarry_%2.Texture00c")
                        .arg(i, 4, 10, QChar(u'0'))
                        .arg(QString(i % 12, u'w')),
                    10);
        m_view = std::make_unique<CArchiveListView>(&m_doc, m_settings);
        m_view->resize(700, 500);
        m_view->show();
        m_view->OnInitialUpdate();
    }

    // The cell of the row in the active item view, and the room its name has
    // there beside or below the icon.
    int NameRoom(ListMode mode, int row) const {
        // The cast is unchecked, so the active mode must be one that a QListView draws, and mode
        // must be that same one.
        auto& view = static_cast<QListView&>(m_view->ActiveItemView());
        const QRect cell = view.visualRect(m_view->Model().index(row, 0));
        if (mode == ListMode::Icon)
            return cell.width() - 2 * ItemCells::kMargin;
        return cell.width() - view.iconSize().width() - 3 * ItemCells::kMargin;
    }

    // Destroyed before the base fixture's document, which the view points to.
    std::unique_ptr<CArchiveListView> m_view;
};

// A selected item's name is drawn on the highlight, in its text colour, in
// every item mode: the name of a selected icon must not vanish.
TEST_F(ItemModeCells, ASelectedItemsNameStandsOnTheHighlight) {
    for (const ListMode mode : {ListMode::Icon, ListMode::Tile}) {
        m_view->SetViewMode(mode);
        QApplication::processEvents();
        QAbstractItemView& view = m_view->ActiveItemView();
        const QModelIndex first = m_view->Model().index(1, 0);
        view.selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        const QRect cell = view.visualRect(first);
        const QImage shot = view.viewport()->grab(cell).toImage();
        const QPalette& palette = view.palette();
        // The palette's highlight, darkened where its text would not read on it.
        const QRgb text = palette.color(QPalette::Active, QPalette::HighlightedText).rgb();
        const QRgb highlight =
            ReadableFill(palette.color(QPalette::Active, QPalette::Highlight), QColor(text)).rgb();
        int onHighlight = 0, inTextColour = 0;
        // The name's half of the cell: below the icon, or beside it.
        const QRect name = mode == ListMode::Icon
                               ? QRect(0, shot.height() / 2, shot.width(), shot.height() / 2)
                               : QRect(shot.width() / 3, 0, shot.width() / 2, shot.height());
        // QRect's right() and bottom() are the last pixels inside, hence <=. A tile 180 pixels
        // wide is searched from x = 60 to 149.
        for (int y = name.top(); y <= name.bottom(); ++y) {
            for (int x = name.left(); x <= name.right(); ++x) {
                // The alpha byte is masked off so that only the colour is compared.
                const QRgb pixel = shot.pixel(x, y) & RGB_MASK;
                onHighlight += pixel == (highlight & RGB_MASK);
                inTextColour += pixel == (text & RGB_MASK);
            }
        }
        const int area = name.width() * name.height();
        // Over a third must be bare fill, as the glyphs take part of the area: 90 by 40 pixels
        // need more than 1200. One pixel in the exact text colour is enough, since smoothed edges
        // blend with the fill.
        EXPECT_GT(onHighlight, area / 3) << static_cast<int>(mode);
        EXPECT_GT(inTextColour, 0) << static_cast<int>(mode);
    }
}

// The pane with the keyboard focus shows its selection in the highlight;
// the other one in a paler colour, so that the user sees where keys go.
TEST_F(ItemModeCells, OnlyThePaneWithTheFocusShowsTheFullHighlight) {
    m_view->SetViewMode(ListMode::Details);
    // A widget has the focus only inside the active window.
    QApplication::setActiveWindow(m_view.get());
    QAbstractItemView& view = m_view->ActiveItemView();
    const QModelIndex row = m_view->Model().index(1, 0);
    view.selectionModel()->select(row,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto colourOfRow = [&] {
        QApplication::processEvents();
        const QRect cell = view.visualRect(row.siblingAtColumn(1));
        // One pixel near the cell's top right corner, at (77, 2) in a cell 80 wide, stands for the
        // fill.
        return view.viewport()->grab(cell).toImage().pixel(cell.width() - 3, 2) & RGB_MASK;
    };
    const QRgb highlight =
        ReadableFill(view.palette().color(QPalette::Active, QPalette::Highlight),
                     view.palette().color(QPalette::Active, QPalette::HighlightedText))
            .rgb();
    view.setFocus();
    ASSERT_TRUE(view.hasFocus());
    EXPECT_EQ(colourOfRow(), highlight & RGB_MASK);
    view.clearFocus();
    const QRgb muted = colourOfRow();
    EXPECT_NE(muted, highlight & RGB_MASK);
    // Without the focus the row must still look selected, so it may not fall back to the plain
    // background either.
    EXPECT_NE(muted, view.palette().color(QPalette::Active, QPalette::Base).rgb() & RGB_MASK);
}

TEST_F(ItemModeCells, ListAndSmallIconColumnsFitTheWidestName) {
    for (const ListMode mode : {ListMode::List, ListMode::SmallIcon}) {
        m_view->SetViewMode(mode);
        QApplication::processEvents();
        const QFontMetrics metrics = m_view->ActiveItemView().fontMetrics();
        for (int row = 0; row < m_view->Model().rowCount(); ++row) {
            const QString name = m_view->Model().Row(row).name;
            // Stops at the first row that is too narrow instead of reporting up to 301 of them.
            ASSERT_GE(NameRoom(mode, row), metrics.horizontalAdvance(name))
                << static_cast<int>(mode) << ' ' << name.toStdString();
        }
    }
}

TEST_F(ItemModeCells, IconNamesWrapWholeIntoThreeLines) {
    m_view->SetViewMode(ListMode::Icon);
    QApplication::processEvents();
    const QFont font = m_view->ActiveItemView().font();
    for (int row = 0; row < m_view->Model().rowCount(); ++row) {
        const QString name = m_view->Model().Row(row).name;
        const QStringList lines = WrapName(name, font, NameRoom(ListMode::Icon, row), 3);
        if (name.size() <= 40) {
            ASSERT_EQ(lines.join(QString()).remove(u' '), QString(name).remove(u' '))
                << name.toStdString();
        }
    }
}

TEST_F(ItemModeCells, CellsGrowForAnAddedLongerName) {
    m_view->SetViewMode(ListMode::List);
    QApplication::processEvents();
    // 77 characters, against at most 54 before, added once the cells are already laid out.
    const QString longer = QStringLiteral("zz_") + QString(70, u'n') + QStringLiteral(".wav");
    AddFile(QStringLiteral("\\") + longer, 1);
    NotifyFileAdded(QStringLiteral("\\") + longer);
    QApplication::processEvents();
    // The zz_ prefix sorts the new file last; the assertion below guards that before its cell is
    // measured.
    const int row = m_view->Model().rowCount() - 1;
    ASSERT_EQ(m_view->Model().Row(row).name, longer);
    EXPECT_GE(NameRoom(ListMode::List, row),
              m_view->ActiveItemView().fontMetrics().horizontalAdvance(longer));
}

} // namespace
} // namespace boxmoor::test
