/*
 * Checks how the program's menus, tool bars and tool buttons look by drawing them into images and
 * reading single pixels back. The colour blends come first with plain numbers. Later tests use the
 * same Lighten and Darken calls to compute the colours they expect from a palette, so a fault in a
 * blend can pass unseen there and shows in the first test. Menus are popped up before they are
 * measured or grabbed, while button parts are drawn straight through the style with a hand-filled
 * option. Fixed-colour tests pin exact pixels; the palette fixture runs over a list of palettes
 * and compares contrast ratios instead.
 */
#include "controls/BarColors.h"
#include "controls/BarImages.h"
#include "controls/BarStyle.h"
#include "controls/HWToolbar.h"
#include "controls/ShortcutText.h"
#include "platform/QtText.h"
#include "tests/controls/TestApplication.h"
#include "tests/support/PaletteCases.h"

#include <QHoverEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

namespace boxmoor {
namespace {

using namespace Qt::StringLiterals;
using test::InkContrast;
using test::PaletteCase;
using test::Palettes;

// Gives red, green, blue and alpha as decimal numbers, such as "161,205,0,255", so that a failed
// comparison shows both colours in a readable form.
std::string Describe(const QColor& c) {
    return std::to_string(c.red()) + ',' + std::to_string(c.green()) + ',' +
           std::to_string(c.blue()) + ',' + std::to_string(c.alpha());
}

// Lighten moves each channel towards 255 by amount/255 of the distance left, Darken scales it by
// (255 - amount)/255, and both round to the nearest whole number. Tint takes a fraction instead of
// an amount out of 255 and cuts the result off: 0 + 255 * 0.3 = 76.5 becomes 76.
TEST(BarColorBlends, FollowTheirRoundingRules) {
    struct Case {
        QColor result;
        QColor expected;
    };
    const Case cases[] = {
        {Lighten(QColor(0, 200, 255), 100),
         QColor(0 + 100, 200 + 22, 255)}, // 55*100/255 = 21.6 -> 22
        {Lighten(QColor(10, 10, 10), 0), QColor(10, 10, 10)},
        {Darken(QColor(200, 255, 0), 50), QColor(161, 205, 0)}, // 200*205/255 = 160.8 -> 161
        {Darken(QColor(255, 255, 255), 255), QColor(0, 0, 0)},
        {Tint(QColor(100, 0, 255), 0.3), QColor(146, 76, 255)}, // rounded down: 46.5 -> 46
        {Tint(QColor(100, 0, 255), 1.0), QColor(255, 255, 255)},
        {Tint(QColor(100, 0, 255), 0.0), QColor(100, 0, 255)}, // outside (0, 1]: unchanged
        {Tint(QColor(100, 0, 255), 1.5), QColor(100, 0, 255)},
        {Tint(QColor(100, 0, 255, 40), 0.3), QColor(146, 76, 255, 40)}, // alpha kept
    };
    // QColor equality includes alpha, so the translucent row would fail if a blend returned an
    // opaque colour.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << Describe(c.result) << " vs " << Describe(c.expected);
}

// The normal image is the loaded one tinted by 0.3, so black becomes 76 and white cannot get
// lighter. The disabled image first turns a pixel grey, then maps 0..255 onto shadow..255.
TEST(BarImageSets, NormalIsLighterAndDisabledMapsGreyOntoTheShadow) {
    QImage loaded(4, 1, QImage::Format_ARGB32);
    loaded.setPixelColor(0, 0, QColor(0, 0, 0));
    loaded.setPixelColor(1, 0, QColor(255, 255, 255));
    loaded.setPixelColor(2, 0, QColor(255, 0, 0));
    // A fully transparent pixel has no visible colour, so the checks on it look at alpha alone.
    loaded.setPixelColor(3, 0, QColor(0, 0, 0, 0));
    const QColor shadow(128, 128, 128);
    // The roles are set here so that the expected numbers do not hang on the platform's default
    // palette.
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Dark, shadow);

    const QImage normal = NormalBarImage(loaded);
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(76, 76, 76));
    EXPECT_EQ(normal.pixelColor(1, 0), QColor(255, 255, 255));
    EXPECT_EQ(normal.pixelColor(2, 0), QColor(255, 76, 76));
    EXPECT_EQ(normal.pixelColor(3, 0).alpha(), 0);

