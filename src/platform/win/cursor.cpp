// SPDX-License-Identifier: MIT
// The cursor: the hourglass while a long operation runs, the arrow otherwise.
#include <QApplication>
#include <QCursor>

#include "platform/win/win_internal.h"

namespace {
constexpr HCURSOR kArrow = 1;
constexpr HCURSOR kWait = 2;
HCURSOR current = kArrow;
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
    if (instance) return 0;  // the editor's own resources hold no cursor
    if (id == IDC_ARROW) return kArrow;
    if (id == IDC_WAIT) return kWait;
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = current;
    if (cursor == kWait && current != kWait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        current = kWait;
    } else if (cursor == kArrow && current == kWait) {
        QApplication::restoreOverrideCursor();
        current = kArrow;
    }
    return previous;
}

bool IsWaitCursorShown() {
    return current == kWait;
}
