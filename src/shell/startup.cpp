// SPDX-License-Identifier: MIT
// The entry point, the main window and the control panel that covers it.
#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/dialog_proc.h"
#include "core/dispatch.h"
#include "core/editor_state.h"
#include "files/file_commands.h"
#include "memory/sample_memory.h"
#include "platform/wave/mmsystem.h"
#include "platform/win/first_paint.h"
#include "platform/win/shellapi.h"
#include "platform/win/windowing.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {

LRESULT PanelHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return InitPanel(dialog);
        case WM_COMMAND: OnPanelCommand(wParam); return 0;
        case WM_TIMER: OnPositionTimer(wParam); return 0;
        case WM_HSCROLL:
            OnPanelScroll(HWND(HIWORD(DWORD(lParam))), wParam, int16_t(LOWORD(DWORD(lParam))));
            return 0;
        case MM_WOM_DONE:
            OnPlaybackDone(HWAVEOUT(wParam));
            return DialogDefault(dialog, message, wParam, lParam);
        case MM_WIM_DATA:
            OnRecordDone(HWAVEIN(wParam));
            return DialogDefault(dialog, message, wParam, lParam);
        default: return DialogDefault(dialog, message, wParam, lParam);
    }
}

}  // namespace

BOOL KELVARI_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunDialogProc(PanelHandler, dialog, message, wParam, lParam);
}

BOOL RegisterMainClass(HINSTANCE instance) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PARENT_WINPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, ICON_MAIN);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.menuName = MENU_MAIN;
    wc.lpszClassName = "ParentWinClass";
    return RegisterClass(&wc);
}

void CenterWindow(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    int16_t cx = int16_t(int16_t(GetSystemMetrics(SM_CXSCREEN)) / 2);
    int16_t cy = int16_t(int16_t(GetSystemMetrics(SM_CYSCREEN)) / 2);
    MoveWindow(hwnd, int16_t(cx - w / 2), int16_t(cy - h / 2), w, h, FALSE);
}

void CreateDrawingObjects() {
    ed.penCenterLine = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    ed.penWave = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    ed.penEndLine = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    ed.penCursor = GetStockObject(WHITE_PEN);
    ed.brushEmpty = GetStockObject(BLACK_BRUSH);
    // The stock light gray rather than the middle gray: the middle gray's
    // inverse (127) cannot be told from it, so the inverted play cursor would
    // vanish inside the band; light gray inverts to a clear dark gray.
    ed.brushSelection = GetStockObject(LTGRAY_BRUSH);
}

BOOL InitPanel(HWND panel) {
    HWND main = GetParent(panel);
    RECT r;
    GetWindowRect(panel, &r);
    SetWindowPos(main, 0, 0, 0, int16_t(r.right - r.left),
                 int16_t(r.bottom - r.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU)),
                 SWP_NOMOVE | SWP_NOZORDER);

    ed.hMenu = GetMenu(main);
    CheckMenuItem(ed.hMenu, CM_DRAW_CONNECTED, MF_BYCOMMAND | MF_CHECKED);
    CheckMenuItem(ed.hMenu, CM_PASTE_INSERT, MF_BYCOMMAND | MF_CHECKED);
    CheckMenuItem(ed.hMenu, CM_LOOP, MF_BYCOMMAND | MF_UNCHECKED);

    CreateDrawingObjects();

    ed.hRateScroll = GetDlgItem(panel, ID_RATESCROLL);
    SetScrollRange(ed.hRateScroll, SB_CTL, int16_t(kMinPlayRate / kRateBarScale),
                   int16_t(kMaxPlayRate / kRateBarScale), FALSE);
    SetScrollPos(ed.hRateScroll, SB_CTL, int16_t(kIdleRate / kRateBarScale), TRUE);
    ed.hViewScroll = GetDlgItem(panel, ID_VIEWSCROLL);
    SetScrollRange(ed.hViewScroll, SB_CTL, 0, kViewBarMax, FALSE);
    SetScrollPos(ed.hViewScroll, SB_CTL, kViewBarStart, TRUE);

    if (ed.probeInPanel) ProbeDeviceCaps();
    DescribeView();
    return TRUE;
}

