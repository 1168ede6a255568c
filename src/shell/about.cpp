// SPDX-License-Identifier: MIT
// The About box: closes only through OK or Enter.
#include "core/dialog_proc.h"
#include "resources/resource.h"
#include "shell/shell.h"

namespace {
LRESULT AboutHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            // Any other command, such as the IDCANCEL that Escape sends, falls through to the
            // return below and leaves the box open.
            if (wParam == IDOK) EndDialog(dialog, 0);
            return 0;
        default: return DialogDefault(dialog, message, wParam, lParam);
    }
}
}  // namespace

BOOL ABOUT_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunDialogProc(AboutHandler, dialog, message, wParam, lParam);
}

void ShowAboutBox(HWND owner) {
    HINSTANCE instance = GetWindowWord(owner, GWW_HINSTANCE);
    // DialogBox runs its own message loop until EndDialog and calls through this instance
    // throughout, so it is freed only after that call returns.
    FARPROC proc = MakeProcInstance(ABOUT_OLDDLGPROC, instance);
    DialogBox(instance, DLG_ABOUT, owner, proc);
    FreeProcInstance(proc);
}
