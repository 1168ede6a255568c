// SPDX-License-Identifier: MIT
// The wait for the first completed paint of a top-level window.
#include "platform/win/first_paint.h"

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "platform/win/paint_counter.h"
#include "platform/win/win_core.h"

namespace {

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FirstPaint last;

bool IsFocusNotice(UINT message) {
    return message == WM_SETFOCUS || message == WM_KILLFOCUS;
}

// Dispatches queued focus notices and the WM_PAINT of invalid windows; false
// when another message waits (it stays queued).
bool DispatchPaints(int* windowPaints) {
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            if (!IsFocusNotice(msg.message)) return false;
        }
        // With nothing else queued, this gives an invalid window's WM_PAINT.
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) return true;
        if (msg.message != WM_PAINT && !IsFocusNotice(msg.message)) {
            // Posted by another thread in between: queued again, not lost.
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return false;
        }
        if (msg.message == WM_PAINT) ++*windowPaints;
        DispatchMessage(&msg);
    }
}

}  // namespace

bool PumpUntilFirstPaint(HWND top, int timeoutMs) {
    last = FirstPaint{};
    QWidget* widget = WidgetOf(top);
    if (!widget) return false;
    PaintCounter counter(widget);
    qApp->installEventFilter(&counter);
    const int64_t deadline = SteadyNanos() + int64_t(timeoutMs) * 1000000;
    bool painted = false;
    // The windows' own pictures are drawn before Qt's first paint, so that
    // one paint shows them all.
    bool open = DispatchPaints(&last.windowPaints);
    int paintsAtLastDraw = 0;
    while (open && SteadyNanos() < deadline) {
        const int drawsBefore = last.windowPaints;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        open = DispatchPaints(&last.windowPaints);
        if (last.windowPaints != drawsBefore) paintsAtLastDraw = counter.paints;
        const bool exposed = widget->windowHandle() && widget->windowHandle()->isExposed();
        if (open && exposed && counter.paints > paintsAtLastDraw && !FirstInvalidWindow(0)) {
            last.nanos = SteadyNanos();
            painted = true;
            break;
        }
        if (counter.paints == 0) usleep(100);
    }
    qApp->removeEventFilter(&counter);
    last.width = widget->width();
    last.height = widget->height();
    last.paintEvents = counter.paints;
    return painted;
}

bool PumpUntil(bool (*done)(), int timeoutMs) {
    const int64_t deadline = SteadyNanos() + int64_t(timeoutMs) * 1000000;
    int paints = 0;
    while (!done()) {
        if (SteadyNanos() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!DispatchPaints(&paints)) return done();
        if (!done()) usleep(200);
    }
    return true;
}

FirstPaint LastFirstPaint() {
    return last;
}
