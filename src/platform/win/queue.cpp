// SPDX-License-Identifier: MIT
// The message queue: PostMessage from any thread, GetMessage and PeekMessage
// on the user-interface thread, modal loops that keep the queue dispatched,
// and timers that post WM_TIMER.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QObject>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/win/win_core.h"
#include "platform/win/windowing.h"

namespace {

std::mutex queueLock;
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
int modalDepth = 0;
bool testMode = false;

constexpr QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 1);
// Qt hands a posted event to the user-interface thread under locks that
// ThreadSanitizer does not see; this count shows it the hand-over, so that
// reading an event made on another thread is not taken for a race.
std::atomic<unsigned> wakesPosted{0};

// Lives on the user-interface thread; a posted message wakes it, and inside a
// modal loop it dispatches what is queued.
class Pump : public QObject {
  public:
    bool event(QEvent* e) override {
        wakesPosted.load(std::memory_order_acquire);
        if (e->type() == kWakeEvent) {
            if (modalDepth > 0) DispatchQueued();
            return true;
        }
        return QObject::event(e);
    }
};
Pump* pump = nullptr;

struct Timer {
    QTimer* qt = nullptr;  // null in test mode: ticks come from TickTimers
    UINT elapse = 0;
};
std::map<std::pair<HWND, UINT>, Timer> timers;

void Wake() {
    if (!pump) return;
    QEvent* e = new QEvent(kWakeEvent);
    wakesPosted.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(pump, e);
}

bool TimerPending(HWND hwnd, UINT id) {
    for (const MSG& m : queue)
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id) return true;
    return false;
}

void PostTimer(HWND hwnd, UINT id) {
    {
        std::lock_guard<std::mutex> g(queueLock);
        // Like the platform, at most one tick of a timer waits in the queue.
        if (TimerPending(hwnd, id)) return;
        queue.push_back(MSG{hwnd, WM_TIMER, WPARAM(id), 0});
    }
    Wake();
}

// A window that was invalidated and not painted yet gets WM_PAINT when the
// queue is empty, as on the platform.
bool TakePaint(MSG* msg, HWND filter) {
    HWND h = FirstInvalidWindow(filter);
    if (!h) return false;
    *msg = MSG{h, WM_PAINT, 0, 0};
    return true;
}

// An icon of the style that is drawn from its image files only when it is
// first shown. Building a standard icon reads image files through Qt's image
// plug-ins, which the menu bar's constructor would otherwise load at
// start-up for a button that shows only when the menus overflow.
class DeferredIconEngine : public QIconEngine {
  public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return Real().isNull(); }
    QIconEngine* clone() const override { return new DeferredIconEngine(style_, which_); }

  private:
    const QIcon& Real() {
        if (!loaded_) {
            loaded_ = true;
            real_ = style_->standardIcon(which_);
        }
        return real_;
    }
    const QStyle* style_;
    QStyle::StandardPixmap which_;
    bool loaded_ = false;
    QIcon real_;
};

// The platform's look (Fusion) with its standard icons deferred.
class PlatformStyle : public QProxyStyle {
  public:
    PlatformStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    // Fusion's standard icons depend on neither the option nor the widget
    // beyond the layout direction, which is left to right here.
    QIcon standardIcon(StandardPixmap which, const QStyleOption*, const QWidget*) const override {
        return QIcon(new DeferredIconEngine(baseStyle(), which));
    }
};

}  // namespace

void InitWindowing(int* argc, char** argv) {
    if (!QApplication::instance()) {
        StartFontWarmup();
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
        static int fallbackArgc = 1;
        static std::string name = RegisteredModule().desktopFileName.empty()
                                      ? std::string("program")
                                      : RegisteredModule().desktopFileName;
        static char* fallbackArgv[] = {name.data(), nullptr};
        if (!argc) {
            argc = &fallbackArgc;
            argv = fallbackArgv;
        }
        StartQtApplication(argc, argv);
        QApplication::setStyle(new PlatformStyle);
        const MODULE& module = RegisteredModule();
        if (!module.applicationName.empty())
            QApplication::setApplicationName(QString::fromStdString(module.applicationName));
        // Lets Wayland shells match the window to its desktop entry and icon.
        if (!module.desktopFileName.empty())
            QGuiApplication::setDesktopFileName(QString::fromStdString(module.desktopFileName));
        QApplication::setFont(DialogFont());
        WaitForFontWarmup();
        InstallAccessibleRoles();
    }
    if (!pump) pump = new Pump;
}

void SetTestMode(bool on) {
    testMode = on;
}
bool IsTestMode() {
    return testMode;
}

void ProcessPlatformEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> g(queueLock);
        queue.push_back(MSG{hwnd, message, wParam, lParam});
    }
    Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> g(queueLock);
    quitPosted = true;
    quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    {
        std::lock_guard<std::mutex> g(queueLock);
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (hwnd && it->hwnd != hwnd) continue;
            if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax)) continue;
            *msg = *it;
            if (removeFlags & PM_REMOVE) queue.erase(it);
            return TRUE;
        }
        if (quitPosted && !hwnd) {
            *msg = MSG{0, WM_QUIT, WPARAM(quitCode), 0};
            if (removeFlags & PM_REMOVE) quitPosted = false;
            return TRUE;
        }
    }
    if ((removeFlags & PM_REMOVE) && TakePaint(msg, hwnd)) return TRUE;
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg->message == WM_PAINT) {
        Window* w = Win(msg->hwnd);
        if (w && !w->invalid) return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int ModalDepth() {
    return modalDepth;
}

void EnterModal() {
    // A drag cannot go on under a modal box: its window loses the capture.
    ReleaseCapture();
    ++modalDepth;
    ModalCursorChanged();
    // Whatever was queued before the box opened is handled inside it.
    Wake();
}

void LeaveModal() {
    --modalDepth;
    ModalCursorChanged();
}

void DispatchQueued() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the outer loop.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, void*) {
    if (!Win(hwnd)) return 0;
    auto key = std::make_pair(hwnd, id);
    KillTimer(hwnd, id);
    Timer t;
    t.elapse = elapse;
    if (!testMode) {
        t.qt = new QTimer;
        t.qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(t.qt, &QTimer::timeout, [hwnd, id] { PostTimer(hwnd, id); });
        t.qt->start(elapse);
    }
    timers[key] = t;
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto it = timers.find(std::make_pair(hwnd, id));
    if (it == timers.end()) return FALSE;
    delete it->second.qt;
    timers.erase(it);
    std::lock_guard<std::mutex> g(queueLock);
    for (auto m = queue.begin(); m != queue.end();) {
        if (m->message == WM_TIMER && m->hwnd == hwnd && m->wParam == id)
            m = queue.erase(m);
        else
            ++m;
    }
    return TRUE;
}

void TickTimers() {
    for (auto& [key, t] : timers) PostTimer(key.first, key.second);
}

bool TimerRunning(HWND hwnd, UINT id) {
    return timers.count(std::make_pair(hwnd, id)) != 0;
}

// Forgets queued messages and timers of a window that is being destroyed.
void ForgetQueued(HWND hwnd) {
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == hwnd) {
            delete it->second.qt;
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    std::lock_guard<std::mutex> g(queueLock);
    for (auto m = queue.begin(); m != queue.end();) {
        if (m->hwnd == hwnd)
            m = queue.erase(m);
        else
            ++m;
    }
}

void ClearQueue() {
    for (auto& [key, t] : timers) delete t.qt;
    timers.clear();
    std::lock_guard<std::mutex> g(queueLock);
    queue.clear();
    quitPosted = false;
}
