#include "tests/views/ViewTestSupport.h"
#include "views/ArchiveListView.h"
#include "views/Watermark.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace boxmoor::test {
namespace {

class ListLayoutTest : public ViewTest {
protected:
    // The standard font, for which the default widths are the plain numbers.
    void SetUp() override {
        ViewTest::SetUp();
        QFont standard = m_font;
        standard.setPointSize(8);
        QApplication::setFont(standard);
    }
    void TearDown() override {
        QApplication::setFont(m_font);
        ViewTest::TearDown();
    }
    std::unique_ptr<CArchiveListView> MakeView(bool tileSupport = true) {
        return std::make_unique<CArchiveListView>(&m_doc, m_settings,
                                                  CArchiveListView::Options{tileSupport});
    }
    QVariant Stored(const QString& key) { return m_settings.Read(settings::ListView, key); }
    void Store(const QString& key, const QVariant& value) {
        m_settings.Write(settings::ListView, key, value);
    }

    // Packs the order as four bytes for each number, lowest byte first, on any host: {0, 4} gives
    // 00 00 00 00 04 00 00 00.
    static QByteArray OrderBytes(const std::vector<qint32>& order) {
        QByteArray bytes(static_cast<qsizetype>(order.size()) * 4, '\0');
        for (std::size_t i = 0; i < order.size(); ++i)
            qToLittleEndian(order[i], bytes.data() + static_cast<qsizetype>(i) * 4);
        return bytes;
    }

