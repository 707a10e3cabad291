#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace boxmoor::res {

// Menus, accelerators and tool bars as data; the frame and the views turn
// them into QMenus and QActions (one QAction per command id).

struct MenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Separator;
    int command = 0;
    // With '&' before the mnemonic; text after a tab is only a hint, the
    // shown shortcut comes from the accelerators.
    std::u16string_view text;
    std::span<const MenuItem> items; // a submenu's entries
};

enum class MenuId : int {
    Main = 128,      // menu bar: File, Edit, View, Help
    ListItem = 138,  // list context menu on a row ("&Open" is the default entry)
    ListSpace = 139, // list context menu on empty space
    Tree = 140,      // tree context menu; its first entry becomes Expand or Collapse
    ViewModes = 141, // under the View tool bar button
};

std::span<const MenuItem> LoadMenu(MenuId id);

// Modifier flags of an accelerator.
enum AcceleratorModifier : std::uint8_t {
    kCtrl = 0x1,
    kShift = 0x2,
    kAlt = 0x4,
};

// Keys as virtual-key codes: letters and digits are their upper-case
// character codes.
enum VirtualKey : std::uint16_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F24 = 135,
};

struct Accelerator {
    std::uint8_t modifiers;
    std::uint16_t key;
    int command;
};

// The main window's accelerator table, in table order: a command may have
// several keys; the first one is the one menus show.
std::span<const Accelerator> MainAccelerators();

// Images of the tool bar strips (16 x 16 each).
enum ToolImage : int {
    kImageNew,
    kImageOpen,
    kImageSave,
    kImageExtract,
    kImageCut,
    kImageCopy,
    kImagePaste,
    kImageUp,
    kImageDelete,
    kImageProperties,
    kImageViewTiles, // 10 to 13: the faces of the View button
    kImageViewIcons,
    kImageViewList,
    kImageViewDetails,
    kToolImageCount
};

struct ToolBarButton {
    int command; // 0: a separator
    int image;   // index into the bar's image strip; -1 for a separator
};

enum class ToolBarId : int {
    Standard = 128, // images: the 14 of ":/boxmoor/toolbar.png"
    View =
        141, // never shown; its 4 images (":/boxmoor/viewbar.png") serve the view-mode menu items
};

std::span<const ToolBarButton> LoadToolBar(ToolBarId id);

// Resource paths of the images (compiled into boxmoor_icons).
inline constexpr std::u16string_view kProgramIconPath = u":/boxmoor/boxmoor.png";
inline constexpr std::u16string_view kToolBarImagesPath = u":/boxmoor/toolbar.png";
inline constexpr std::u16string_view kViewBarImagesPath = u":/boxmoor/viewbar.png";
inline constexpr std::u16string_view kWatermarkPath = u":/boxmoor/watermark.png";
inline constexpr int kToolImageSize = 16;

} // namespace boxmoor::res
