// SPDX-License-Identifier: MIT
// Selecting a block with the left button and placing the marker with the
// right one. While a button is held the feedback is drawn by inverting
// pixels, so figures can overlap and be taken away again in any order.
#include <algorithm>

#include "core/editor_state.h"
#include "view/view.h"
#include "view/view_internal.h"

namespace {

int16_t Clamp(int16_t x, int16_t lo, int16_t hi) {
    return std::max(lo, std::min(x, hi));
}

// Sets the block's columns and frames from the anchor and x (already limited
// to the view). Ends at or beyond the data's end stand for viewEnd.
void UpdateBlockFrom(int16_t x) {
    int16_t lo = std::min(x, ed.selAnchorX), hi = std::max(x, ed.selAnchorX);
    uint32_t loFrame = ed.viewEnd, hiFrame = ed.viewEnd;
    if (lo >= ed.dataEndX)
        lo = ed.dataEndX;
    else
        loFrame = FrameOfColumn(lo);
    if (hi >= ed.dataEndX)
        hi = ed.dataEndX;
    else
        hiFrame = FrameOfColumn(hi);
    ed.selLeftX = lo;
    ed.selRightX = hi;
    ed.selStart = loFrame;
    ed.selEnd = hiFrame;
}

// Moves the inverted marker line to column c and the marker with it.
void MoveMarkerLine(HWND hwnd, int16_t c) {
    if (c == ed.markerDragX) return;
    InvertColumn(hwnd, ed.markerDragX);
    InvertColumn(hwnd, c);
    ed.markerDragX = c;
    ed.markerFrame = FrameOfColumn(c);
    ShowPosition();
}

// The two drags share the capture: a release lets go of it only when the
// other button's drag is not running, so that drag keeps getting the
// pointer outside the view. After a loss the capture is someone else's and
// is left alone.
void ReleaseCaptureWhenIdle(HWND hwnd) {
    if (!ed.isSelecting && !ed.isPlacingMarker && GetCapture() == hwnd) ReleaseCapture();
}

void FinishSelection(HWND hwnd, int16_t x) {
    ed.isSelecting = 0;
    UpdateBlockFrom(Clamp(x, 0, int16_t(ed.viewWidth - 1)));
    // A block lies in the frames shown. One outside them comes from columns
    // of a paint that no longer fits the view (the sample changed while the
    // button was down): no block then.
    const bool inView = ed.viewStart <= ed.selStart && ed.selEnd <= ed.viewEnd && ed.selEnd < ed.frameCount;
    if (ed.selStart >= ed.selEnd || !inView) {
        ed.haveSelection = 0;
        ed.selStart = ed.viewStart;
        ed.selEnd = ed.viewEnd;
        ShowPosition();
    } else {
        ed.haveSelection = 1;
    }
    ReleaseCaptureWhenIdle(hwnd);
    ShowBeginEnd();
    RefreshView();
}

void FinishMarker(HWND hwnd, int16_t x) {
    int16_t c = Clamp(x, 0, ed.dataEndX);
    ed.markerX = c;
    MoveMarkerLine(hwnd, c);
    ed.isPlacingMarker = 0;
    ed.haveMarker = 1;
    ReleaseCaptureWhenIdle(hwnd);
}

}  // namespace

void InvertColumn(HWND hwnd, int16_t x) {
    HDC dc = GetDC(hwnd);
    SetROP2(dc, R2_NOT);
    MoveTo(dc, x, 1);
    LineTo(dc, x, int16_t(ed.viewHeight + 1));
    ReleaseDC(hwnd, dc);
}

// Inverts columns min(from, to) .. max(from, to) - 1 in rows 1 .. viewHeight - 3
// with the context's default pen and brush, both of which invert under R2_NOT.
void InvertSpan(HWND hwnd, int16_t from, int16_t to) {
    if (from == to) return;
    int16_t lo = std::min(from, to), hi = std::max(from, to);
    HDC dc = GetDC(hwnd);
    SetROP2(dc, R2_NOT);
    if (hi - lo == 1) {
        MoveTo(dc, lo, 1);
        LineTo(dc, lo, int16_t(ed.viewHeight - 2));
    } else {
        Rectangle(dc, lo, 1, hi, int16_t(ed.viewHeight - 2));
    }
    ReleaseDC(hwnd, dc);
}

void OnViewLeftDown(HWND hwnd, int16_t x) {
    ed.lastPointerX = x;
    if (!ed.haveSample) return;
    // A press left of the view can only arrive while the right button holds
    // the capture; it counts as a press on the first column, so that no end
    // of the block ever lies before viewStart.
    x = std::max(x, int16_t(0));
    ed.isSelecting = 1;
    if (x >= ed.dataEndX) {
        ed.selLeftX = ed.selRightX = ed.selDragX = ed.dataEndX;
        ed.selStart = ed.selEnd = ed.viewEnd;
    } else {
        ed.selLeftX = ed.selRightX = ed.selDragX = x;
        ed.selStart = ed.selEnd = FrameOfColumn(x);
    }
    ed.selAnchorX = x;
    ShowBeginEnd();
    SetCapture(hwnd);
}

void OnViewMouseMove(HWND hwnd, int16_t x) {
    ed.lastPointerX = x;
    if (ed.isSelecting) {
        x = Clamp(x, 0, int16_t(ed.viewWidth - 1));
        UpdateBlockFrom(x);
        int16_t reach = std::min(x, ed.dataEndX);
        InvertSpan(hwnd, ed.selDragX, reach);
        ed.selDragX = reach;
        ShowBeginEnd();
    }
    if (ed.isPlacingMarker) {
        int16_t c = Clamp(x, 0, ed.dataEndX);
        ed.markerX = c;
        MoveMarkerLine(hwnd, c);
    }
}

void OnViewLeftUp(HWND hwnd, int16_t x) {
    ed.lastPointerX = x;
    if (!ed.isSelecting) return;
    FinishSelection(hwnd, x);
}

void OnViewRightDown(HWND hwnd, int16_t x) {
    ed.lastPointerX = x;
    if (!ed.haveSample) return;
    ed.isPlacingMarker = 1;
    if (MarkerLineShown()) InvertColumn(hwnd, ed.markerX);
    int16_t c = Clamp(x, 0, ed.dataEndX);
    ed.markerDragX = ed.markerX = c;
    ed.markerFrame = FrameOfColumn(c);
    InvertColumn(hwnd, c);
    ShowPosition();
    SetCapture(hwnd);
}

void OnViewRightUp(HWND hwnd, int16_t x) {
    ed.lastPointerX = x;
    if (!ed.isPlacingMarker) return;
    FinishMarker(hwnd, x);
}

// The view lost the capture. When the view let go of it itself no drag is
// left; otherwise another window or a modal box took it, and the drags that
// remain end where the pointer was last seen, as their releases would.
void OnViewCaptureLost(HWND hwnd) {
    if (ed.isPlacingMarker) FinishMarker(hwnd, ed.lastPointerX);
    if (ed.isSelecting) FinishSelection(hwnd, ed.lastPointerX);
}

void EndDrags() {
    OnViewCaptureLost(ed.hSampleWnd);
}
