#include "views/ListItemViews.h"

#include "views/ItemRoles.h"
#include "views/ListRow.h"

#include <QApplication>

namespace boxmoor {
namespace {

constexpr int kTileIcon = 32;
constexpr int kTileMargin = 4;
constexpr int kTileWidth = 240;

} // namespace

QSize ListItemDelegate::TileSize(const QFontMetrics& metrics) {
    return {kTileWidth, std::max(kTileIcon, 3 * metrics.height()) + 2 * kTileMargin};
}

void CutDimmingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kCutRole).toBool())
        option->state &= ~QStyle::State_Enabled;
}

void ListItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    CutDimmingDelegate::initStyleOption(option, index);
    option->backgroundBrush = Qt::NoBrush;
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (m_tiles)
        return TileSize(option.fontMetrics);
    return QStyledItemDelegate::sizeHint(option, index);
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (m_tiles)
        PaintTile(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void ListItemDelegate::PaintTile(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QIcon icon = item.icon;
    item.text.clear();
    item.icon = QIcon();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool enabled = item.state & QStyle::State_Enabled;
    const bool selected = item.state & QStyle::State_Selected;
    const QRect area = item.rect.adjusted(kTileMargin, kTileMargin, -kTileMargin, -kTileMargin);
    const QRect iconRect(area.left(), area.center().y() - kTileIcon / 2, kTileIcon, kTileIcon);
    icon.paint(painter, iconRect, Qt::AlignCenter,
               !enabled ? QIcon::Disabled : (selected ? QIcon::Selected : QIcon::Normal));

    const QString lines[] = {
        index.siblingAtColumn(kColumnName).data().toString(),
        index.siblingAtColumn(kColumnType).data().toString(),
        index.siblingAtColumn(kColumnCompressed).data().toString(),
    };
    const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor first =
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor others = selected ? first : item.palette.color(QPalette::Disabled, QPalette::Text);
    const int lineHeight = item.fontMetrics.height();
    const int textLeft = iconRect.right() + 1 + kTileMargin;
    const int textWidth = area.right() - textLeft;
    int top = area.center().y() - (3 * lineHeight) / 2;
    painter->save();
    painter->setFont(item.font);
    for (const QString& line : lines) {
        painter->setPen(&line == &lines[0] ? first : others);
        painter->drawText(QRect(textLeft, top, textWidth, lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          item.fontMetrics.elidedText(line, Qt::ElideRight, textWidth));
        top += lineHeight;
    }
    painter->restore();
}

} // namespace boxmoor
