#include "views/ListSettings.h"

#include "platform/Settings.h"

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
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int column = 0; column < columnCount; ++column) {
        if (sorted[static_cast<std::size_t>(column)] != column)
            return std::nullopt;
    }
    return order;
}

} // namespace

double FontScale(const QFont& font, double dpi) {
    constexpr double kStandardPixels = 8.0 * 96.0 / 72.0;
    const double pixels = font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72.0
                                                : static_cast<double>(font.pixelSize());
    return pixels > 0 ? pixels / kStandardPixels : 1.0;
}

int DefaultColumnWidth(int column, double fontScale) {
    constexpr int kWidths[] = {200, 140, 100, 100, 50, 50};
    const int width = column >= 0 && column < 6 ? kWidths[column] : 100;
    return static_cast<int>(std::lround(width * fontScale));
}

ListLayout LoadListLayout(const SettingsStore& settings, int columnCount, double fontScale) {
    ListLayout layout;
    layout.columnOrder = ReadColumnOrder(settings, columnCount);
    for (int column = 0; column < columnCount; ++column) {
        bool ok = false;
        const int width = settings.Read(settings::ListView, WidthKey(column)).toInt(&ok);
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
    if (layout.mode != ListMode::Details)
        return;
    if (layout.columnOrder) {
        QByteArray bytes(static_cast<qsizetype>(layout.columnOrder->size()) * 4, '\0');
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
