/*
 * Works out how large a cell each item mode needs and how a long name breaks into lines under an
 * icon. Measure can only raise the widest name and CellSize turns it into a cell, so cells shrink
 * again only after a Reset. WrapName uses none of that state and works on a single name.
 */
#include "views/ItemCells.h"

#include <QTextLayout>

#include <algorithm>

namespace boxmoor {
namespace {

// Beyond this a list column would push every other one off the screen; the
// name is elided there and its tool tip shows the rest.
constexpr int kListColumnChars = 100;
constexpr int kIconColumnChars = 18;
constexpr int kTileWidths[] = {240, 300};

} // namespace

void ItemCells::Measure(const QString& name, const QFontMetrics& metrics) {
    m_widestName = std::max(m_widestName, metrics.horizontalAdvance(name));
}

int ItemCells::IconSize(ListMode mode) {
    return mode == ListMode::Icon || mode == ListMode::Tile ? kLargeIcon : kSmallIcon;
}

QSize ItemCells::CellSize(ListMode mode, const QFontMetrics& metrics) const {
    const int lineHeight = metrics.height();
    switch (mode) {
    case ListMode::List:
    // A widest name of 100 pixels gives a column of 4 + 16 + 4 + 100 + 8 = 132.
    case ListMode::SmallIcon: {
        const int name = std::min(m_widestName, kListColumnChars * metrics.averageCharWidth());
        return {kMargin + kSmallIcon + kMargin + name + 2 * kMargin,
                std::max(kSmallIcon, lineHeight) + kMargin};
    }
    case ListMode::Icon:
        return {std::max(kLargeIcon + 4 * kMargin, kIconColumnChars * metrics.averageCharWidth()),
                kMargin + kLargeIcon + kMargin + kIconLines * lineHeight + kMargin};
    case ListMode::Tile: {
        // Names of 150, 220 and 400 pixels come to 202, 272 and 452, clamped to 240, 272 and 300.
        const int width = std::clamp(3 * kMargin + kLargeIcon + m_widestName + 2 * kMargin,
                                     kTileWidths[0], kTileWidths[1]);
        return {width, std::max(kLargeIcon, 3 * lineHeight) + 2 * kMargin};
    }
    case ListMode::Details:
        break;
    }
    // An invalid size: handed to ListItemDelegate::SetMode, it makes sizeHint fall back to the
    // standard hint.
    return {};
}

QStringList WrapName(const QString& name, const QFont& font, int width, int maxLines) {
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes the whole rest of the name, not just what fits, so that
        // eliding can tell whether anything is left over.
        if (lines.size() + 1 == maxLines) {
            lines << QFontMetrics(font).elidedText(name.mid(line.textStart()), Qt::ElideRight,
                                                   width);
            break;
        }
        lines << name.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace boxmoor