    const QImage disabled = DisabledBarImage(loaded, light);
    EXPECT_EQ(disabled.pixelColor(0, 0), shadow);                // black becomes the shadow
    EXPECT_EQ(disabled.pixelColor(1, 0), QColor(255, 255, 255)); // white stays white
    // Pure red has a grey value of 76, and 76 * (255 - 128) / 255 = 37.8 is cut to 37, which gives
    // 128 + 37 = 165.
    EXPECT_EQ(disabled.pixelColor(2, 0), QColor(165, 165, 165)); // grey 76: 128 + 37
    EXPECT_EQ(disabled.pixelColor(3, 0).alpha(), 0);
}

// This is the fallback for an icon that brings no disabled image: the style makes one from the
// shape alone. Opaque pixels take one colour, whatever their own was, and transparent ones stay
// transparent.
TEST(BarImageSets, ImageWithoutDisabledLookBecomesAFlatSilhouette) {
    CBarStyle style;
    QImage shape(2, 1, QImage::Format_ARGB32);
    shape.setPixelColor(0, 0, QColor(200, 10, 10));
    shape.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    QStyleOption option;
    option.palette.setColor(QPalette::Button, QColor(200, 180, 160));
    const QImage disabled =
        style.generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(shape), &option).toImage();
    // The silhouette colour comes from the Button role. Darkened by 50, (200, 180, 160) becomes
    // (161, 145, 129).
    EXPECT_EQ(disabled.pixelColor(0, 0), Darken(QColor(200, 180, 160), 50));
    EXPECT_EQ(disabled.pixelColor(1, 0).alpha(), 0);
    // Modes other than Disabled must not be flattened; for Active the pixel keeps its own colour.
    EXPECT_EQ(style.generatedIconPixmap(QIcon::Active, QPixmap::fromImage(shape), &option)
                  .toImage()
                  .pixelColor(0, 0),
              QColor(200, 10, 10));
}

TEST(Shortcuts, NameKeysInTheProgramsWords) {
    struct Case {
        QKeySequence keys;
        const char16_t* text;
    };
    // Several rows differ on purpose from Qt's own names, which are "Ins", "Del", "PgUp", "Esc"
    // and "Return". The row with three modifiers fixes their order, and an empty sequence gives an
    // empty text.
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_C), u"Ctrl+C"},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), u"Ctrl+Insert"},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), u"Shift+Delete"},
        {QKeySequence(Qt::Key_Delete), u"Delete"},
        {QKeySequence(Qt::Key_F2), u"F2"},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), u"Shift+F6"},
        {QKeySequence(Qt::ALT | Qt::Key_Left), u"Alt+Left"},
        {QKeySequence(Qt::Key_PageUp), u"Page Up"},
        {QKeySequence(Qt::Key_Escape), u"ESC"},
        {QKeySequence(Qt::Key_Return), u"Enter"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_A), u"Ctrl+Shift+Alt+A"},
        {QKeySequence(), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutText(c.keys), ToQString(c.text)) << ToQString(c.text).toStdString();
}

// The text after the tab is put into the program's words as well as cut off: Qt writes the Delete
// key as "Del", yet the split result must say "Delete".
TEST(Shortcuts, MenuTextSplitsAtTheTab) {
    const MenuItemTexts copy = SplitMenuItemText(
        u"&Copy\t"_s + QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText));
    EXPECT_EQ(copy.label, u"&Copy"_s);
    EXPECT_EQ(copy.shortcut, u"Ctrl+C"_s);
    const MenuItemTexts del = SplitMenuItemText(
        u"&Delete\t"_s + QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText));
    EXPECT_EQ(del.shortcut, u"Delete"_s);
    // Without a tab the whole text is the label, with its ampersand and dots kept, and the
    // shortcut is empty.
    const MenuItemTexts plain = SplitMenuItemText(u"Save &As..."_s);
    EXPECT_EQ(plain.label, u"Save &As..."_s);
    EXPECT_TRUE(plain.shortcut.isEmpty());
}

// A menu drawn by the style: an item with an icon, a checked item, a
// disabled one and a separator.
class MenuLook : public testing::Test {
protected:
    // The style is set before the items are added and measured, and popup() lays the menu out
    // without blocking as exec() would. The expected colours are taken from the menu's own
    // palette, so they have the same source as the drawn ones.
    void SetUp() override {
        m_menu.setStyle(&m_style);
        // A solid red icon lets a test recognise an icon pixel by plain equality.
        QPixmap red(16, 16);
        red.fill(Qt::red);
        m_icon = m_menu.addAction(QIcon(red), u"&Open"_s);
        m_checked = m_menu.addAction(u"&Details"_s);
        m_checked->setCheckable(true);
        m_checked->setChecked(true);
        m_separator = m_menu.addSeparator();
        m_disabled = m_menu.addAction(u"&Paste"_s);
        m_disabled->setEnabled(false);
        m_menu.popup(QPoint(0, 0));
        m_colors = BarColors::From(m_menu.palette());
    }

