// SPDX-License-Identifier: MIT
// The dialog-procedure pattern that every dialog of the editor shares (the
// panel, the About box and the Record dialog): each procedure hands the
// message to its own handler, whose default is the standard dialog
// processing, run exactly once.
#pragma once

#include "platform/win/winapi.h"

// `handler` is the dialog's own handler, whose default is DefDlgProc (see
// DialogDefault).
using DialogHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
BOOL RunDialogProc(DialogHandler handler, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
