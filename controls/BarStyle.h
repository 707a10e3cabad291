#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace boxmoor {

// The flat look of the main window's menus and tool bars: a light icon
// column, highlight frames, tool bar images repeated in the menus, tinted
// normal and greyed disabled images, and the program's own shortcut texts
// ("Delete", "Ctrl+C"). It changes how bars and menus look, never what a
// command does.
class CBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit CBarStyle(QStyle* base = nullptr);

    // Width of the icon column of a menu item.
    static constexpr int kIconColumn = 24;
    // Where a menu item's label starts, after the icon column.
    static constexpr int kLabelGap = 6;
    // Room kept after the widest label of a menu.
    static constexpr int kLabelRoom = 20;
    // Room after the shortcut text, to the item's right edge.
    static constexpr int kShortcutGap = 12;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Room kept at a button's right for its separate drop-down arrow.
    static constexpr int kDropDownWidth = 13;

private:
    void DrawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter) const;
    void DrawToolPanel(const QStyleOption& option, QPainter& painter) const;
    void DrawGripper(const QStyleOption& option, QPainter& painter) const;
    bool DrawToolButtonIcon(const QStyleOption& option, QPainter& painter) const;
    void DrawDropDownArrow(const QStyleOption& option, QPainter& painter) const;
    void DrawMenuFrame(const QStyleOption& option, QPainter& painter) const;
};

// The label and the shortcut text of a menu item's text ("label\tshortcut"
// as Qt hands it to the style), the shortcut in the program's own words.
struct MenuItemTexts {
    QString label;
    QString shortcut;
};
MenuItemTexts SplitMenuItemText(const QString& text);

} // namespace boxmoor