    const QFont m_font = QApplication::font();
};

// The standard widths for the standard 8 pt font at 96 dpi, as much wider as
// a larger font is, and widened where the font needs more for a label and the
// sort arrow beside it, so that no header label is cut.
TEST_F(ListLayoutTest, DefaultsAreDetailsWithWidthsThatFollowTheFont) {
    struct Case {
        double pointSize;
        int pixelSize;
        double scale;
    };
    const Case cases[] = {{8, 0, 1.0}, {14, 0, 1.75}, {16, 0, 2.0}, {0, 32, 3.0}};
    for (const Case& c : cases) {
        QFont font = m_font;
        if (c.pointSize > 0)
            font.setPointSizeF(c.pointSize);
        else
            font.setPixelSize(c.pixelSize);
        QApplication::setFont(font);
        // A view stores its widths when it goes; each font starts afresh.
        for (int column = 0; column < kListColumnCount; ++column)
            m_settings.Remove(settings::ListView, QStringLiteral("ColumnWidth%1").arg(column));
        const auto view = MakeView();
        EXPECT_EQ(view->ViewMode(), ListMode::Details);
        QHeaderView& header = view->Header();
        EXPECT_EQ(header.logicalDpiY(), 96);
        header.setSortIndicatorShown(true);
        const int widths[] = {200, 140, 100, 100, 50, 50};
        for (int column = 0; column < kListColumnCount; ++column) {
            const int scaled = static_cast<int>(std::lround(widths[column] * c.scale));
            EXPECT_EQ(header.sectionSize(column), std::max(scaled, header.sectionSizeHint(column)))
                << c.pointSize << " pt " << c.pixelSize << " px, column " << column;
        }
    }
}

// At 14 pt the widened defaults (over 1,100 pixels) are wider than the
// list: they narrow alike, never below a label, so that Ratio and Level stay
// in sight; a width the user gives is left alone afterwards.
TEST_F(ListLayoutTest, DefaultWidthsNarrowToTheListUntilTheUserSizesAColumn) {
    QFont large = m_font;
    large.setPointSize(14);
    QApplication::setFont(large);
    const auto view = MakeView();
    view->SetViewMode(ListMode::Details);
    view->resize(800, 400);
    view->show();
    QCoreApplication::processEvents();
    QHeaderView& header = view->Header();
    QAbstractItemView& details = view->ActiveItemView();
    header.setSortIndicatorShown(true);
    int end = 0;
    for (int column = 0; column < kListColumnCount; ++column) {
        end = std::max(end, header.sectionViewportPosition(column) + header.sectionSize(column));
        EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << column;
    }
    EXPECT_LE(end, details.viewport()->width());
    EXPECT_GT(end, details.viewport()->width() * 9 / 10); // the room is used

    header.resizeSection(kColumnName, 500);
    view->resize(760, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(header.sectionSize(kColumnName), 500);
}

// At 14 pt the labels alone need more than the list of a 1024-pixel window
// (697 pixels): Ratio and Level stay in sight with their labels whole, the
// name keeps room for its first words and the size columns, whose labels
// are long, give way down to room for their values, the header's tool tip
// then showing the label. Narrower still, the name gives way too.
TEST_F(ListLayoutTest, ALargeFontFitsRatioAndLevelIntoTheList) {
    QFont large = m_font;
    large.setPointSize(14);
    QApplication::setFont(large);
    const auto view = MakeView();
    view->SetViewMode(ListMode::Details);
    QHeaderView& header = view->Header();
    header.setSortIndicatorShown(true);
    const auto hint = [&](int column) { return header.sectionSizeHint(column); };
    int labels = 0;
    for (int column = 0; column < kListColumnCount; ++column)
        labels += hint(column);
    const int character = header.fontMetrics().averageCharWidth();
    const int nameRoom = 16 * character;
    const int sizeRoom = 9 * character;
    const int tightest = hint(kColumnType) + hint(kColumnRatio) + hint(kColumnLevel) + 2 * sizeRoom;
    QAbstractItemView& details = view->ActiveItemView();
    view->resize(800, 400);
    view->show();
    QCoreApplication::processEvents();
    const int frame = view->width() - details.viewport()->width();
    const struct {
        int room;
        bool nameKeepsItsRoom;
    } cases[] = {{697, true}, {labels - 30, true}, {tightest + 40, false}};
    for (const auto& c : cases) {
        view->resize(c.room + frame, 400);
        QCoreApplication::processEvents();
        ASSERT_EQ(details.viewport()->width(), c.room);
        for (const int column : {kColumnType, kColumnRatio, kColumnLevel})
            EXPECT_GE(header.sectionSize(column), hint(column)) << column << " in " << c.room;
        for (int column = 0; column < kListColumnCount; ++column)
            EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column), c.room)
                << "column " << column << " in " << c.room << " px";
        for (const int column : {kColumnUncompressed, kColumnCompressed})
            EXPECT_GE(header.sectionSize(column), sizeRoom) << column << " in " << c.room;
        if (c.nameKeepsItsRoom)
            EXPECT_GE(header.sectionSize(kColumnName), nameRoom) << c.room;
        else
            EXPECT_LT(header.sectionSize(kColumnName), nameRoom) << c.room;
    }
    // The tightest list cuts the size labels; the header's tool tip shows one whole.
    ASSERT_LT(header.sectionSize(kColumnUncompressed), hint(kColumnUncompressed));
    const QPoint at(header.sectionViewportPosition(kColumnUncompressed) + 5, header.height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, header.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(header.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Uncompressed"));
}

// A column the user sized keeps its width and its room, a hidden one takes
// none; the rest share what is left down to their floors.
TEST(ColumnFitting, UserSizedAndHiddenColumnsStayOutOfTheSharing) {
    const std::vector<ColumnFit> columns = {
        {true, 200, 40, 200},  // name
        {true, 0, 30, 150},    // type, sized by the user
        {true, 100, 90, 100},  // uncompressed
        {false, 100, 90, 100}, // compressed, hidden
        {true, 50, 45, 50},    // ratio
        {true, 50, 45, 50},    // level
    };
    EXPECT_EQ(FitColumnWidths(columns, 500, 5, 20), (std::vector<int>{170, 150, 90, 100, 45, 45}));
    // Room for everything: the defaults stand.
    EXPECT_EQ(FitColumnWidths(columns, 900, 5, 20), (std::vector<int>{200, 150, 100, 100, 50, 50}));
}

TEST_F(ListLayoutTest, StoredWidthsAreKeptEvenWhenNarrow) {
    // Narrower than the standard width of 100: a stored width is taken as it is and not widened
    // for the label.
    Store(QStringLiteral("ColumnWidth2"), 30);
    const auto view = MakeView();
    EXPECT_EQ(view->Header().sectionSize(kColumnUncompressed), 30);
}

TEST_F(ListLayoutTest, ColumnWidthsOfTheLastDetailsDisplaySurviveOtherModes) {
    {
        const auto view = MakeView();
        view->Header().resizeSection(kColumnType, 321);
        view->Header().moveSection(view->Header().visualIndex(kColumnLevel), 0);
        // The frame saves before every mode change.
        view->SaveSettings();
        view->SetViewMode(ListMode::Icon);
        // Changed while icons are shown, so this width must not replace the 321 saved from
        // Details.
        view->Header().resizeSection(kColumnType, 77);
    }
    // The block above has destroyed its view, so these are the values left for the next start. The
    // stored mode is Icon although SaveSettings ran while Details was shown.
    EXPECT_EQ(Stored(QStringLiteral("ViewMode")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("ColumnWidth1")).toInt(), 321);

    const auto again = MakeView();
    EXPECT_EQ(again->ViewMode(), ListMode::Icon);
    EXPECT_EQ(again->Header().sectionSize(kColumnType), 321);
    EXPECT_EQ(again->Header().logicalIndex(0), kColumnLevel);
    // Moving the level column to the front pushes the name column one place to the right.
    EXPECT_EQ(again->Header().logicalIndex(1), kColumnName);
}

struct ModeCase {
    // A variant, so that a row can also store text where a number belongs.
    QVariant stored;
    bool tileSupport;
    ListMode shown;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.stored.toString().toStdString() << (c.tileSupport ? " with tiles" : " without tiles");
}

class StoredViewMode : public ListLayoutTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StoredViewMode, IsShownOrFallsBackToDetails) {
    Store(QStringLiteral("ViewMode"), GetParam().stored);
    const auto view = MakeView(GetParam().tileSupport);
    EXPECT_EQ(view->ViewMode(), GetParam().shown);
    // The header belongs to the details table, so the active view is the header's parent in
    // Details mode and in no other.
    EXPECT_EQ(&view->ActiveItemView() ==
                  static_cast<QAbstractItemView*>(view->Header().parentWidget()),
              GetParam().shown == ListMode::Details);
}

// Tiles need tile support, and numbers outside 0 to 4 fall back to Details. The text row matters
// because QVariant::toInt turns it into 0, which is the valid number for Icon.
INSTANTIATE_TEST_SUITE_P(
    Modes, StoredViewMode,
    ::testing::Values(ModeCase{4, true, ListMode::Tile}, ModeCase{4, false, ListMode::Details},
                      ModeCase{3, false, ListMode::List}, ModeCase{2, true, ListMode::SmallIcon},
                      ModeCase{0, true, ListMode::Icon}, ModeCase{9, true, ListMode::Details},
                      ModeCase{-1, true, ListMode::Details},
                      ModeCase{QStringLiteral("tiles"), true, ListMode::Details}));

TEST_F(ListLayoutTest, TilesCannotBeChosenWithoutTileSupport) {
    const auto view = MakeView(false);
    // The refused request leaves the mode as it was, and the view still accepts other modes
    // afterwards.
    view->SetViewMode(ListMode::Tile);
    EXPECT_EQ(view->ViewMode(), ListMode::Details);
    view->SetViewMode(ListMode::List);
    EXPECT_EQ(view->ViewMode(), ListMode::List);
}

TEST_F(ListLayoutTest, DamagedLayoutValuesAreIgnoredOrCut) {
    // One repeated column, too few columns, a column number out of range, and a length that is no
    // multiple of four. Each must leave all columns in their natural order.
    for (const QByteArray& order : {OrderBytes({0, 1, 2, 3, 4, 4}), OrderBytes({5, 4, 3}),
                                    OrderBytes({0, 1, 2, 3, 4, 9}), QByteArray("abc")}) {
        Store(QStringLiteral("ColumnOrder"), order);
        const auto view = MakeView();
        for (int position = 0; position < kListColumnCount; ++position)
            EXPECT_EQ(view->Header().logicalIndex(position), position)
                << order.toHex().toStdString();
    }
    // Only the low 16 bits count: 65686 is 0x10000 + 150 and gives a width of 150. Text that is no
    // number gives the standard width.
    Store(QStringLiteral("ColumnWidth0"), 0x10000 + 150);
    Store(QStringLiteral("ColumnWidth1"), QStringLiteral("wide"));
    const auto view = MakeView();
    EXPECT_EQ(view->Header().sectionSize(kColumnName), 150);
    EXPECT_EQ(view->Header().sectionSize(kColumnType), 140);
}

TEST_F(ListLayoutTest, ColumnOrderIsStoredAsThirtyTwoBitNumbersInDisplayOrder) {
    {
        const auto view = MakeView();
        // Nothing saves explicitly here; the new order has to be in the settings once the view is
        // gone. Moving column 4 to position 1 gives 0, 4, 1, 2, 3, 5.
        view->Header().moveSection(view->Header().visualIndex(kColumnRatio), 1);
    }
    EXPECT_EQ(Stored(QStringLiteral("ColumnOrder")).toByteArray(), OrderBytes({0, 4, 1, 2, 3, 5}));
}

struct TintCase {
    QColor window;
    QColor tint;
};

class WatermarkTintTest : public ::testing::TestWithParam<TintCase> {};

TEST_P(WatermarkTintTest, DarkensOrLightensTheWindowColour) {
    EXPECT_EQ(WatermarkTint(GetParam().window).rgb(), GetParam().tint.rgb());
}

// The first two rows are 98 % of each channel, so 200 becomes 196. The dark ones go 4 % of the way
// to 255: 20 + 235 * 0.04 = 29.4, giving 29. The zero channel in the second row stays 0, so the
// direction is chosen for the whole colour and not for each channel.
INSTANTIATE_TEST_SUITE_P(Colours, WatermarkTintTest,
                         ::testing::Values(TintCase{QColor(255, 255, 255), QColor(250, 250, 250)},
                                           TintCase{QColor(100, 200, 0), QColor(98, 196, 0)},
                                           TintCase{QColor(0, 0, 0), QColor(10, 10, 10)},
                                           TintCase{QColor(20, 20, 20), QColor(29, 29, 29)}));

TEST(WatermarkTest, BlackBecomesTheTintAndWhiteTheWindow) {
    QImage source(3, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    // Almost black, to show that only exact black is replaced and other colours pass through
    // unchanged.
    source.setPixel(2, 0, qRgb(1, 2, 3));
    const QColor window(200, 220, 240);
    const QImage watermark = MakeWatermark(source, window);
    EXPECT_EQ(watermark.pixel(0, 0), WatermarkTint(window).rgb());
    EXPECT_EQ(watermark.pixel(1, 0), window.rgb());
    EXPECT_EQ(watermark.pixel(2, 0), qRgb(1, 2, 3));
}

} // namespace
} // namespace boxmoor::test
