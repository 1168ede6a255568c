// SPDX-License-Identifier: MIT
// The first paint of the program's main window: the program shows its window
// and waits for it to be painted before slower start-up work, and the
// start-up benchmark measures to that moment. Names no Qt type.
#pragma once

#include <cstdint>

#include "platform/win/winapi.h"

// Paints what start-up drew and shows it: dispatches the WM_PAINT of every
// invalid window (and focus notices), then runs Qt's events until the
// top-level window `top` is exposed, painted after the last WM_PAINT and
// nothing in it is invalid. Stops early at any other queued message, which
// stays queued, and after `timeoutMs`. True when the window was painted.
bool PumpUntilFirstPaint(HWND top, int timeoutMs);

// Goes on handling Qt's events (the window's activation, a focus frame),
// focus notices and WM_PAINT until done() says so, another message is queued
// (it stays queued) or `timeoutMs` have passed, so that work finishing
// elsewhere does not hold up the rest of the first picture. True when done()
// said so.
bool PumpUntil(bool (*done)(), int timeoutMs);

// What the last PumpUntilFirstPaint saw (for benchmarks).
struct FirstPaint {
    int64_t nanos = -1;         // steady clock (CLOCK_MONOTONIC) when the paint was complete
    int width = 0, height = 0;  // the top-level window's size, in pixels
    int paintEvents = 0;        // Qt paint events handled in the whole window until then
    int windowPaints = 0;       // WM_PAINT messages dispatched until then
};
FirstPaint LastFirstPaint();
