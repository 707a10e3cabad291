/*
 * Draws menus, tool buttons, tool bars and grippers in a flat look on top of a base style. The
 * draw overrides pick out the elements they handle and pass the rest to QProxyStyle, whose base
 * style calls back into them for the parts of a complex control. Colours are derived afresh from
 * the option's palette on each paint, so a palette change needs no cache reset. Menu items are
 * measured in sizeFromContents and painted in DrawMenuItem; both use the same spacing constants
 * and text split and must change together.
 */
#include "controls/BarStyle.h"

#include "controls/BarColors.h"
#include "controls/ShortcutText.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace boxmoor {
namespace {

constexpr int kSeparatorHeight = 5;
// Width added for a submenu item when measuring, and the width of its arrow's rectangle when
// painting.
constexpr int kSubmenuExtra = 15;

// The icon's shape in one colour, for the shadow under a raised icon.
QPixmap Silhouette(const QPixmap& pixmap, const QColor& colour) {
    QPixmap shape = pixmap;
    QPainter painter(&shape);
    // SourceIn replaces the colour but keeps the pixmap's alpha, which is what preserves the
    // outline. Painting detaches the copy, so the caller's pixmap is unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // rect() counts device pixels while the painter uses logical ones, so above a ratio of 1 the
    // rectangle overshoots and is clipped.
    painter.fillRect(shape.rect(), colour);
    return shape;
}

void DrawIcon(QPainter& painter, const QPixmap& pixmap, const QRect& area, bool raised,
              const QColor& shadow) {
    // The logical size centres a 32-pixel image at ratio 2 as 16 units: in an area 24 wide it
    // starts 4 from the left.
    const QSize size = pixmap.deviceIndependentSize().toSize();
    QPoint at = area.topLeft() +
                QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    // The shadow goes down first, one pixel right and down, then the icon one pixel left and up,
    // which leaves two pixels between them.
    if (raised) {
        painter.drawPixmap(at + QPoint(1, 1), Silhouette(pixmap, shadow));
        at -= QPoint(1, 1);
    }
    painter.drawPixmap(at, pixmap);
}

void DrawCheckMark(QPainter& painter, const QRect& item, const QColor& colour) {
    // 7 x 6 pixels, two thick, 8 pixels in from the left.
    const int left = item.left() + 8;
    const int top = item.top() + (item.height() - 6) / 2;
    painter.save();
    // Without a pen each rectangle covers exactly 1 x 2 pixels; an outline would make it larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The short stroke falls over three columns from row 2 to row 4, and the long one below climbs
    // over four columns from row 3 to row 0. The lowest rectangle covers rows 4 and 5, hence the
    // height of 6.
    for (int i = 0; i < 3; ++i)
        painter.drawRect(left + i, top + 2 + i, 1, 2);
    for (int i = 0; i < 4; ++i)
        painter.drawRect(left + 3 + i, top + 3 - i, 1, 2);
    painter.restore();
}

void FramedFill(QPainter& painter, const QRect& rect, const QColor& pen, const QColor& fill) {
    painter.save();
    painter.setPen(pen);
    painter.setBrush(fill);
    // A one-pixel pen paints one pixel beyond the rectangle's width and height, so shrinking by
    // one keeps the frame inside rect: 20 wide is drawn as 19 and covers 20.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace

// Splits at the first tab. Without one the whole text is the label and the shortcut stays empty,
// which both callers test before making room for it or drawing it.
MenuItemTexts SplitMenuItemText(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return {text, {}};
    const QString keys = text.mid(tab + 1);
    // The keys are parsed as native text and then formatted again by ShortcutText, so what is
    // shown may differ from what the item's text holds.
    return {text.left(tab), ShortcutText(QKeySequence::fromString(keys, QKeySequence::NativeText))};
}

CBarStyle::CBarStyle(QStyle* base) : QProxyStyle(base) {}

void CBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (element == CE_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawMenuItem(*item, *painter);
            return;
        }
    }
    // The call in the condition does the drawing. It returns false for buttons that are not
    // icon-only, and those go on to the base style.
    if (element == CE_ToolButtonLabel && DrawToolButtonIcon(*option, *painter))
        return;
    if (element == CE_MenuEmptyArea || element == CE_MenuHMargin || element == CE_MenuVMargin) {
        painter->fillRect(option->rect, BarLook::From(option->palette).menu);
        return;
    }
    if (element == CE_ToolBar) {
        painter->fillRect(option->rect, BarLook::From(option->palette).bar);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonTool:
    case PE_IndicatorButtonDropDown:
        // The button body and its drop-down part get the same panel, each judged by the state in
        // its own option.
        DrawToolPanel(*option, *painter);
        return;
    case PE_IndicatorArrowDown:
        // Only tool buttons get the small arrow; other widgets, and calls without a widget, fall
        // through to the base style.
        if (qobject_cast<const QToolButton*>(widget)) {
            DrawDropDownArrow(*option, *painter);
            return;
        }
        break;
    case PE_PanelToolBar:
        painter->fillRect(option->rect, BarLook::From(option->palette).bar);
        return;
    case PE_IndicatorToolBarHandle:
        DrawGripper(*option, *painter);
        return;
    case PE_FrameMenu:
    case PE_PanelMenu:
        DrawMenuFrame(*option, *painter);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    // A sunken button alone is just pressed; the menu part must be the active one too for the
    // drop-down to count as open.
    const bool dropDownOpen = control == CC_ToolButton && button &&
                              (button->state & State_Sunken) &&
                              (button->activeSubControls & SC_ToolButtonMenu);
    if (!dropDownOpen) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // While its drop-down menu is open the button shows no hot fill, only a
    // frame in the shadow colour around both parts.
    QStyleOptionToolButton open = *button;
    // Without these flags DrawToolPanel finds the button neither hot nor pressed and paints no hot
    // fill. The change is made on a copy because the caller's option is const.
    open.state &= ~(State_Sunken | State_MouseOver);
    open.activeSubControls = SC_None;
    const BarLook look = BarLook::From(option->palette);
    FramedFill(*painter, option->rect, look.shadow, look.bar);
    QProxyStyle::drawComplexControl(control, &open, painter, widget);
    // Panels painted by the call above can cover the first frame, so the outline is drawn again
    // last, without a brush to spare the contents.
    painter->save();
    painter->setPen(look.shadow);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

int CBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    if (metric == PM_MenuButtonIndicator && qobject_cast<const QToolButton*>(widget))
        return kDropDownWidth;
    // One pixel of panel width leaves room for the border that DrawMenuFrame draws.
    if (metric == PM_MenuPanelWidth)
        return 1;
    if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {size.width(), kSeparatorHeight};
    QFont font = item->font;
    // The default item is drawn bold, and bold text is wider, so it has to be measured bold as
    // well. DrawMenuItem sets the font by the same test.
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    const QFontMetrics metrics(font);
    const MenuItemTexts texts = SplitMenuItemText(item->text);
    // Hiding the mnemonic keeps its ampersand out of the measured width.
    const int label =
        metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextHideMnemonic, texts.label)
            .width();
    // The menu's widest item sets its width; Qt adds the room it reserves
    // for shortcuts on top, so only what the program's own shortcut text
    // needs beyond that is asked for here.
    int width = kIconColumn + kLabelGap + label + kLabelRoom;
    // With 40 pixels reserved, a shortcut 52 wide adds 12 besides the gap, and one 30 wide adds
    // only the gap. The max stops a short text from narrowing the item.
    if (!texts.shortcut.isEmpty())
        width += kShortcutGap + std::max(0, metrics.horizontalAdvance(texts.shortcut) -
                                                item->reservedShortcutWidth);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += kSubmenuExtra;
    return {width, metrics.height() + 9};
}

