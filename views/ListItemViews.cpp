/*
 * Prepares the style options of list and tree items and paints the icon and tile modes by hand.
 * For a paint request ListItemDelegate builds its option through CutDimmingDelegate, which settles
 * the cut, drop target and selection states, and then drops the background. Icons and tiles first
 * go through PaintCell, which draws the cell's selection and hands back the full option, so that
 * the icon and text can be drawn on top; the other modes leave the drawing to Qt. The mode and
 * cell size kept by SetMode steer both painting and size hints.
 */
#include "views/ListItemViews.h"

#include "controls/BarColors.h"
#include "views/ItemCells.h"
#include "views/ItemRoles.h"
#include "views/ListRow.h"

#include <QApplication>

namespace boxmoor {
namespace {

constexpr int kMargin = ItemCells::kMargin;
constexpr int kLargeIcon = ItemCells::kLargeIcon;

// Enabled is tested before selected, so an item that is both cut and selected still gets the
// disabled icon.
QIcon::Mode IconMode(const QStyleOptionViewItem& item) {
    if (!(item.state & QStyle::State_Enabled))
        return QIcon::Disabled;
    return item.state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal;
}

// A cut item has lost State_Enabled in initStyleOption, so its name takes the disabled group's
// colours, selected or not.
QColor NameColor(const QStyleOptionViewItem& item) {
    const QPalette::ColorGroup group =
        item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    return item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text);
}

// The selection of the pane without the keyboard focus: a paler highlight
// under the ordinary text colour, so that the user sees which pane a key
// such as Delete goes to.
void MuteSelection(QStyleOptionViewItem& option) {
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor base = option.palette.color(QPalette::Active, QPalette::Base);
    // The midpoint of each channel, rounded down: a highlight channel of 0 on a base of 255 gives
    // 127.
    const auto half = [](int a, int b) { return (a + b) / 2; };
    option.palette.setColor(QPalette::Inactive, QPalette::Highlight,
                            QColor(half(highlight.red(), base.red()),
                                   half(highlight.green(), base.green()),
                                   half(highlight.blue(), base.blue())));
    option.palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                            option.palette.color(QPalette::Active, QPalette::Text));
    // Without State_Active the style picks the inactive group, the one just set here.
    option.state &= ~QStyle::State_Active;
}

} // namespace

void StyleSelection(QStyleOptionViewItem& option, bool focused) {
    // The muted look paints with the inactive colours and starts from the
    // active ones, which it leaves as they are: a row and then its cells can
    // both be styled and look the same.
    if (!focused)
        MuteSelection(option);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Unfocused, the active highlight is left alone because MuteSelection mixes the paler one
        // from it: adjusting it here would shift the result when the same option is styled again.
        if (focused || group != QPalette::Active)
            option.palette.setColor(
                group, QPalette::Highlight,
                ReadableFill(option.palette.color(group, QPalette::Highlight),
                             option.palette.color(group, QPalette::HighlightedText)));
    }
}

void CutDimmingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    // The base class fills the option from the model first; the changes below adjust that result
    // and would be lost before it.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kCutRole).toBool())
        option->state &= ~QStyle::State_Enabled;
    // Both sides are taken at column 0, so every cell of the target row matches, not just the one
    // under the pointer. The persistent index turns invalid when its row is removed, and then
    // nothing is highlighted.
    const bool dropTarget =
        m_dropHighlight.isValid() && index.siblingAtColumn(0) == m_dropHighlight;
    if (dropTarget)
        option->state |= QStyle::State_Selected | QStyle::State_Active;
    // A drop target counts as focused whichever pane has the keyboard, so it never gets the muted
    // look. An option without a widget counts as focused too.
    if (option->state & QStyle::State_Selected)
        StyleSelection(*option, dropTarget || !option->widget || option->widget->hasFocus());
}

// Only stores the values; the view isn't told, so its layout follows when it next asks for size
// hints.
void ListItemDelegate::SetMode(ListMode mode, QSize cell) {
    m_mode = mode;
    m_cell = cell;
}

QColor ListItemDelegate::SecondaryTextColor(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // 55 parts text to 45 parts background per channel, in whole numbers: black text on white
    // gives 45 * 255 / 100 = 114, white on black 55 * 255 / 100 = 140.
    const auto mix = [](int t, int b) { return (55 * t + 45 * b) / 100; };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                  mix(text.blue(), base.blue()));
}

void ListItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    CutDimmingDelegate::initStyleOption(option, index);
    // A brush from the model's background role would fill the cell and cover what the view painted
    // behind its items, such as the watermark.
    option->backgroundBrush = Qt::NoBrush;
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // A default QSize is invalid, so until SetMode gives a real cell, or after it gives an empty
    // QSize(), Qt measures the item itself.
    if (m_cell.isValid())
        return m_cell;
    return QStyledItemDelegate::sizeHint(option, index);
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (m_mode == ListMode::Tile)
        PaintTile(painter, option, index);
    else if (m_mode == ListMode::Icon)
        PaintIcon(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

// Works on two copies: `cell` is stripped for the style to draw, while `item` keeps text, icon,
// font and state for the caller. Callers must use the returned option, as the one passed in lacks
// the cut and selection changes.
QStyleOptionViewItem ListItemDelegate::PaintCell(QPainter* painter,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyleOptionViewItem cell = item;
    cell.text.clear();
    cell.icon = QIcon();
    // Without this flag the style sets no room aside for an icon.
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    // The selection fills the cell: the name is drawn over it in the
    // highlight's text colour (a cell without text would get a sliver).
    cell.showDecorationSelected = true;
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    return item;
}

void ListItemDelegate::PaintIcon(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QStyleOptionViewItem item = PaintCell(painter, option, index);
    const QRect r = item.rect;
    // QRect::center rounds down, hence the + 1: in a cell 76 wide starting at 0 the centre is 37,
    // the icon starts at 22 and ends at 53, with 22 pixels free on each side.
    const QRect iconRect(r.center().x() - kLargeIcon / 2 + 1, r.top() + kMargin, kLargeIcon,
                         kLargeIcon);
    item.icon.paint(painter, iconRect, Qt::AlignCenter, IconMode(item));
    const int lineHeight = item.fontMetrics.height();
    const int textWidth = r.width() - 2 * kMargin;
    // QRect::bottom is the last row inside the icon, so + 1 steps past it: with the cell's top at
    // 0 the icon covers 4 to 35 and the text starts at 40.
    int top = iconRect.bottom() + 1 + kMargin;
    // The view paints its items with one painter, so the font and pen must not leak into the next.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(NameColor(item));
    for (const QString& line : WrapName(item.text, item.font, textWidth, ItemCells::kIconLines)) {
        painter->drawText(QRect(r.left() + kMargin, top, textWidth, lineHeight),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += lineHeight;
    }
    painter->restore();
}

void ListItemDelegate::PaintTile(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QStyleOptionViewItem item = PaintCell(painter, option, index);
    const QRect area = item.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QRect iconRect(area.left(), area.top() + (area.height() - kLargeIcon) / 2, kLargeIcon,
                         kLargeIcon);
    item.icon.paint(painter, iconRect, Qt::AlignCenter, IconMode(item));

    // The name, then the type and the compressed size where there is one,
    // as one block centred beside the icon.
    QStringList lines;
    // The texts come from the row's other columns, whichever column `index` is in. Empty ones are
    // left out, so a row without a compressed size has two lines, centred as two.
    for (const int column : {kColumnName, kColumnType, kColumnCompressed}) {
        const QString text = index.siblingAtColumn(column).data().toString();
        if (!text.isEmpty())
            lines << text;
    }
    const bool selected = item.state & QStyle::State_Selected;
    const QColor name = NameColor(item);
    // The secondary colour is mixed from plain text and background, so it would not suit a
    // highlight or a dimmed item; there all lines share the name's colour.
    const QColor others =
        selected || !(item.state & QStyle::State_Enabled) ? name : SecondaryTextColor(item.palette);
    const int lineHeight = item.fontMetrics.height();
    const int textLeft = iconRect.right() + 1 + kMargin;
    const int textWidth = area.right() + 1 - textLeft;
    // Two lines of 14 pixels in an area 48 high start (48 - 28) / 2 = 10 below its top. If the
    // lines are taller than the area, the offset is negative and the block sticks out evenly above
    // and below.
    int top = area.top() + (area.height() - static_cast<int>(lines.size()) * lineHeight) / 2;
    painter->save();
    painter->setFont(item.font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter->setPen(i == 0 ? name : others);
        painter->drawText(QRect(textLeft, top, textWidth, lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          item.fontMetrics.elidedText(lines[i], Qt::ElideRight, textWidth));
        top += lineHeight;
    }
    painter->restore();
}

} // namespace boxmoor
