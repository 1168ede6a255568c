// SPDX-License-Identifier: MIT
// What is shown in the view: repainting, the whole sample, the selection
// reset and the two zoom commands.
#include "core/editor_state.h"
#include "view/view.h"

void RefreshView() {
    InvalidateRect(ed.hSampleWnd, nullptr, TRUE);
    UpdateWindow(ed.hSampleWnd);
}

void ViewWhole() {
    ed.viewStart = 0;
    ed.viewEnd = ed.frameCount - 1;
    SyncViewScroll();
}

void ResetSelection() {
    ed.selStart = 0;
    ed.selEnd = ed.frameCount - 1;
    ed.haveSelection = 0;
}

// The paint recomputes framesPerPixel, which the status shows as the zoom
// ratio, so the view is repainted before the status is written.
void ZoomIn() {
    if (!ed.haveSample || !ed.haveSelection) return;
    ed.viewStart = ed.selStart;
    ed.viewEnd = ed.selEnd;
    RefreshView();
    UpdateStatus();
}

void ZoomOut() {
    if (!ed.haveSample) return;
    ViewWhole();
    RefreshView();
    UpdateStatus();
}
