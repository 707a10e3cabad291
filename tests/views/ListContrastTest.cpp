#include "tests/support/PaletteCases.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"
#include "views/FolderTreeModel.h"
#include "views/ListRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace boxmoor::test {
namespace {

// The details list as the user reads it under each palette: plain rows and
// selected rows, in the pane with the keyboard focus and in the other one.
class ListContrastTest : public ViewTest, public ::testing::WithParamInterface<PaletteCase> {
protected:
    ListContrastTest() {
        AddFile(QStringLiteral("\\a.txt"), 100);
        AddFile(QStringLiteral("\\b.tga"), 2000, 6);
        // As a desktop's palette tool sets it, for the whole program and for
        // the item views, which the platform may give a palette of their own.
        QApplication::setPalette(GetParam().palette);
        QApplication::setPalette(GetParam().palette, "QAbstractItemView");
        m_view = new CArchiveListView(&m_doc, m_settings, CArchiveListView::Options{});
        m_view->OnInitialUpdate();
        m_view->SetViewMode(ListMode::Details);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_view);
        layout->addWidget(m_other = new QLineEdit);
        m_window.resize(600, 300);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
    }
    ~ListContrastTest() override { QApplication::setPalette(m_palette); }

    // The strongest ink of the name against the row's own background, taken
    // where the short name leaves the cell empty.
    double NameContrast(int row) {
        QAbstractItemView& details = m_view->ActiveItemView();
        const QRect cell = details.visualRect(m_view->Model().index(row, kColumnName));
        const QImage image = details.viewport()->grab().toImage();
        const QColor background = image.pixelColor(cell.right() - 3, cell.center().y());
        const int text = cell.left() + details.iconSize().width() + 6;
        return InkContrast(image, QRect(text, cell.top() + 1, 60, cell.height() - 2), background);
    }

    const QPalette m_palette = QApplication::palette();
    QWidget m_window;
    CArchiveListView* m_view = nullptr;
    QLineEdit* m_other = nullptr; // where the focus goes when the list does not have it
};

TEST_P(ListContrastTest, NamesAreReadablePlainAndSelected) {
    QAbstractItemView& details = m_view->ActiveItemView();
    m_view->Selection().select(m_view->Model().index(0, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (const bool focused : {true, false}) {
        if (focused)
            details.setFocus();
        else
            m_other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return details.hasFocus() == focused; })) << focused;
        EXPECT_GE(NameContrast(0), 4.5) << (focused ? "selected, focused" : "selected, unfocused");
        EXPECT_GE(NameContrast(1), 4.5) << "plain";
    }
}

// The folder tree under each palette: a selected folder's row, in the pane
// with the focus and in the other one, is one colour from its branch area
// to its end, and its name reads on it.
class TreeContrastTest : public ListContrastTest {};

TEST_P(TreeContrastTest, ASelectedRowIsOneFillOnWhichItsNameReads) {
    AddFolder(QStringLiteral("\\Art"));
    auto* tree = new CArchiveTreeView(&m_doc);
    tree->OnInitialUpdate();
    m_window.layout()->addWidget(tree);
    tree->expandAll();
    const QModelIndex root = tree->Model().index(0, 0);
    ASSERT_GT(tree->Model().rowCount(root), 0);
    const QModelIndex art = tree->Model().index(0, 0, root);
    tree->setCurrentIndex(art);
    QCoreApplication::processEvents();
    for (const bool focused : {true, false}) {
        if (focused)
            tree->setFocus();
        else
            m_other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus() == focused; })) << focused;
        const QRect cell = tree->visualRect(art);
        const QImage image = tree->viewport()->grab().toImage();
        const int y = cell.center().y();
        const QColor fill = image.pixelColor(cell.right() - 3, y);
        // The style may paint the cells a shade apart from the row.
        EXPECT_LT(ContrastRatio(image.pixelColor(2, y), fill), 1.05)
            << "branch area " << image.pixelColor(2, y).name().toStdString() << ", cells "
            << fill.name().toStdString() << ", focused " << focused;
        const QRect text(cell.left() + tree->iconSize().width() + 6, cell.top() + 1, 30,
                         cell.height() - 2);
        EXPECT_GE(InkContrast(image, text, fill), 4.5) << "focused " << focused;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, TreeContrastTest, testing::ValuesIn(Palettes()),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Palettes, ListContrastTest, testing::ValuesIn(Palettes()),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace boxmoor::test
