// SPDX-License-Identifier: MIT
// What a person or a screen reader finds in a dialog: each control's place,
// the room its text takes, its accessible name, role and description, what a
// menu item shows beside its text, and a control's picture. The layout,
// focus and accessibility tests and the driver's `print layout` read these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/module.h"
#include "platform/win/winapi.h"

struct ControlView {
    HWND hwnd = 0;
    int id = 0;
    PixelRect rect;       // in the dialog's pixels
    std::string text;     // what the control shows, without mnemonic markers
    int textWidth = 0;    // width that text needs in the control's font; 0 without text
    int textHeight = 0;   // the font's line height; 0 without text
    PixelRect textRect;   // where the text is drawn, in the dialog's pixels
    bool behind = false;  // a group frame or line, drawn behind the other controls
    int fontPixels = 0;   // the pixel size of the control's font
};
// The dialog's controls from the bottom of the stacking order up: the
// frames behind the others first, then the rest in the order they were made.
std::vector<ControlView> DialogControls(HWND dialog);

struct AccessibleView {
    bool found = false;  // Qt gave an accessibility interface for the window
    std::string name, description;
    std::string role;  // "button", "check box", "radio button", "label", "text", "picture",
                       // "scroll bar", "frame", "separator", "client", "group", "panel",
                       // "window", "dialog", or "role N"
    std::vector<std::string> labelledBy;  // the names of the labels that caption it
};
AccessibleView AccessibleOf(HWND hwnd);

// What a menu item shows beside its text.
enum class MenuMark { None, EmptyBox, Check };
MenuMark MenuItemMark(HMENU menu, UINT id);

// The device-pixel ratio the dialog is drawn at.
double DevicePixelRatioOf(HWND hwnd);
