/*
 * Loads and saves the list's mode, column order and column widths, and works out widths that fit
 * the room there is. Stored values are checked on loading, and a missing or unusable one falls
 * back to a default or stays unset. FitColumnWidths works in two stages: the columns first shrink
 * in proportion down to their floors, and if that is still too wide, GiveWay takes the rest from
 * the size columns and then from the name.
 */
#include "views/ListSettings.h"

#include "platform/Settings.h"
#include "views/ListRow.h"

#include <QByteArray>
#include <QFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace boxmoor {
namespace {

constexpr QStringView kViewMode = u"ViewMode";
constexpr QStringView kColumnOrder = u"ColumnOrder";

QString WidthKey(int column) {
    return QStringLiteral("ColumnWidth%1").arg(column);
}

// The value holds one little-endian 32-bit number per column, 24 bytes for six columns. Any other
// length is refused, as when it was stored for another number of columns.
std::optional<std::vector<int>> ReadColumnOrder(const SettingsStore& settings, int columnCount) {
    const QVariant value = settings.Read(settings::ListView, kColumnOrder);
    if (!value.isValid())
        return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() != qsizetype{columnCount} * 4)
        return std::nullopt;
    std::vector<int> order;
    for (qsizetype offset = 0; offset < bytes.size(); offset += 4)
        order.push_back(qFromLittleEndian<qint32>(bytes.constData() + offset));
    // Sorted, a valid order must read 0, 1, 2 and so on: 2, 0, 1 passes, while 0, 0, 2 fails for
    // its duplicate. This also rules out negative and too large numbers.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int column = 0; column < columnCount; ++column) {
        if (sorted[static_cast<std::size_t>(column)] != column)
            return std::nullopt;
    }
    return order;
}

// Room for a name's first words, and for a size such as "999.9 MB".
constexpr int kNameRoomInCharacters = 16;
constexpr int kSizeRoomInCharacters = 9;

// The share of `over` that the columns at `targets` give, alike in
// proportion to what each has above `floor`; what they cannot give stays in `over`.
void GiveWay(std::vector<int>& widths, const std::vector<std::size_t>& targets, int floor,
             int& over) {
    long long spare = 0;
    for (const std::size_t at : targets)
        spare += std::max(0, widths[at] - floor);
    // Returning on no spare width also keeps the division below from dividing by zero.
    if (over <= 0 || spare == 0)
        return;
    const int taken = static_cast<int>(std::min<long long>(over, spare));
    int left = taken;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        int& width = widths[targets[i]];
        const int above = std::max(0, width - floor);
        // Shares round down and the last column takes the remainder, as far as its floor allows.
        // With widths 100 and 60, a floor of 50 and 30 over, the spare is 60: the first gives 30 *
        // 50 / 60 = 25, the last 5. The product is made in 64 bits so that it can't overflow.
        const int share = i + 1 == targets.size()
                              ? std::min(left, above)
                              : static_cast<int>(static_cast<long long>(taken) * above / spare);
        width -= share;
        left -= share;
    }
    over -= taken - left;
}

} // namespace

// The font's height relative to 8 points at 96 dpi: 10 points at 96 dpi gives 1.25. Qt reports a
// point size of -1 for a font set in pixels, so the pixel size is used then.
double FontScale(const QFont& font, double dpi) {
    constexpr double kStandardPixels = 8.0 * 96.0 / 72.0;
    const double pixels = font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72.0
                                                : static_cast<double>(font.pixelSize());
    return pixels > 0 ? pixels / kStandardPixels : 1.0;
}

int DefaultColumnWidth(int column, double fontScale) {
    // In the order of ListColumn; a new column there needs an entry here and a higher bound below,
    // or it gets 100.
    constexpr int kWidths[] = {200, 140, 100, 100, 50, 50};
    const int width = column >= 0 && column < 6 ? kWidths[column] : 100;
    return static_cast<int>(std::lround(width * fontScale));
}

