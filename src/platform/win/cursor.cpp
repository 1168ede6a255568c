// SPDX-License-Identifier: MIT
// The cursor: the hourglass while a long operation runs, the arrow otherwise.
// A message box or dialog that opens meanwhile shows the arrow, as the
// platform's boxes do: the hourglass is taken off while a modal box or dialog
// runs and comes back when the last one closes, if the work still goes on.
#include <QApplication>
#include <QCursor>

#include "platform/win/win_internal.h"

namespace {
constexpr HCURSOR kArrow = 1;
constexpr HCURSOR kWait = 2;
HCURSOR current = kArrow;
bool overridden = false;  // Qt shows the hourglass over the application

// Shows the hourglass exactly while the editor is busy and no box is up.
void ShowCurrent() {
    const bool wanted = current == kWait && ModalDepth() == 0 && qApp;
    if (wanted && !overridden) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!wanted && overridden) QApplication::restoreOverrideCursor();
    overridden = wanted;
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
    if (instance) return 0;  // the editor's own resources hold no cursor
    if (id == IDC_ARROW) return kArrow;
    if (id == IDC_WAIT) return kWait;
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = current;
    if (cursor == kWait || cursor == kArrow) current = cursor;
    ShowCurrent();
    return previous;
}

void ModalCursorChanged() {
    ShowCurrent();
}

bool IsWaitCursorShown() {
    return current == kWait;
}
