// SPDX-License-Identifier: MIT
// Geometry shared by the view's paint, its mouse handlers and the status
// texts: how columns and frames map onto each other after the last paint.
#pragma once

#include <cstdint>

#include "core/editor_state.h"

// The first frame of column x (32-bit, wrapping as the view's arithmetic does).
inline uint32_t FrameOfColumn(int16_t x) {
    return ed.viewStart + uint32_t(int32_t(x)) * ed.framesPerPixel;
}

// True when the paint draws the marker line: a marker is set, it lies at or
// after the first shown frame, and its column is inside the view.
inline bool MarkerLineShown() {
    if (!ed.haveMarker || ed.markerFrame < ed.viewStart || ed.framesPerPixel == 0) return false;
    return (ed.markerFrame - ed.viewStart) / ed.framesPerPixel < uint32_t(int32_t(ed.viewWidth));
}

// Ends any drag that is still running as a release at the last pointer
// position would; the view calls it on WM_CAPTURECHANGED.
void OnViewCaptureLost(HWND hwnd);