LRESULT PARENT_WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: OnMenuCommand(wParam); return 0;
        case WM_SETFOCUS: SetFocus(ed.hPanel); return 0;
        case WM_CLOSE: OnMainClose(hwnd); return 0;
        case WM_DESTROY: OnMainDestroy(hwnd); return 0;
        case WM_DROPFILES: OnDropFiles(HDROP(wParam)); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void OnDropFiles(HDROP drop) {
    // One file opens as File, Open does; several at once are refused, as
    // the editor holds one sample.
    std::string path;
    bool one = DragQueryFile(drop, 0xFFFF, nullptr) == 1 && DragQueryFile(drop, 0, &path) > 0;
    DragFinish(drop);
    if (one) OpenDroppedFile(path);
}

void OnMainClose(HWND hwnd) {
    FinishDragsAndRecording();
    if (!ConfirmDiscard()) return;
    DefWindowProc(hwnd, WM_CLOSE, 0, 0);
}

void OnMainDestroy(HWND) {
    // The device may still read or fill the sample block: stop it and let it
    // go before the block is freed.
    ShutdownAudio();
    // A block left over from a failed open is freed too, not only a loaded
    // sample's.
    if (ed.hSample) FreeSample();
    if (ed.hClipboard) FreeClipboard();
    DeleteObject(ed.penCenterLine);
    DeleteObject(ed.penEndLine);
    DeleteObject(ed.penWave);
    HWND panel = ed.hPanel;
    ed.hPanel = 0;
    DestroyWindow(panel);
    PostQuitMessage(0);
}

bool StartEditor(int cmdShow) {
    const HINSTANCE instance = 1;
    if (!RegisterMainClass(instance) || !RegisterSampleClass(instance)) return false;
    ed.hMainWnd = CreateWindow("ParentWinClass", "Kelvari", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, 0, instance);
    if (!ed.hMainWnd) return false;
    DragAcceptFiles(ed.hMainWnd, TRUE);
    ed.panelProc = MakeProcInstance(KELVARI_OLDDLGPROC, instance);
    ed.hPanel = CreateDialog(instance, DLG_PANEL, ed.hMainWnd, ed.panelProc);
    if (!ed.hPanel) {
        DestroyWindow(ed.hMainWnd);
        return false;
    }
    CenterWindow(ed.hMainWnd);
    ShowWindow(ed.hMainWnd, cmdShow);
    ShowWindow(ed.hPanel, SW_SHOW);
    return true;
}

void PumpMessages() {
    ProcessPlatformEvents();
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (ed.hPanel && IsDialogMessage(ed.hPanel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Probing the sound devices loads SDL and may wait on a sound server: once
// the window is painted the sound service asks its devices on a thread of
// its own (not before: loading SDL's libraries would hold up Qt's loading of
// its own), and the probe takes the answer once the rest of the first
// picture is on the screen (or as soon as any message other than painting
// and focus waits), so no command runs without the devices' formats.
bool ShowEditor(int cmdShow) {
    ed.probeInPanel = 0;
    const bool started = StartEditor(cmdShow);
    ed.probeInPanel = 1;
    if (!started) return false;
    PumpUntilFirstPaint(ed.hMainWnd, 2000);
    waveStartDeviceQuery();
    PumpUntil(waveDeviceQueryDone, 2000);
    ProbeDeviceCaps();
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char*, int cmdShow) {
    (void)instance;
    (void)previous;
    if (!ShowEditor(cmdShow)) return 0;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (ed.hPanel && IsDialogMessage(ed.hPanel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    FreeProcInstance(ed.panelProc);
    return int(msg.wParam);
}
