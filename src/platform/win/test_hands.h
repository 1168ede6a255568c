// SPDX-License-Identifier: MIT
// A person's hands on the real widgets, for tests: real mouse and key events
// through Qt's test library, what the desktop shows of a window, and the real
// message boxes and file dialogs answered as a person would. Tests include
// this header instead of Qt's; it is built into the tests only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

// What the desktop shows of a window: its place within its parent (a
// top-level window: on the screen), its title and its frame.
struct WindowFacts {
    bool exists = false;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    bool fixedSize = false;       // no sizing border: minimum and maximum size agree
    bool minimizeButton = false;  // the frame offers these buttons
    bool maximizeButton = false;
    bool hasIcon = false;
    bool visible = false;
};
WindowFacts DescribeWindow(HWND hwnd);

// Where a top-level window lies on its screen, the desktop's frame (title
// bar and borders) included where the desktop tells it, and the part of that
// screen that windows may take. For a box or dialog, also where its push
// buttons lie together.
struct Placement {
    bool found = false;
    // The desktop, not the program, chooses where windows go and does not
    // tell (Wayland): only the sizes are known.
    bool placedByDesktop = false;
    int x = 0, y = 0, width = 0, height = 0;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    int buttonsX = 0, buttonsY = 0, buttonsWidth = 0, buttonsHeight = 0;
};
Placement PlacementOf(HWND topLevel);
// The same for the modal box or dialog up now (message box, file dialog).
Placement ActiveModalPlacement();

// The titles of a top-level window's menu bar, and of one popup's items (0 is
// the first popup), as Qt shows them (mnemonics with '&').
std::vector<std::string> MenuBarTitles(HWND topLevel);
std::vector<std::string> MenuPopupTitles(HWND topLevel, int popup);

// Real mouse input on a window's widget at a point of its client area.
enum class MouseButton { Left, Right };
void MousePress(HWND hwnd, MouseButton button, int x, int y);
void MouseMoveHeld(HWND hwnd, int x, int y);
void MouseRelease(HWND hwnd, MouseButton button, int x, int y);
// A left click in the middle of a control.
void MouseClick(HWND hwnd);

// The keyboard: the top-level window made active, the window that has the
// keyboard focus (0 when none of ours), a key pressed and released there.
enum class Key { Tab, Escape, Return };
void ActivateWindow(HWND topLevel);
HWND KeyboardFocus();
void PressKey(Key key);

// What a window shows on the screen, grabbed from its widget, as 0x00RRGGBB.
struct ShownImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
ShownImage GrabShown(HWND hwnd);

// A scroll bar worked as with the mouse: an arrow or page step, the thumb
// held, moved and let go.
enum class ScrollAction { LineDown, LineUp, PageDown, PageUp };
void TriggerScroll(HWND bar, ScrollAction action);
void HoldScrollThumb(HWND bar, bool down);
void MoveScrollThumb(HWND bar, int position);
int ShownScrollValue(HWND bar);

// Runs `act` from the event loop after `ms` milliseconds, so that a test can
// act while a modal box or dialog runs.
void AfterDelay(int ms, std::function<void()> act);

// The modal box or dialog now up, if any.
struct ModalFacts {
    bool open = false;
    bool visible = false;
    std::string title, text;           // text: a message box's message
    UINT icon = 0;                     // MB_ICON* of a message box, 0 for none
    std::vector<std::string> buttons;  // push button labels without '&'
};
ModalFacts ActiveModal();
// Presses a key in the modal window, clicks its button with that label, or
// closes it as the system menu's Close does.
void PressModalKey(Key key);
bool ClickModalButton(const std::string& label);
void CloseActiveModal();

// The real file dialog, once it is up.
struct FileDialogFacts {
    std::string title;
    bool nonNative = false;
    bool acceptOpen = false;        // open (true) or save (false)
    bool existingFileOnly = false;  // Open: the file must exist
    bool confirmOverwrite = false;
    bool caseSensitive = false;
    std::vector<std::string> nameFilters;
    std::string selectedNameFilter, defaultSuffix, directory;
    std::vector<std::string> selectedFiles;
    bool visible = false;
};
// Runs `act` once a file dialog is the active modal window.
void WhenFileDialogShows(std::function<void(const FileDialogFacts&)> act);
FileDialogFacts ActiveFileDialog();
void SelectFileDialogFilter(const std::string& filter);
// Types a name into the dialog's file name box, as a person does.
void TypeFileDialogName(const std::string& name);
void AcceptFileDialog();
void RejectFileDialog();

// True while Qt shows the wait cursor over the application.
bool WaitCursorOverridden();
// Moves the pointer over the middle of a window, or of the modal box's
// button with that label, as a person's hand does; false where there is none.
bool MovePointerOver(HWND hwnd);
bool MovePointerOverModalButton(const std::string& label);
// The Qt platform the tests run on: "offscreen", "xcb", "wayland", ...
std::string PlatformName();