    // Reads one pixel relative to an item. A negative dx counts from the right edge: -1 is the
    // item's last column and -3 the third from the right. The menu is grabbed again on each call,
    // so a change of the active action shows at once. Widget coordinates are used as image
    // coordinates, which holds at a device pixel ratio of 1.
    QColor At(QAction* action, int dx, int dy) {
        const QImage image = m_menu.grab().toImage();
        const QRect r = m_menu.actionGeometry(action);
        return image.pixelColor(dx >= 0 ? r.left() + dx : r.right() + 1 + dx, r.top() + dy);
    }

    // Declared before the menu so that it is destroyed after it: setStyle() does not take
    // ownership, and the menu still refers to its style while it is taken down.
    CBarStyle m_style;
    QMenu m_menu;
    QAction* m_icon = nullptr;
    QAction* m_checked = nullptr;
    QAction* m_separator = nullptr;
    QAction* m_disabled = nullptr;
    BarColors m_colors;
};

TEST_F(MenuLook, IconColumnAndBackground) {
    const int middle = m_menu.actionGeometry(m_icon).height() / 2;
    EXPECT_EQ(At(m_icon, 1, middle), Lighten(m_colors.face, 100));
    // The sample lies near the top right corner, clear of the label, so it shows the item's
    // background.
    EXPECT_EQ(At(m_icon, -3, 2), m_colors.menu);
    EXPECT_EQ(At(m_icon, 12, middle), QColor(Qt::red)); // the icon sits in its column
    EXPECT_EQ(m_menu.actionGeometry(m_separator).height(), 5);
    // Row 2 is the middle of the separator's five rows, and the sample starts to the right of the
    // icon column, where the line is drawn.
    EXPECT_EQ(At(m_separator, CBarStyle::kIconColumn + 10, 2), Darken(m_colors.face, 50));
}

TEST_F(MenuLook, SelectedItemIsFramedAndFilled) {
    m_menu.setActiveAction(m_icon);
    const int middle = m_menu.actionGeometry(m_icon).height() / 2;
    // This is the same spot that shows the plain menu colour while the item is not selected, so
    // the fill is proved to come from the selection.
    EXPECT_EQ(At(m_icon, -3, 2), Lighten(m_colors.hilite, 150));
    EXPECT_EQ(At(m_icon, 1, middle), Darken(m_colors.hilite, 40));
    // Raised: the icon moved up and left, its shadow down and right.
    EXPECT_EQ(At(m_icon, 4 + 16, middle + 1 + 8 - 1), Darken(m_colors.shadow, 30));
}

// The item is checked but not active, so the frame and fill come from the check state. The frame
// has the colour of a selection frame, while the fill is lighter: 200 instead of 150.
TEST_F(MenuLook, CheckedItemFramesItsIconColumn) {
    const int middle = m_menu.actionGeometry(m_checked).height() / 2;
    EXPECT_EQ(At(m_checked, 1, middle), Darken(m_colors.hilite, 40));
    EXPECT_EQ(At(m_checked, 3, 3), Lighten(m_colors.hilite, 200));
    EXPECT_EQ(At(m_checked, 9, middle), QColor(Qt::black)); // the check mark
}

// The samples sit halfway along the left, right and top edges, away from the corners. They compare
// packed RGB values, in which rgb() counts as opaque.
TEST_F(MenuLook, HasAFrameInTheShadowColour) {
    const QImage image = m_menu.grab().toImage();
    const int middle = image.height() / 2;
    EXPECT_EQ(image.pixel(0, middle), m_colors.shadow.rgb());
    EXPECT_EQ(image.pixel(image.width() - 1, middle), m_colors.shadow.rgb());
    EXPECT_EQ(image.pixel(image.width() / 2, 0), m_colors.shadow.rgb());
}

// Making a disabled item active must leave its background in the plain menu colour.
TEST_F(MenuLook, DisabledItemIsNeverSelected) {
    m_menu.setActiveAction(m_disabled);
    EXPECT_EQ(At(m_disabled, -3, 2), m_colors.menu);
}

