// SPDX-License-Identifier: MIT
// What a person sees of a dialog's controls, for tests: where each control's
// widget lies and the picture it shows in device pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/module.h"
#include "platform/win/winapi.h"

// The rectangles of a dialog's control widgets in its pixels, in the order of
// the dialog's template.
std::vector<PixelRect> DialogControlRects(HWND dialog);
// What control number `index` of a dialog shows, as the screen receives it:
// device pixels 0x00RRGGBB, width x height of them.
std::vector<uint32_t> GrabDialogControl(HWND dialog, size_t index, int* width, int* height);
// The device-pixel ratio of a window's screen (QT_SCALE_FACTOR sets it).
double WindowPixelRatio(HWND hwnd);
