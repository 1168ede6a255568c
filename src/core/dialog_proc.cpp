// SPDX-License-Identifier: MIT
// The dialog-procedure pattern shared by the panel, the About box and the
// Record dialog: each procedure hands the message to its own handler, whose
// default is the standard dialog processing, run exactly once.
#include "core/dialog_proc.h"

#include "core/editor_state.h"

namespace {
bool IsDirectResult(UINT message) {
    return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM || message == WM_QUERYDRAGICON || message == WM_INITDIALOG;
}
}  // namespace

BOOL RunDialogProc(DialogHandler handler, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default processing offers the message to the procedure again
    // first: answer that call with FALSE so that it does its own work.
    if (ed.inDefDlgProc) {
        ed.inDefDlgProc = 0;
        return FALSE;
    }
    LRESULT r = handler(dialog, message, wParam, lParam);
    if (IsDirectResult(message)) return BOOL(r & 0xFFFF);
    SetWindowLong(dialog, DWL_MSGRESULT, r);
    return TRUE;
}

LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ed.inDefDlgProc = 1;
    return DefDlgProc(dialog, message, wParam, lParam);
}