// Every label, with or without shortcut or submenu, fits its item with the
// room the look keeps: the label from 6 pixels after the icon column, 20
// pixels after the widest label, the shortcut 12 pixels before the edge.
TEST(MenuMeasuring, EveryItemHasRoomForItsLabelAndShortcut) {
    CBarStyle style;
    QMenu menu;
    menu.setStyle(&style);
    QAction* shortLabel = menu.addAction(u"&Tiles"_s);
    QAction* longLabel = menu.addAction(u"&Register File Associations"_s);
    QAction* withKey = menu.addAction(u"&Delete"_s);
    withKey->setShortcut(QKeySequence(Qt::Key_Delete)); // shown as "Delete", Qt says "Del"
    QAction* withLongKey = menu.addAction(u"Cu&t"_s);
    withLongKey->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_PageDown));
    QMenu* sub = menu.addMenu(u"Arrange &Icons by"_s);
    sub->addAction(u"&Name"_s);
    menu.popup(QPoint(0, 0));
    const QFontMetrics metrics(menu.font());
    // Measures a label as it is shown: the hidden mnemonic flag drops the ampersand, so "&Tiles"
    // is as wide as "Tiles". Measuring the raw text would ask for too much room.
    const auto labelWidth = [&](const QString& text) {
        return metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextHideMnemonic, text)
            .width();
    };
    const int labelStart = CBarStyle::kIconColumn + CBarStyle::kLabelGap;
    // The widest label counts for the whole menu, because the items share one column and a short
    // item must be as wide as the longest needs.
    int widest = 0;
    for (QAction* action : menu.actions())
        widest = std::max(widest, labelWidth(action->text()));
    for (QAction* action : menu.actions()) {
        const int width = menu.actionGeometry(action).width();
        EXPECT_GE(width, labelStart + widest + CBarStyle::kLabelRoom)
            << action->text().toStdString();
        const QString shortcut = ShortcutText(action->shortcut());
        if (!shortcut.isEmpty()) {
            // The shortcut is measured in the program's words, not Qt's. A style that reserved
            // room for "Del" but drew "Delete" would come out too narrow here.
            EXPECT_GE(width, labelStart + labelWidth(action->text()) + CBarStyle::kLabelRoom +
                                 metrics.horizontalAdvance(shortcut) + CBarStyle::kShortcutGap)
                << action->text().toStdString();
        }
    }
    // An item that opens a submenu needs 15 pixels beyond its label and the usual label room.
    EXPECT_GE(menu.actionGeometry(sub->menuAction()).width(),
              labelStart + labelWidth(sub->title()) + CBarStyle::kLabelRoom + 15);
    // The checks above set lower limits, which an absurdly wide menu would also meet. This upper
    // limit leaves 200 pixels for the shortcut column, whose longest entry has three modifiers.
    EXPECT_LT(menu.actionGeometry(shortLabel).width(),
              labelStart + widest + CBarStyle::kLabelRoom + 200);
    (void)longLabel;
}

// Where fill and edge are the same colour, the button shows no frame. Hover wins over checked for
// the fill, and a button that is not enabled stays flat even under the mouse.
TEST(ToolPanel, BackgroundAndFrameFollowTheButtonState) {
    CBarStyle style;
    const BarColors colors = BarColors::From(QApplication::palette());
    const QColor flat = Lighten(colors.face, 100);
    const QColor frame = Darken(colors.hilite, 40);
    struct Case {
        const char* state;
        QStyle::State flags;
        QColor fill;
        QColor edge;
    };
    const QStyle::State on = QStyle::State_Enabled;
    const Case cases[] = {
        {"normal", on, flat, flat},
        {"hot", on | QStyle::State_MouseOver, Lighten(colors.hilite, 150), frame},
        {"pressed", on | QStyle::State_Sunken, Lighten(colors.hilite, 150), frame},
        {"checked", on | QStyle::State_On, Lighten(colors.hilite, 200), frame},
        {"checked and hot", on | QStyle::State_On | QStyle::State_MouseOver,
         Lighten(colors.hilite, 150), frame},
        {"disabled under the mouse", QStyle::State_MouseOver, flat, flat},
    };
    for (const Case& c : cases) {
        QImage image(24, 22, QImage::Format_ARGB32);
        // The image starts transparent, so the flat states pass only if the style paints the
        // background itself; drawing nothing would leave alpha 0.
        image.fill(Qt::transparent);
        QStyleOptionToolButton option;
        option.rect = image.rect();
        option.state = c.flags;
        option.palette = QApplication::palette();
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter);
        painter.end();
        // The centre pixel gives the fill, and the leftmost pixel at half height gives the frame.
        EXPECT_EQ(image.pixelColor(12, 11), c.fill) << c.state;
        EXPECT_EQ(image.pixelColor(0, 11), c.edge) << c.state;
    }
}

