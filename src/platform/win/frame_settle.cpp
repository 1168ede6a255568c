// SPDX-License-Identifier: MIT
// Hiding a window on Wayland without racing its last frame. Qt 6.4's Wayland
// client destroys a window's frame callback on hide (on the user-interface
// thread) and when the compositor reports the frame done (on its own event
// thread), without one lock around both: a box answered just as its frame
// is reported done has the callback destroyed twice, and libwayland aborts
// the program ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed"), in
// make test once in every few runs of the box tests on weston. Before a box
// or dialog is hidden, an update is asked of its window: Qt delivers it only
// once no frame callback is outstanding, so the hide then has none to race.
// Twice, since the update itself may draw what was still pending and so ask
// for one more frame.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QObject>
#include <QTimer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include "platform/win/win_internal.h"

namespace {

bool FrameCallbacksRace() {
    static const bool race = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
                             QLibraryInfo::version() < QVersionNumber(6, 5);
    return race;
}

class UpdateWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) delivered = true;
        return false;
    }
    bool delivered = false;
};

}  // namespace

void SettleFramesBeforeHide(QWidget* top) {
    if (!top || !FrameCallbacksRace() || !top->isVisible()) return;
    QWindow* window = top->windowHandle();
    if (!window || !window->isExposed()) return;
    UpdateWatch watch;
    window->installEventFilter(&watch);
    // A compositor that shows the window draws it within a frame or two; one
    // that does not (the window covered) sends no frame event to race with.
    // The deadline's timer also wakes the wait below.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(250);
    for (int round = 0; round < 2; ++round) {
        watch.delivered = false;
        window->requestUpdate();
        while (!watch.delivered && deadline.isActive())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
    }
    window->removeEventFilter(&watch);
}
