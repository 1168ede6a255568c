// SPDX-License-Identifier: MIT
// The windowing services the editor is written against: windows and messages,
// dialogs and controls, menus, scroll bars, drawing, the mouse capture, the
// cursor, timers, message boxes, the common file dialogs and global memory.
// The names and meanings are those of the 16-bit platform; the
// implementation sits on Qt 6 Widgets and is the only code that includes Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

using COLORREF = uint32_t;

inline constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return MAKELONG(lo, hi);
}
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c);
}
inline constexpr BYTE GetGValue(COLORREF c) {
    return BYTE(c >> 8);
}
inline constexpr BYTE GetBValue(COLORREF c) {
    return BYTE(c >> 16);
}

struct POINT {
    int16_t x, y;
};
struct RECT {
    int16_t left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = DLGPROC;

// Messages
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_CLOSE = 0xF060;

// Scroll-bar notification codes
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_ENDSCROLL = 8;
constexpr int SB_CTL = 2;

// Window styles and class styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr WORD CS_VREDRAW = 0x0001;
constexpr WORD CS_HREDRAW = 0x0002;
constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);
constexpr int COLOR_WINDOW = 5;

struct WNDCLASS {
    WORD style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    int menuName = 0;  // resource number of the class menu, 0 for none
    std::string lpszClassName;
};

BOOL RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(const std::string& className, const std::string& title, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL IsIconic(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags);
void GetWindowRect(HWND hwnd, RECT* rect);
void GetClientRect(HWND hwnd, RECT* rect);
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CYMENU = 15;
int GetSystemMetrics(int index);
HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_ID = -12;
WORD GetWindowWord(HWND hwnd, int index);
constexpr int DWL_MSGRESULT = 0;
LONG SetWindowLong(HWND hwnd, int index, LONG value);
void SetWindowText(HWND hwnd, const std::string& text);
// The texts a screen reader gives a window that shows no text of its own: a
// short name and a longer description of what it shows now.
void SetAccessibleText(HWND hwnd, const std::string& name, const std::string& description);
std::string GetWindowText(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Messages and the queue. PostMessage may be called from any thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Dialogs, built from the templates in resources/.
int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC proc);
HWND CreateDialog(HINSTANCE instance, int templateId, HWND parent, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
void SetDlgItemText(HWND dialog, int id, const std::string& text);
std::string GetDlgItemText(HWND dialog, int id);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// Menus
HMENU GetMenu(HWND hwnd);
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYPOSITION = 0x0400;
int CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId, const std::string& text);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
std::string GetMenuString(HMENU menu, UINT id, UINT flags);

// Scroll bars
void SetScrollRange(HWND hwnd, int bar, int16_t minPos, int16_t maxPos, BOOL redraw);
int16_t SetScrollPos(HWND hwnd, int bar, int16_t pos, BOOL redraw);
int16_t GetScrollPos(HWND hwnd, int bar);
void GetScrollRange(HWND hwnd, int bar, int16_t* minPos, int16_t* maxPos);

// Drawing on a window of a custom class: its backing image is the screen.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
constexpr int R2_NOT = 6;
constexpr int R2_COPYPEN = 13;
int SetROP2(HDC dc, int mode);
DWORD MoveTo(HDC dc, int16_t x, int16_t y);
BOOL LineTo(HDC dc, int16_t x, int16_t y);
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color);
COLORREF GetPixel(HDC dc, int16_t x, int16_t y);
constexpr int PS_SOLID = 0;
HPEN CreatePen(int style, int width, COLORREF color);
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
HGDIOBJ GetStockObject(int object);
BOOL DeleteObject(HGDIOBJ object);

// Mouse capture and cursor
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
HCURSOR LoadCursor(HINSTANCE instance, int id);
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIcon(HINSTANCE instance, int id);

// Timers: WM_TIMER through the queue.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, void* timerProc);
BOOL KillTimer(HWND hwnd, UINT id);

// Message boxes
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_DEFBUTTON2 = 0x0100;  // the second button is the default, not the first
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// Common file dialogs. Filters are pairs of description and pattern; paths
// have no length limit.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
// Without it, a dialog that ends with OK makes the chosen file's folder the
// current folder, where the next dialog without an initial folder opens.
constexpr DWORD OFN_NOCHANGEDIR = 0x0008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
struct OPENFILENAME {
    HWND hwndOwner = 0;
    std::vector<std::pair<std::string, std::string>> filters;
    DWORD nFilterIndex = 0;  // 1-based, as on the platform
    std::string file;        // in: initial name; out: full path chosen
    std::string fileTitle;   // out: the file name without its folder
    std::string initialDir;  // empty: the current folder
    std::string title;
    DWORD flags = 0;
    WORD nFileExtension = 0;  // out: offset of the extension in `file`
    std::string defExt;
};
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

// Global memory. A block's address never changes while it lives: growing
// commits more of a reserved range, so another thread reading the block
// during a resize never meets freed memory.
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;  // new and grown bytes read as zero with or without it
constexpr UINT GMEM_DDESHARE = 0x2000;
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);
DWORD GetFreeSpace(UINT flags);