// Draws one element of a 24 x 22 tool button into an image.
QImage DrawToolElement(QStyle::State state,
                       const std::function<void(QPainter&, QStyleOptionToolButton&)>& draw) {
    QImage image(24, 22, QImage::Format_ARGB32);
    // An opaque white ground differs from the red icon, so a pixel the icon has left can be told
    // from one it covers.
    image.fill(Qt::white);
    QStyleOptionToolButton option;
    option.rect = image.rect();
    option.state = state;
    option.palette = QApplication::palette();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.iconSize = QSize(16, 16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    option.icon = QIcon(red);
    QPainter painter(&image);
    draw(painter, option);
    return image;
}

// The lift is for hover alone: as soon as the button is also pressed or checked, the icon lies
// flat in the centre without a shadow.
TEST(ToolButtonIcon, RaisedOnlyWhileHot) {
    CBarStyle style;
    const QColor shade = Darken(BarColors::From(QApplication::palette()).shadow, 30);
    struct Case {
        const char* state;
        QStyle::State flags;
        bool raised;
    };
    const QStyle::State on = QStyle::State_Enabled;
    for (const Case& c :
         {Case{"normal", on, false}, Case{"hot", on | QStyle::State_MouseOver, true},
          Case{"hot and pressed", on | QStyle::State_MouseOver | QStyle::State_Sunken, false},
          Case{"hot and checked", on | QStyle::State_MouseOver | QStyle::State_On, false}}) {
        const QImage image =
            DrawToolElement(c.flags, [&](QPainter& painter, QStyleOptionToolButton& option) {
                style.drawControl(QStyle::CE_ToolButtonLabel, &option, &painter);
            });
        // Centred, the icon covers 4..19 x 3..18; raised, it moves up and left
        // and its shadow shows along the bottom and right.
        EXPECT_EQ(image.pixelColor(3, 2) == QColor(Qt::red), c.raised) << c.state;
        // The centred icon ends at (19, 18). The shadow is shifted one pixel down and right, so
        // (20, 19) is its corner and lies outside the icon in both positions.
        EXPECT_EQ(image.pixelColor(20, 19) == shade, c.raised) << c.state;
        // Moved up and left by one, the icon covers 3..18 x 2..17, so this pixel is red only when
        // the icon is not raised.
        EXPECT_EQ(image.pixelColor(19, 18) == QColor(Qt::red), !c.raised) << c.state;
    }
}

TEST(ToolButtonIcon, DropDownArrowIsATriangleOfFiveThreeAndOne) {
    CBarStyle style;
    QToolButton button;
    for (bool enabled : {true, false}) {
        const QImage image = DrawToolElement(
            enabled ? QStyle::State_Enabled : QStyle::State_None,
            [&](QPainter& painter, QStyleOptionToolButton& option) {
                style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &button);
            });
        // The expected ink is exact: black when enabled, the darkened face colour when disabled.
        const QColor ink =
            enabled ? QColor(Qt::black) : Darken(BarColors::From(QApplication::palette()).face, 50);
        // For a 24 x 22 image the integer centre is (11, 10), so the arrow takes rows 9, 10 and
        // 11.
        const QPoint centre = image.rect().center();
        for (int row = 0; row < 3; ++row) {
            int inked = 0;
            // Counting over the full width means that stray ink beside the arrow fails too. Rows
            // 0, 1 and 2 must hold 5, 3 and 1 pixels.
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, centre.y() - 1 + row) == ink;
            EXPECT_EQ(inked, 5 - 2 * row) << "row " << row << (enabled ? "" : " disabled");
        }
        // The counts fix the widths but not the place; this puts the tip right under the centre.
        EXPECT_EQ(image.pixelColor(centre.x(), centre.y() + 1), ink);
    }
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button),
              CBarStyle::kDropDownWidth);
}

