// SPDX-License-Identifier: MIT
// What the windowing layer reads from the program's module, as the platform
// reads a program's resources from its instance: dialog templates, menus,
// bitmaps and the icon by number, and the application's names. The program
// registers its table once at start-up, before InitWindowing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Menus and dialog templates as data. Positions and sizes are in dialog
// units; the layer maps them to pixels.
enum class ControlKind {
    PushButton,    // ordinary push button with its caption
    BitmapButton,  // push button showing the faces of its id (see BITMAP_FACE_*)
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
    // For screen readers: what a control that shows no text of its own is
    // called, and the text of the label in the same dialog that captions it
    // (a value shown beside its caption, a field beside its label).
    std::string name = {};
    std::string caption = {};
};

// The pixels a control takes in its dialog: the template's rectangle mapped
// with base units 6 x 13, each corner rounded half up.
struct PixelRect {
    int x, y, width, height;
};
PixelRect TemplatePixelRect(const ControlTemplate& control);

struct DialogTemplate {
    int id;
    std::string caption;
    uint32_t style;  // WS_CHILD, WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME
    int16_t x, y, cx, cy;
    std::vector<ControlTemplate> controls;
    std::string name = {};  // for screen readers, where there is no caption
};

// The pixels control `index` of a dialog takes. Where the template
// rectangles of two bitmap buttons overlap, the one to the left (or above)
// ends where the other begins, along the axis of the smaller overlap, so that
// each face is shown whole and no button covers another.
PixelRect ControlPixelRect(const DialogTemplate& dialog, size_t index);

struct MenuItemTemplate {
    std::string text = {};                     // empty for a separator
    int id = 0;                                // command number; 0 for a popup or a separator
    std::vector<MenuItemTemplate> items = {};  // a popup's items
};

// Bitmaps and the icon, as pixels 0x00RRGGBB, row by row. A picture of a
// control exists at the control's pixel size and at twice that size, for
// screens of device-pixel ratio 2 or more.
struct BitmapResource {
    int id;
    int width, height;
    const uint32_t* pixels;
};

// A bitmap button with control id n shows bitmap BITMAP_FACE_NORMAL + n,
// BITMAP_FACE_PRESSED + n while pressed and BITMAP_FACE_FOCUSED + n while it
// has the focus, as the platform's bitmap buttons find their faces.
constexpr int BITMAP_FACE_NORMAL = 1000;
constexpr int BITMAP_FACE_PRESSED = 3000;
constexpr int BITMAP_FACE_FOCUSED = 5000;

struct MODULE {
    std::string applicationName;  // shown by the desktop, e.g. in the task bar
    std::string desktopFileName;  // the desktop entry that names the windows' icon
    const DialogTemplate* (*findDialog)(int id) = nullptr;
    const std::vector<MenuItemTemplate>* (*findMenu)(int id) = nullptr;
    const BitmapResource* (*findBitmap)(int id) = nullptr;  // the first of that number
    const BitmapResource* (*findBitmapOfSize)(int id, int width, int height) = nullptr;
};

// Registers the program's module; the layer keeps a copy.
void RegisterModule(const MODULE& module);
const MODULE& RegisteredModule();
// The registered module's resources; null when there is none of that number.
const DialogTemplate* FindResourceDialog(int id);
const std::vector<MenuItemTemplate>* FindResourceMenu(int id);
const BitmapResource* FindResourceBitmap(int id);
const BitmapResource* FindResourceBitmapOfSize(int id, int width, int height);
