// SPDX-License-Identifier: MIT
// The waveform view window: its class, its window procedure and its paint.
// Every paint recomputes the zoom geometry from the editor state and reads
// one sample value per column and channel, so its cost does not depend on
// the length of the sample.
#include <algorithm>

#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "view/view.h"
#include "view/view_internal.h"

namespace {
// The class's cursor is number 1000 of no module: no predefined cursor has
// that number and the editor's resources hold none, so the class ends up
// without a cursor of its own.
constexpr int kViewCursorId = 1000;
}  // namespace

LRESULT SAMPLE_WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    int16_t x = int16_t(LOWORD(DWORD(lParam)));
    switch (message) {
        case WM_CREATE: {
            RECT rc;
            GetClientRect(hwnd, &rc);
            ed.viewHeight = int16_t(rc.bottom - rc.top + 1);
            ed.viewWidth = int16_t(rc.right - rc.left + 1);
            ed.hSampleWnd = hwnd;
            return 0;
        }
        case WM_PAINT: PaintView(hwnd); return 0;
        case WM_MOUSEMOVE: OnViewMouseMove(hwnd, x); return 0;
        case WM_LBUTTONDOWN: OnViewLeftDown(hwnd, x); return 0;
        case WM_LBUTTONUP: OnViewLeftUp(hwnd, x); return 0;
        case WM_RBUTTONDOWN: OnViewRightDown(hwnd, x); return 0;
        case WM_RBUTTONUP: OnViewRightUp(hwnd, x); return 0;
        case WM_CAPTURECHANGED: OnViewCaptureLost(hwnd); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

BOOL RegisterSampleClass(HINSTANCE instance) {
    WNDCLASS wc;
    wc.style = 0;
    wc.lpfnWndProc = SAMPLE_WINPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, kViewCursorId);
    wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    wc.menuName = 0;
    wc.lpszClassName = "SampleClass";
    return RegisterClass(&wc);
}

namespace {

// Column of the selection band for one end of the selection: its own column
// inside the shown range, else clamped to the left edge or to viewEnd's column.
int16_t BandColumn(uint32_t frame) {
    if (ed.viewStart <= frame && frame <= ed.viewEnd)
        return int16_t((frame - ed.viewStart) / ed.framesPerPixel);
    if (frame < ed.viewStart) return 0;
    return int16_t((ed.viewEnd - ed.viewStart) / ed.framesPerPixel);
}

void DrawSelectionBand(HDC dc) {
    SelectObject(dc, ed.brushSelection);
    SetROP2(dc, R2_COPYPEN);
    ed.selLeftX = BandColumn(ed.selStart);
    ed.selRightX = BandColumn(ed.selEnd);
    Rectangle(dc, int16_t(ed.selLeftX - 1), 0, int16_t(ed.selRightX + 1), int16_t(ed.viewHeight - 1));
}

// The value the view shows for sample (frame, channel), on the 16-bit scale
// of GetSample: the value itself for 8- and 16-bit data, the top 16 bits of
// a wider one, so that 24- and 32-bit data draw their own channels and not
// words read across them.
uint16_t ShownValue(uint32_t frame, uint16_t ch) {
    if (ed.bitsPerSample == 8 || ed.bitsPerSample == 16) return GetSample(frame, ch);
    const unsigned width = SampleWidth(ed.bitsPerSample);
    return uint16_t(GetValue(frame, ch) >> (ValueBits(width) - 16));
}

void DrawLane(HDC dc, uint16_t ch, uint16_t halfLane) {
    const int16_t y0 = int16_t((2 * ch + 1) * halfLane);
    const int32_t center = ed.centerValue;
    SelectObject(dc, ed.penWave);
    MoveTo(dc, 0, y0);
    for (int16_t x = 0; x < ed.viewWidth; ++x) {
        int32_t a = 0;
        if (x < ed.dataEndX) {
            uint32_t frame = FrameOfColumn(x);
            // The view never reaches past the data; the test only guards a
            // broken state against reading outside the block.
            if (frame < ed.frameCount)
                a = int32_t(halfLane) * (int32_t(ShownValue(frame, ch)) - center) / center;
        }
        const int16_t y = int16_t(y0 + a);
        switch (ed.drawMode) {
            case ConnectedLines: LineTo(dc, x, y); break;
            case VerticalLines:
                MoveTo(dc, x, y0);
                LineTo(dc, x, y);
                break;
            case MirroredLines:
                MoveTo(dc, x, int16_t(y0 - a));
                LineTo(dc, x, y);
                break;
            case Dots: SetPixel(dc, x, y, RGB(0, 255, 0)); break;
        }
    }
    SelectObject(dc, ed.penCenterLine);
    MoveTo(dc, 0, y0);
    LineTo(dc, ed.viewWidth, y0);
}

}  // namespace

void PaintView(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!ed.haveSample || ed.isRecording || ed.viewWidth <= 0 || ed.channels == 0 || ed.centerValue == 0) {
        SelectObject(dc, ed.brushEmpty);
        Rectangle(dc, 0, 0, int16_t(ed.viewWidth - 1), int16_t(ed.viewHeight - 1));
        // While recording, the cursor line of the last tick is drawn again:
        // the next tick inverts that column to take the line away.
        if (ed.isRecording) InvertPlayCursor(dc, ed.lastPlayFrame, ed.cursorX);
        EndPaint(hwnd, &ps);
        return;
    }
    SyncViewScroll();
    const uint32_t span = ed.viewEnd - ed.viewStart + 1;
    ed.framesPerPixel = span / uint32_t(ed.viewWidth) + 1;
    if (ed.haveSelection) DrawSelectionBand(dc);
    const uint16_t halfLane = uint16_t(ed.viewHeight / (2 * ed.channels));
    ed.dataEndX = int16_t(span / ed.framesPerPixel);
    // With fewer than two rows of the view per channel every lane is the
    // flat line along the top row, drawn over the one before it: drawing it
    // once paints the same picture, where thousands of channels would
    // otherwise hold the window for seconds per paint.
    const uint16_t lanes = halfLane ? ed.channels : uint16_t(1);
    for (uint16_t ch = 0; ch < lanes; ++ch) DrawLane(dc, ch, halfLane);

    SelectObject(dc, ed.penEndLine);
    MoveTo(dc, ed.dataEndX, 1);
    LineTo(dc, ed.dataEndX, int16_t(ed.viewHeight + 1));

    if (MarkerLineShown()) {
        ed.markerX = int16_t((ed.markerFrame - ed.viewStart) / ed.framesPerPixel);
        SelectObject(dc, ed.penCursor);
        MoveTo(dc, ed.markerX, 1);
        LineTo(dc, ed.markerX, int16_t(ed.viewHeight + 1));
    }

    if (ed.isPlaying) InvertPlayCursor(dc, ed.playFrame, ed.newCursorX);
    EndPaint(hwnd, &ps);
}

void InvertPlayCursor(HDC dc, uint32_t frame, int16_t x) {
    if (frame < ed.viewStart || frame > ed.viewEnd) return;
    const int rop = SetROP2(dc, R2_NOT);
    HGDIOBJ old = SelectObject(dc, ed.penCursor);
    MoveTo(dc, x, 1);
    LineTo(dc, x, int16_t(ed.viewHeight - 1));
    SelectObject(dc, old);
    SetROP2(dc, rop);
}