QPixmap CBarStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                       const QStyleOption* option) const {
    // An image without a disabled look of its own shows as a flat silhouette.
    if (mode == QIcon::Disabled) {
        // The option may be null; the application palette then stands in.
        const QPalette palette = option ? option->palette : QApplication::palette();
        return Silhouette(pixmap, BarLook::From(palette).separator);
    }
    if (mode == QIcon::Active)
        return pixmap;
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
}

void CBarStyle::DrawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter) const {
    const BarLook look = BarLook::From(item.palette);
    const QRect r = item.rect;
    const QRect iconColumn(r.left(), r.top(), kIconColumn, r.height());
    // Paint order matters: the menu background, the icon column over it, then the selection or
    // check fill, and icon and text last.
    painter.fillRect(r, look.menu);
    painter.fillRect(iconColumn, look.bar);

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter.setPen(look.separator);
        // For a separator 5 pixels high the line falls on the third row. It starts where the
        // labels start, leaving the icon column unbroken.
        const int y = r.top() + r.height() / 2;
        painter.drawLine(r.left() + kIconColumn + kLabelGap, y, r.right(), y);
        return;
    }

    const bool enabled = item.state & State_Enabled;
    // A disabled item never counts as selected, so moving over it shows no highlight.
    const bool selected = enabled && (item.state & State_Selected);
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    // Selection wins over the check fill and spans the whole row; a checked item that is not
    // selected gets a frame in the icon column only.
    if (selected)
        FramedFill(painter, r.adjusted(1, 0, -1, 0), look.frame, look.hotFill);
    else if (checked)
        FramedFill(painter, iconColumn.adjusted(1, 1, -1, -1),
                   enabled ? look.frame : look.disabledFrame,
                   enabled ? look.checkedFill : look.disabledFill);

    if (!item.icon.isNull()) {
        const QIcon::Mode mode = !enabled   ? QIcon::Disabled
                                 : selected ? QIcon::Active
                                            : QIcon::Normal;
        const QPixmap pixmap =
            item.icon.pixmap(QSize(16, 16), painter.device()->devicePixelRatio(), mode);
        // A checked item's icon stays flat even while selected. An item with an icon shows no
        // check mark, so its checked state is visible only through the fill.
        DrawIcon(painter, pixmap, iconColumn.translated(0, 1), selected && !checked,
                 look.raisedShadow);
    } else if (checked) {
        DrawCheckMark(painter, r, enabled ? look.ink : look.disabledInk);
    }

    QFont font = item.font;
    font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
    painter.setFont(font);
    painter.setPen(!enabled ? look.disabledText : selected ? look.selectedText : look.text);
    const int flags = static_cast<int>(
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs |
        (styleHint(SH_UnderlineShortcut, &item) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic));
    const MenuItemTexts texts = SplitMenuItemText(item.text);
    // The label's rectangle runs to the right edge and overlaps the shortcut's; the width asked
    // for in sizeFromContents is what keeps the two texts apart.
    const QRect labelRect = r.adjusted(kIconColumn + kLabelGap, 0, 0, 0);
    painter.drawText(labelRect, flags, texts.label);
    if (!texts.shortcut.isEmpty())
        painter.drawText(r.adjusted(0, 0, -kShortcutGap, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, texts.shortcut);

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // Copying into the base type drops the menu fields but keeps state and palette, which the
        // arrow needs.
        QStyleOption arrow = item;
        arrow.rect = QRect(r.right() - kSubmenuExtra, r.top(), kSubmenuExtra, r.height());
        // Goes through proxy() so that a style wrapped around this one can still override the
        // arrow.
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, &painter);
    }
}