// While the button's menu is open: no hot fill, a frame in the shadow colour.
TEST(ToolButtonIcon, OpenDropDownShowsAShadowFrameWithoutHotFill) {
    CBarStyle style;
    QToolButton button;
    const BarColors colors = BarColors::From(QApplication::palette());
    // Both runs use the same hovered and pressed state and differ only in the active sub-control,
    // so that alone must decide between the open look and the normal pressed look.
    for (const bool open : {true, false}) {
        const QImage image = DrawToolElement(
            QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken,
            [&](QPainter& painter, QStyleOptionToolButton& option) {
                option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
                option.features = QStyleOptionToolButton::MenuButtonPopup;
                option.activeSubControls = open ? QStyle::SC_ToolButtonMenu : QStyle::SC_ToolButton;
                style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
            });
        // Above the icon, which covers rows 3 to 18.
        EXPECT_EQ(image.pixel(0, 1), (open ? colors.shadow : Darken(colors.hilite, 40)).rgb())
            << open;
        // Two pixels in from the left edge and above the icon, the sample is past the frame and
        // shows the fill.
        EXPECT_EQ(image.pixel(2, 1),
                  (open ? Lighten(colors.face, 100) : Lighten(colors.hilite, 150)).rgb())
            << open;
    }
}

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and white give
// 1.05 / 0.05 = 21 in either order. Grey 119 on white lies just under the usual text limit of 4.5.
TEST(Contrast, FollowsTheWcagFormula) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(119, 119, 119), Qt::white), 4.48, 0.01);
    // Grey 200 on white has a ratio of about 1.7 and is passed over; grey 90 has about 6.9 and is
    // taken.
    EXPECT_EQ(LegibleOn(Qt::white, {QColor(200, 200, 200), QColor(90, 90, 90)}),
              QColor(90, 90, 90));
    // If no candidate is legible, the result falls back to a colour that is: 60 on 40 reaches
    // about 1.3, white about 14.7.
    EXPECT_EQ(LegibleOn(QColor(40, 40, 40), {QColor(60, 60, 60)}), QColor(Qt::white));
}

// Shows one menu under each palette of the list. Exact colours would differ from palette to
// palette, so the tests on it check contrast ratios between pixels of the same image.
class PaletteLook : public testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override {
        m_menu.setStyle(&m_style);
        m_menu.setPalette(GetParam().palette);
        m_plain = m_menu.addAction(u"Extract &All"_s);
        m_plain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        m_checked = m_menu.addAction(u"Status &Bar"_s);
        m_checked->setCheckable(true);
        m_checked->setChecked(true);
        // The separator counts as an action, so the submenu added next has index 3. A test fetches
        // it by that number, so an item inserted before it would shift it.
        m_menu.addSeparator();
        QMenu* sub = m_menu.addMenu(u"&View"_s);
        sub->addAction(u"&Tiles"_s);
        m_disabled = m_menu.addAction(u"&Paste"_s);
        m_disabled->setEnabled(false);
        m_menu.popup(QPoint(0, 0));
    }

    QImage Grab() { return m_menu.grab().toImage(); }

    // The label's area and a background pixel beside it, far right.
    QRect LabelArea(QAction* action) {
        // The area leaves out the icon column, two rows at the top and bottom and the last 20
        // columns, so the item's frame is not taken for text.
        return m_menu.actionGeometry(action).adjusted(CBarStyle::kIconColumn + 2, 2, -20, -2);
    }
    QColor Background(const QImage& image, QAction* action) {
        const QRect r = m_menu.actionGeometry(action);
        // The pixel lies within the 20 columns that the label area leaves out, so it is not part
        // of the measured text.
        return image.pixelColor(r.right() - 4, r.top() + 2);
    }

    CBarStyle m_style;
    QMenu m_menu;
    QAction* m_plain = nullptr;
    QAction* m_checked = nullptr;
    QAction* m_disabled = nullptr;
};

TEST_P(PaletteLook, MenuTextIsReadableNormalAndHighlighted) {
    for (QAction* action : {m_plain, m_checked, m_menu.actions().at(3)}) {
        // The previous round left its item active, so the highlight is cleared before the normal
        // look is measured.
        m_menu.setActiveAction(nullptr);
        QImage image = Grab();
        EXPECT_GE(InkContrast(image, LabelArea(action), Background(image, action)), 4.5)
            << GetParam().name << ' ' << action->text().toStdString();
        m_menu.setActiveAction(action);
        image = Grab();
        // The background is sampled again, because highlighted text has to be readable on the
        // highlight and not on the menu colour.
        const QColor highlight = Background(image, action);
        EXPECT_GT(ContrastRatio(highlight, GetParam().palette.color(QPalette::Window)), 1.2)
            << GetParam().name << ": the highlight must show";
        // 4.5 is the WCAG minimum for normal text (level AA).
        EXPECT_GE(InkContrast(image, LabelArea(action), highlight), 4.5)
            << GetParam().name << " highlighted " << action->text().toStdString();
    }
}

