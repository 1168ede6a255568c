// Menus and dialog templates as data. Positions and sizes are in dialog
// units; the windowing layer maps them to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ControlKind {
    PushButton,    // ordinary push button with its caption
    BitmapButton,  // push button showing bitmap faces 1000+n, 3000+n, 5000+n
    CheckBox,      // automatic check box
    RadioButton,   // automatic radio button; WS_GROUP starts a group
    Edit,          // single-line edit field
    Static,        // text; align 0 left, 1 centre, 2 right
    Shade,         // recessed frame (BorShade), decoration only
    DipLine,       // horizontal dip line, decoration only
    Picture,       // bitmap picture, takes no input
    Icon,          // icon picture, takes no input
    ScrollBar,     // horizontal scroll bar
    Custom         // window of a registered class (className)
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = -1;  // -1 for none
    std::string text = {};
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;  // WS_TABSTOP, WS_GROUP
    int align = 0;       // for Static and Edit: 0 left, 1 centre, 2 right
    int resource = 0;    // bitmap or icon number for Picture/Icon/BitmapButton
    std::string className = {};
};

struct DialogTemplate {
    int id;
    std::string caption;
    uint32_t style;  // WS_CHILD, WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME
    int16_t x, y, cx, cy;
    std::vector<ControlTemplate> controls;
};

const DialogTemplate* FindDialogTemplate(int id);

struct MenuItemTemplate {
    std::string text = {};                     // empty for a separator
    int id = 0;                                // command number; 0 for a popup or a separator
    std::vector<MenuItemTemplate> items = {};  // a popup's items
};

const std::vector<MenuItemTemplate>* FindMenuTemplate(int id);

// Bitmaps and the icon, as pixels 0x00RRGGBB, row by row.
struct BitmapResource {
    int id;
    int width, height;
    const uint32_t* pixels;
};

const BitmapResource* FindBitmapResource(int id);
