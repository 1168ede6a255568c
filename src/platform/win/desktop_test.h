// SPDX-License-Identifier: MIT
// Test seams for what the desktop hands a window besides keys and clicks:
// files dragged from a file manager, and the tooltip shown when the pointer
// rests on a control. Both go through the real Qt events.
#pragma once

#include <string>
#include <vector>

#include "platform/win/winapi.h"

// Drags `urls` (file:///... for local files, any other address for the
// rest; none for a drag that carries only text) onto the window's widget and
// drops them there: a QDragEnterEvent and, when that is accepted, a
// QDropEvent at the widget's centre. Returns whether the drop was taken.
bool DropUrlsForTest(HWND hwnd, const std::vector<std::string>& urls);

// Rests the pointer on a control (a QHelpEvent of type ToolTip at its centre)
// and returns the tooltip then shown, empty for none; the tip is hidden again.
std::string ShowToolTipForTest(HWND control);
