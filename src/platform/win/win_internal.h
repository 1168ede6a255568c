// SPDX-License-Identifier: MIT
// Internal interfaces between the files of the windowing layer. Only files of
// src/platform/win/ include this header; it may name Qt types.
#pragma once

#include <QImage>
#include <QPoint>

#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"

class QWidget;

// Makes the QApplication on the display server (display.cpp).
void StartQtApplication(int* argc, char** argv);
// Waits, on a Wayland whose client races a hidden window's last frame, until
// no frame of the top-level widget is outstanding; call it before hiding it.
void SettleFramesBeforeHide(QWidget* top);

// Where a top-level window asked to go to `at` is placed so that its title
// bar is on the screen: inside the screen's available area at the top, left
// and right (a window wider than the screen at its left edge); the bottom
// may be cut off where the screen is too small (window.cpp).
QPoint KeepTitleBarOnScreen(const QWidget* window, QPoint at);

// The widget behind a window, or null for a handle that names nothing.
QWidget* WidgetOf(HWND hwnd);
// The handle of the window behind a widget, 0 when it is none of ours.
HWND HandleOf(const QWidget* widget);
// The backing image of a window of a custom class (null for other windows).
QImage* BackingImage(HWND hwnd);
// Shows the backing image's current pixels on the screen.
void ShowBackingImage(HWND hwnd);

// Device contexts over an image (gdi.cpp). A new context has the platform's
// defaults: black 1-pixel pen, white brush, R2_COPYPEN, position 0,0.
HDC GdiCreateDC(HWND hwnd, QImage* image);
void GdiDeleteDC(HDC dc);
// Fills a rectangle (right and bottom excluded) with a brush, as erasing does.
void GdiFillRect(QImage* image, const RECT& rect, HBRUSH brush);

// A message box over a Qt window of the layer's own (a file dialog), as
// MessageBox shows one over a window: scripted in test mode, recorded with
// `owner`.
int ShowMessageBox(HWND owner, QWidget* parent, const std::string& text, const std::string& caption,
                   UINT type);
// Adds a record of a box or dialog that was shown (see TakeBoxRecords).
void RecordBox(const BoxRecord& record);
// Lets every drop go that no window has finished (shellapi.cpp).
void ForgetDrops();
// Clears the file dialogs' scripted answers (commdlg.cpp).
void ClearFileAnswers();
// A modal box or dialog begins and ends: while one runs, queued messages are
// dispatched by the layer itself, and the mouse capture is taken away.
// Depth of modal boxes and dialogs running now (drops wait for 0).
int ModalDepth();
void EnterModal();
void LeaveModal();
// A modal box or dialog opened or closed: the hourglass is taken off or put
// back (cursor.cpp).
void ModalCursorChanged();
// Dispatches every queued message (used inside modal loops).
void DispatchQueued();