std::vector<int> FitColumnWidths(const std::vector<ColumnFit>& columns, int room,
                                 int characterWidth, int leastWidth) {
    std::vector<int> widths;
    std::vector<int> floors;
    std::vector<std::size_t> fitted;
    for (std::size_t at = 0; at < columns.size(); ++at) {
        const ColumnFit& column = columns[at];
        // A default width of 0 marks a column of fixed width: it keeps its own and is taken off
        // the room. Hidden columns get a width too, so that the result matches `columns` by
        // position, but they use no room.
        widths.push_back(column.defaultWidth != 0 ? column.defaultWidth : column.width);
        floors.push_back(column.labelWidth);
        if (!column.shown)
            continue;
        if (column.defaultWidth == 0)
            room -= column.width;
        else
            fitted.push_back(at);
    }
    const auto name = static_cast<std::size_t>(kColumnName);
    if (name < columns.size())
        floors[name] = std::max(floors[name], std::min(columns[name].defaultWidth,
                                                       kNameRoomInCharacters * characterWidth));
    // Alike, until a column reaches its floor and keeps it; the others share
    // what is left.
    std::vector<std::size_t> sharing = fitted;
    // Each round that doesn't settle removes at least one column, so the loop ends. Name at 200
    // with floor 120 and type at 140 with floor 50 in a room of 190: the share of 0.56 puts the
    // name at 111, so it is held at 120, and the next round gives type 70 of its 140.
    for (bool settled = false; !settled && !sharing.empty();) {
        int wanted = 0;
        int left = room;
        for (const std::size_t at : fitted) {
            if (std::find(sharing.begin(), sharing.end(), at) == sharing.end())
                left -= widths[at];
            else
                wanted += columns[at].defaultWidth;
        }
        // The upper bound keeps columns from growing past their defaults in a wide window; the
        // lower one covers fixed columns that already use up the room.
        const double share = std::clamp(static_cast<double>(left) / wanted, 0.0, 1.0);
        settled = true;
        for (auto at = sharing.begin(); at != sharing.end();) {
            widths[*at] = static_cast<int>(columns[*at].defaultWidth * share);
            if (widths[*at] < floors[*at]) {
                widths[*at] = floors[*at];
                at = sharing.erase(at);
                settled = false;
            } else {
                ++at;
            }
        }
    }
    // Positive only when the floors together exceed the room; otherwise GiveWay leaves the widths
    // alone.
    int over = -room;
    for (const std::size_t at : fitted)
        over += widths[at];
    const auto fittedOnes = [&fitted](std::initializer_list<int> wanted) {
        std::vector<std::size_t> found;
        for (const int column : wanted) {
            if (std::find(fitted.begin(), fitted.end(), static_cast<std::size_t>(column)) !=
                fitted.end())
                found.push_back(static_cast<std::size_t>(column));
        }
        return found;
    };
    // The sizes give way before the name, and the other columns not at all. What neither can give
    // stays over, so the total may still exceed the room.
    GiveWay(widths, fittedOnes({kColumnUncompressed, kColumnCompressed}),
            kSizeRoomInCharacters * characterWidth, over);
    GiveWay(widths, fittedOnes({kColumnName}), leastWidth, over);
    return widths;
}

ListLayout LoadListLayout(const SettingsStore& settings, int columnCount, double fontScale) {
    ListLayout layout;
    layout.columnOrder = ReadColumnOrder(settings, columnCount);
    for (int column = 0; column < columnCount; ++column) {
        bool ok = false;
        const int width = settings.Read(settings::ListView, WidthKey(column)).toInt(&ok);
        // Only the low 16 bits of a stored width count: 65736 loads as 200.
        layout.columnWidths.push_back(ok ? (width & 0xFFFF)
                                         : DefaultColumnWidth(column, fontScale));
    }
    bool ok = false;
    const int mode = settings.Read(settings::ListView, kViewMode).toInt(&ok);
    if (ok && mode >= 0 && mode <= static_cast<int>(ListMode::Tile))
        layout.mode = static_cast<ListMode>(mode);
    return layout;
}

void SaveListLayout(SettingsStore& settings, const ListLayout& layout) {
    settings.Write(settings::ListView, kViewMode, static_cast<int>(layout.mode));
    // The other modes store just the mode, so the column order and widths saved from details stay
    // as they were.
    if (layout.mode != ListMode::Details)
        return;
    if (layout.columnOrder) {
        QByteArray bytes(static_cast<qsizetype>(layout.columnOrder->size()) * 4, '\0');
        // The same layout ReadColumnOrder expects: four little-endian bytes per position, whatever
        // the machine's byte order.
        for (std::size_t position = 0; position < layout.columnOrder->size(); ++position)
            qToLittleEndian<qint32>((*layout.columnOrder)[position],
                                    bytes.data() + static_cast<qsizetype>(position) * 4);
        settings.Write(settings::ListView, kColumnOrder, bytes);
    }
    for (std::size_t column = 0; column < layout.columnWidths.size(); ++column)
        settings.Write(settings::ListView, WidthKey(static_cast<int>(column)),
                       layout.columnWidths[column]);
}

} // namespace boxmoor