void CBarStyle::DrawToolPanel(const QStyleOption& option, QPainter& painter) const {
    const BarLook look = BarLook::From(option.palette);
    const bool enabled = option.state & State_Enabled;
    const bool hot = enabled && (option.state & State_MouseOver);
    const bool pressed = enabled && (option.state & State_Sunken);
    const bool checked = enabled && (option.state & State_On);
    // Pressing takes precedence over checked: a checked button held down gets the hot fill from
    // the next branch. A disabled button has all three flags false and shows the plain bar colour.
    if (checked && !pressed)
        FramedFill(painter, option.rect, look.frame, hot ? look.hotFill : look.checkedFill);
    else if (hot || pressed)
        FramedFill(painter, option.rect, look.frame, look.hotFill);
    else
        painter.fillRect(option.rect, look.bar);
}

// An icon-only button: the hot image raised while the mouse is over it (not
// while pressed or checked), otherwise the normal or disabled image centred.
bool CBarStyle::DrawToolButtonIcon(const QStyleOption& option, QPainter& painter) const {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(&option);
    // Returning false tells drawControl that nothing was painted, so the base style draws the
    // whole label, text included.
    if (!button || button->icon.isNull() || button->toolButtonStyle != Qt::ToolButtonIconOnly)
        return false;
    const bool enabled = option.state & State_Enabled;
    const bool raised =
        enabled && (option.state & State_MouseOver) && !(option.state & (State_Sunken | State_On));
    // The hot image appears only together with the raised position; a pressed or checked button
    // keeps the normal image under the mouse.
    const QIcon::Mode mode = !enabled ? QIcon::Disabled : raised ? QIcon::Active : QIcon::Normal;
    const QPixmap pixmap =
        button->icon.pixmap(button->iconSize, painter.device()->devicePixelRatio(), mode);
    DrawIcon(painter, pixmap, option.rect, raised, BarLook::From(option.palette).raisedShadow);
    return true;
}

// Rows of 5, 3 and 1 pixels, centred.
void CBarStyle::DrawDropDownArrow(const QStyleOption& option, QPainter& painter) const {
    const BarLook look = BarLook::From(option.palette);
    const QColor colour = (option.state & State_Enabled) ? look.ink : look.separator;
    const QPoint centre = option.rect.center();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Each row starts one pixel further right and is two narrower, so the tip lands on the centre
    // column: offsets -2, -1 and 0 with widths 5, 3 and 1.
    for (int row = 0; row < 3; ++row)
        painter.drawRect(centre.x() - 2 + row, centre.y() - 1 + row, 5 - 2 * row, 1);
    painter.restore();
}

// A one-pixel border in the shadow colour around the menu's background.
void CBarStyle::DrawMenuFrame(const QStyleOption& option, QPainter& painter) const {
    const BarLook look = BarLook::From(option.palette);
    // The fill covers the interior too, so this has to be painted before the items.
    FramedFill(painter, option.rect, look.shadow, look.menu);
}

void CBarStyle::DrawGripper(const QStyleOption& option, QPainter& painter) const {
    const BarLook look = BarLook::From(option.palette);
    const QRect r = option.rect;
    painter.fillRect(r, look.bar);
    painter.setPen(look.gripperLine);
    // Docked at the top or bottom the handle stands upright with short
    // horizontal lines; at the sides it lies flat with short vertical ones.
    if (option.state & State_Horizontal) {
        // Lines four pixels long on every second row, six pixels clear of both ends. A handle 24
        // high gets six, at 6 to 16; one under 13 high gets none.
        for (int y = r.top() + 6; y <= r.bottom() - 6; y += 2)
            painter.drawLine(r.left() + 4, y, r.left() + 7, y);
    } else {
        // The same pattern turned by a quarter, with the spacing along x and the line length along
        // y.
        for (int x = r.left() + 6; x <= r.right() - 6; x += 2)
            painter.drawLine(x, r.top() + 4, x, r.top() + 7);
    }
}

} // namespace boxmoor
