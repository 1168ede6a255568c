// SPDX-License-Identifier: MIT
// The window table and the Qt widgets behind windows; shared by the files of
// the layer's core (windows, messages, dialogs, controls, menus).
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/win/module.h"
#include "platform/win/win_internal.h"

struct WindowClass {
    WNDCLASS wc;
};

enum class WindowKind { Custom, Dialog, Control };

struct Window {
    bool used = false;
    WindowKind kind = WindowKind::Custom;
    std::string className;
    WNDPROC proc = nullptr;     // custom classes and dialogs (the dialog class procedure)
    DLGPROC dlgProc = nullptr;  // dialogs
    HWND parent = 0;
    int id = 0;
    DWORD style = 0;
    HBRUSH background = 0;
    QPointer<QWidget> widget;   // the frame for a top-level window
    QWidget* client = nullptr;  // where children go (top-level windows: below the menu)
    HMENU menu = 0;
    QImage image;  // backing image of a custom-class child window
    bool invalid = false;
    bool erase = false;
    LONG msgResult = 0;  // DWL_MSGRESULT
    bool modal = false;
    bool ended = false;
    int endResult = 0;
    int templateId = 0;
    ControlKind control = ControlKind::Static;
    int16_t scrollMin = 0, scrollMax = 100, scrollPos = 0;
    HWND lastFocus = 0;     // dialogs: the control that last had the focus
    bool disabled = false;  // top-level windows: disabled under a modal dialog
};

Window* Win(HWND hwnd);  // null when the handle names nothing
HWND NewWindow(const Window& w);
void ForgetWindow(HWND hwnd);
HWND FindChild(HWND parent, int id);

// Dialog units to pixels: base units 6 x 13, each corner mapped and rounded
// half up.
inline int DluX(int x) {
    return (x * 6 + 2) / 4;
}
inline int DluY(int y) {
    return (y * 13 + 4) / 8;
}

// Builds the controls of a template inside a dialog window (controls.cpp).
void CreateDialogControls(HWND dialog, const DialogTemplate& tpl);
// Screen readers (accessible.cpp): the roles of the layer's windows, known to
// Qt once; the name of a top-level window's client area; a dialog's name and
// the labels that caption its controls, once its controls are made.
void InstallAccessibleRoles();
void NameClientArea(QWidget* client);
void DescribeDialogForScreenReaders(HWND dialog, const DialogTemplate& tpl);
// Posts a command notice from a control to its dialog.
void PostCommand(HWND control, WORD code);
// The widget of a custom-class window, shown from its backing image.
QWidget* CreateImageWidget(HWND hwnd, QWidget* parent);
// The platform's font for dialogs and controls.
QFont DialogFont();
// Fontconfig started on a thread of its own when the program starts, and
// the wait for it before Qt resolves its first font (font_warmup.cpp).
void StartFontWarmup();
void WaitForFontWarmup();
// A caption as a person reads it: "&&" is an ampersand, a single "&" only
// marks the mnemonic.
QString WithoutMnemonic(const QString& text);

// Queue housekeeping (queue.cpp) and paint bookkeeping (window.cpp).
HWND FirstInvalidWindow(HWND filter);
void ForgetQueued(HWND hwnd);
void ClearQueue();