TEST_P(PaletteLook, DisabledTextIsFainterThanEnabled) {
    const QImage image = Grab();
    const double enabled = InkContrast(image, LabelArea(m_plain), Background(image, m_plain));
    const double disabled =
        InkContrast(image, LabelArea(m_disabled), Background(image, m_disabled));
    EXPECT_LT(disabled, enabled) << GetParam().name;
    // The lower limit keeps disabled text visible; without it, text in the background colour would
    // pass as fainter.
    EXPECT_GT(disabled, 1.5) << GetParam().name;
}

TEST_P(PaletteLook, IconColumnAndCheckMarkFollowThePalette) {
    const QImage image = Grab();
    const QColor window = GetParam().palette.color(QPalette::Window);
    const QRect plain = m_menu.actionGeometry(m_plain);
    // The column may be tinted, but it has to stay close to the window colour in light and dark
    // palettes alike.
    EXPECT_LT(ContrastRatio(image.pixelColor(2, plain.center().y()), window), 1.25)
        << GetParam().name;
    // The check mark stands out from the checked column's fill.
    const QRect checked = m_menu.actionGeometry(m_checked);
    const QColor fill = image.pixelColor(checked.left() + 3, checked.top() + 3);
    // The strip covers columns 8 to 14 of the item, where the check mark is drawn. 3.0 is the WCAG
    // minimum for graphical parts, lower than the one for text.
    EXPECT_GE(
        InkContrast(image, QRect(checked.left() + 8, checked.top(), 7, checked.height()), fill),
        3.0)
        << GetParam().name;
}

// A tool bar of one enabled and one disabled button with the same image:
// a dark outline around a white face with a red centre.
TEST_P(PaletteLook, ToolBarFollowsTheWindowAndDisabledImagesAreFainter) {
    // The dark square covers 2..13, the white one 3..12 and the red one 6..9, which leaves an
    // outline one pixel wide.
    QImage loaded(16, 16, QImage::Format_ARGB32);
    loaded.fill(Qt::transparent);
    QPainter draw(&loaded);
    draw.fillRect(2, 2, 12, 12, QColor(32, 32, 32));
    draw.fillRect(3, 3, 10, 10, Qt::white);
    draw.fillRect(6, 6, 4, 4, QColor(208, 48, 48));
    draw.end();
    const QIcon icon = BarIcon({QPixmap::fromImage(loaded)}, GetParam().palette);

    QMainWindow window;
    window.setStyle(&m_style);
    window.setPalette(GetParam().palette);
    auto* bar = new CHWToolbar(u"Standard"_s, &window);
    // A style set on a widget does not pass to its children, so the bar is given it as well. The
    // palette set on the window does reach the bar.
    bar->setStyle(&m_style);
    bar->setIconSize(QSize(16, 16));
    QAction* on = bar->addAction(icon, u"Copy"_s);
    QAction* off = bar->addAction(icon, u"Paste"_s);
    off->setEnabled(false);
    window.addToolBar(Qt::TopToolBarArea, bar);
    window.resize(300, 100);
    window.show();
    const QImage image = bar->grab().toImage();
    // The two buttons sit at the left of a window 300 pixels wide, so a pixel near the right end
    // shows the bare bar.
    const QColor background = image.pixelColor(image.width() - 3, image.height() / 2);
    EXPECT_LT(ContrastRatio(background, GetParam().palette.color(QPalette::Window)), 1.25)
        << GetParam().name;
    // Clipped to the image so that the sampled corner lies inside it even if the gripper area
    // reaches past the bar.
    const QRect grip = bar->GripperArea().intersected(image.rect());
    EXPECT_LT(ContrastRatio(image.pixelColor(grip.left() + 1, grip.top() + 1),
                            GetParam().palette.color(QPalette::Window)),
              1.25)
        << GetParam().name << ": gripper";

    // Mean contrast of the image's pixels against the bar.
    const auto strength = [&](QAction* action) {
        // Averages over the 10 x 10 pixels around the button's centre. A pixel equal to the bar
        // counts as 1, so a fainter image brings the mean closer to 1.
        const QRect r = bar->widgetForAction(action)->geometry();
        const QRect inner(r.center().x() - 5, r.center().y() - 5, 10, 10);
        double sum = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                sum += ContrastRatio(image.pixelColor(x, y), background);
        return sum / (inner.width() * inner.height());
    };
    EXPECT_LT(strength(off), strength(on)) << GetParam().name;
}

