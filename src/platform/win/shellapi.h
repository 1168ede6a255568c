// SPDX-License-Identifier: MIT
// Files dropped from a file manager, as the platform's shell delivers them: a
// window that accepts files receives WM_DROPFILES with a drop handle, reads
// the names with DragQueryFile and lets the handle go with DragFinish.
#pragma once

#include <string>

#include "platform/win/winapi.h"

using HDROP = HANDLE;

constexpr UINT WM_DROPFILES = 0x0233;

// Lets a top-level window receive WM_DROPFILES (wParam: the HDROP) when
// local files are dropped onto it; FALSE stops it.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFF: the number of files in the drop. Otherwise the length of
// the full path of file `index`, which goes to *file when it is not null; 0
// for an index or a handle that names nothing.
UINT DragQueryFile(HDROP drop, UINT index, std::string* file);
// Lets the drop go; its handle names nothing afterwards.
void DragFinish(HDROP drop);