TEST_P(PaletteLook, DropDownArrowStandsOutFromTheBar) {
    QToolButton button;
    button.setPalette(GetParam().palette);
    QImage image(24, 22, QImage::Format_ARGB32);
    const QColor bar = BarLook::From(GetParam().palette).bar;
    // Filled with the bar colour first, so that the arrow is measured against the ground it has on
    // a real bar.
    image.fill(bar);
    QStyleOptionToolButton option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    option.palette = GetParam().palette;
    QPainter painter(&image);
    m_style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &button);
    painter.end();
    EXPECT_GE(InkContrast(image, image.rect(), bar), 4.5) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteLook, testing::ValuesIn(Palettes()),
                         [](const testing::TestParamInfo<PaletteCase>& param) {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // in a palette's name are replaced.
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Each scale keeps its own pixels: a 2x screen gets the 2x image's detail
// in every mode, not a blurred 1x one.
TEST(BarImageSets, EveryScaleKeepsItsOwnPixels) {
    QPixmap one(16, 16);
    one.fill(Qt::black);
    QImage two(32, 32, QImage::Format_ARGB32);
    // A checker of single pixels is the finest detail there is: scaling the image down or up would
    // blend neighbours, and the inequality below would fail.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            two.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    QPixmap twoPixmap = QPixmap::fromImage(two);
    // With a ratio of 2 the 32 x 32 pixels stand for a logical size of 16 x 16, the same as the
    // first pixmap.
    twoPixmap.setDevicePixelRatio(2);
    QPalette light = Palettes().front().palette;
    const QIcon icon = BarIcon({one, twoPixmap}, light);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
        const QImage dense = icon.pixmap(QSize(16, 16), 2.0, mode).toImage();
        // A wrong size stops the test here, because the pixel comparisons mean nothing on an image
        // of another scale.
        ASSERT_EQ(dense.size(), QSize(32, 32)) << mode;
        EXPECT_NE(dense.pixelColor(0, 0), dense.pixelColor(1, 0)) << mode; // the checker
        const QImage plain = icon.pixmap(QSize(16, 16), 1.0, mode).toImage();
        ASSERT_EQ(plain.size(), QSize(16, 16)) << mode;
        // The 1x source is solid black, so equal neighbours show that its pixels were used and not
        // the checker scaled down.
        EXPECT_EQ(plain.pixelColor(0, 0), plain.pixelColor(1, 0)) << mode;
    }
}

TEST(ToolBarGripper, MoveCursorOverTheEnlargedGripperOfADockedBar) {
    CBarStyle style; // outlives the window, which does not own it
    QMainWindow window;
    window.setStyle(&style);
    auto* bar = new CHWToolbar(u"Standard"_s, &window);
    bar->addAction(u"New"_s);
    window.addToolBar(Qt::TopToolBarArea, bar);
    window.resize(300, 200);
    window.show();
    const QRect area = bar->GripperArea();
    // An empty area has no meaningful centre to hover over, so the test stops here.
    ASSERT_FALSE(area.isEmpty());
    // Sends the hover event straight to the bar, with no real mouse, and returns the cursor shape.
    // cursor() would report an inherited cursor if the bar had none of its own, so the attribute
    // is asked first and a missing cursor counts as the arrow.
    const auto hover = [bar](QPoint at) {
        QHoverEvent event(QEvent::HoverMove, QPointF(at), QPointF(at), QPointF(at));
        QApplication::sendEvent(bar, &event);
        return bar->testAttribute(Qt::WA_SetCursor) ? bar->cursor().shape() : Qt::ArrowCursor;
    };
    EXPECT_EQ(hover(area.center()), Qt::SizeAllCursor);
    // Checked after the gripper on purpose: moving away from it has to take the move cursor off
    // again.
    EXPECT_EQ(hover(QPoint(bar->width() - 2, bar->height() / 2)), Qt::ArrowCursor);
}

} // namespace
} // namespace boxmoor
