// SPDX-License-Identifier: MIT
// Windows: the handle table, classes, creation and destruction, window
// procedures, geometry, focus, the mouse capture and painting into the
// backing image of a custom-class window.
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <map>
#include <unordered_map>

#include "platform/win/win_core.h"

// Keeps the layer's windows in a handle table and backs each with a Qt widget, so that code
// written for handles and messages runs on Qt. CreateWindow looks up a registered class, enters a
// Window in the table, builds the widget and sends WM_CREATE; nearly every other call starts by
// turning its handle back into that entry through Win. Qt events travel the other way: the widgets
// post messages, and SendMessage hands a message to the dialog, default or class procedure.
// Painting is two-step: a procedure draws into the window's QImage between BeginPaint and
// EndPaint, and Qt later copies that image to the screen.
HMENU CreateMenuBar(int menuId, HWND owner, QWidget* frame);
void DestroyMenuBar(HMENU menu);
LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int MenuBarHeight();

namespace {

// Pointers from Win stay good while other windows are added, since an unordered_map does not move
// its elements, but die when their own entry is erased. Iterators are weaker: an insertion may
// invalidate them, so no loop over this table may run window procedures.
std::unordered_map<HWND, Window> windows;
std::map<std::string, WindowClass> classes;
HWND nextHandle = 1;
// The window that receives mouse input wherever the pointer is, or 0. DestroyWindow clears it, so
// it does not go on naming a window that is gone.
HWND capture = 0;

// The caption that the window manager draws is outside the Qt window; the
// platform counts it in the window rectangle, so the layer reports a fixed
// caption height and takes it off again when it sizes a top-level window.
constexpr int kCaptionHeight = 20;

const char* kHandleProperty = "platformHwnd";

// Stores the handle on the widget as a dynamic property, which is what HandleOf reads to get from
// Qt's side back to the table.
void Tag(QWidget* widget, HWND hwnd) {
    widget->setProperty(kHandleProperty, int(hwnd));
}

// The widget that children are placed in and client coordinates refer to: the area below the menu
// bar for a framed window, the widget itself for one without a separate client.
QWidget* ClientOf(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return nullptr;
    return w->client ? w->client : w->widget.data();
}

// A top-level window: the menu bar on top and the client area below it.
class FrameWidget : public QWidget {
  public:
    explicit FrameWidget(HWND hwnd) : hwnd_(hwnd) {
        client_ = new QWidget(this);
        Tag(this, hwnd);
        Tag(client_, hwnd);
    }
    QWidget* client() const { return client_; }
    // Lays out at once because gaining a bar does not resize the frame, so no resizeEvent would
    // come to push the client area down.
    void setMenuBar(QMenuBar* bar) {
        bar_ = bar;
        layoutChildren();
    }
    int menuHeight() const { return bar_ ? MenuBarHeight() : 0; }

  protected:
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }
    void closeEvent(QCloseEvent* e) override {
        // The close box is the system menu's Close: the window procedure
        // decides, so Qt must not close the window itself.
        e->ignore();
        PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    // Qt reports activation and deactivation with the same event; the isActiveWindow test lets
    // just the gain through as WM_SETFOCUS.
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) PostMessage(hwnd_, WM_SETFOCUS, 0, 0);
        QWidget::changeEvent(e);
    }

  private:
    // Keeps the client area exactly below the bar: in a frame 300 high with a 22 pixel bar, the
    // client starts at y 22 and is 278 high. Without a bar it fills the frame.
    void layoutChildren() {
        int mh = menuHeight();
        if (bar_) bar_->setGeometry(0, 0, width(), mh);
        client_->setGeometry(0, mh, width(), height() - mh);
    }
    HWND hwnd_;
    QWidget* client_;
    QMenuBar* bar_ = nullptr;
};

// A child window of a custom class: it shows its backing image and turns
// mouse input into the platform's messages.
class ImageWidget : public QWidget {
  public:
    explicit ImageWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        Tag(this, hwnd);
        // Without tracking, Qt reports moves only while a button is held, and WM_MOUSEMOVE would
        // be missing for plain hovering.
        setMouseTracking(true);
        // Tells Qt not to clear the widget before paintEvent, since the image covers it; this
        // avoids flicker on repaints.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        Window* w = Win(hwnd_);
        if (!w) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, w->image.width(), w->image.height()), w->image);
    }
    // Qt's default double-click handler calls this one, so the second press of a double click
    // arrives as another ordinary button-down message.
    void mousePressEvent(QMouseEvent* e) override {
        post(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        post(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP);
    }
    void mouseMoveEvent(QMouseEvent* e) override { post(e, WM_MOUSEMOVE); }

  private:
    // Posts a mouse event to the window with the capture, or to this one when there is none. The
    // message waits in the queue, so the window procedure does not run inside Qt's event handler.
    void post(QMouseEvent* e, UINT message) {
        // Press and release handlers treat whatever is not the right button as the left one, so
        // other buttons must be dropped here or they would count as left clicks.
        if (message != WM_MOUSEMOVE && e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
            return;
        QPoint pos = e->position().toPoint();
        HWND target = capture ? capture : hwnd_;
        // Qt's position is relative to this widget; a capturing window expects its own client
        // coordinates, so the point goes through screen coordinates.
        if (target != hwnd_) pos = ClientOf(target)->mapFromGlobal(e->globalPosition().toPoint());
        WORD keys = 0;
        // The buttons held after the event: a press includes the button just pressed, a release no
        // longer includes the one let go.
        if (e->buttons() & Qt::LeftButton) keys |= 0x0001;
        if (e->buttons() & Qt::RightButton) keys |= 0x0002;
        if (e->modifiers() & Qt::ShiftModifier) keys |= 0x0004;
        if (e->modifiers() & Qt::ControlModifier) keys |= 0x0008;
        // Each coordinate is packed as a signed 16-bit half, so positions left of or above the
        // window survive: x = -5 travels as 0xFFFB, and the receiver must read it back as signed.
        PostMessage(target, message, keys, MAKELONG(WORD(int16_t(pos.x())), WORD(int16_t(pos.y()))));
    }
    HWND hwnd_;
};

}  // namespace

// Moves a wanted position as little as needed to keep the window inside the screen's available
// area. The screen is the one containing the point, else the window's own, else the primary; with
// no screen at all the point comes back unchanged.
QPoint KeepTitleBarOnScreen(const QWidget* window, QPoint at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return at;
    const QRect area = screen->availableGeometry();
    // The desktop's frame around the window once it is shown; before, only
    // the window itself is known.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const int width = window->width() + frame.width() - inner.width();
    const int height = window->height() + frame.height() - inner.height();
    // Inside [low, high] where the window fits; at `low` where it does not.
    auto fit = [](int pos, int size, int low, int high) {
        // With an area of 0 to 1023, a window 300 wide wanted at 900 goes to 724. One 1200 wide
        // gives 1024 - 1200 = -176, which the outer max raises to 0, so the left or top edge wins
        // when the window is too big.
        return std::max(low, std::min(pos, high + 1 - size));
    };
    QPoint to(fit(at.x(), width, area.left(), area.right()), fit(at.y(), height, area.top(), area.bottom()));
    return to;
}

// Null for handle 0 and for a handle whose window is gone, so callers can pass stale handles and
// just test the result.
Window* Win(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

// Copies the entry into the table under the next free number and returns it, or 0 when no free
// number turns up in 65535 tries.
HWND NewWindow(const Window& w) {
    // Handles are not reused soon after a window is destroyed, so a stale
    // handle names nothing instead of a new window.
    for (int tries = 0; tries < 65535; ++tries) {
        HWND h = nextHandle++;
        // 0 means "no window", so the counter skips it when it wraps.
        if (nextHandle == 0) nextHandle = 1;
        if (h && !windows.count(h)) {
            windows[h] = w;
            windows[h].used = true;
            return h;
        }
    }
    return 0;
}

void ForgetWindow(HWND hwnd) {
    windows.erase(hwnd);
}

// The table has no order, so if two children share an id, which one is found is unspecified.
HWND FindChild(HWND parent, int id) {
    for (auto& [h, w] : windows)
        if (w.parent == parent && w.id == id) return h;
    return 0;
}

QWidget* WidgetOf(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? w->widget.data() : nullptr;
}

// Climbs from the widget to the nearest ancestor tagged with a live handle. An inner part of a
// composite control thus yields the control's handle, and a tag left from a destroyed window is
// passed over.
HWND HandleOf(const QWidget* widget) {
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        QVariant v = p->property(kHandleProperty);
        if (v.isValid()) {
            HWND h = HWND(v.toInt());
            if (Win(h)) return h;
        }
    }
    return 0;
}

// Null for windows without an image, such as framed top-level ones. The painting calls use the
// same null-image test to tell what can be drawn on.
QImage* BackingImage(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || w->image.isNull()) return nullptr;
    return &w->image;
}

void ShowBackingImage(HWND hwnd) {
    if (QWidget* widget = WidgetOf(hwnd)) widget->update();
}

QWidget* CreateImageWidget(HWND hwnd, QWidget* parent) {
    return new ImageWidget(hwnd, parent);
}

// Fails on an empty or already registered name. The description is copied, so the caller's
// structure need not outlive the call; the entry lasts until ResetWindowing.
BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || wc->lpszClassName.empty() || classes.count(wc->lpszClassName)) return FALSE;
    classes[wc->lpszClassName] = WindowClass{*wc};
    return TRUE;
}

// Returns 0 for an unregistered class, for a child without a live parent, when no handle is free,
// or when WM_CREATE answers -1. A child's x and y are relative to the parent's client area; a
// top-level position is a screen position.
HWND CreateWindow(const std::string& className, const std::string& title, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE) {
    auto cls = classes.find(className);
    if (cls == classes.end()) return 0;
    const WNDCLASS& wc = cls->second.wc;
    bool child = (style & WS_CHILD) != 0;
    if (child && !Win(parent)) return 0;

    Window w;
    w.kind = WindowKind::Custom;
    w.className = className;
    w.proc = wc.lpfnWndProc;
    w.parent = parent;
    w.style = style;
    w.background = wc.hbrBackground;
    // For a child the menu argument carries its control id, the number GetDlgItem searches for.
    if (child) w.id = menu;
    HWND hwnd = NewWindow(w);
    if (!hwnd) return 0;
    Window* win = Win(hwnd);

    if (child) {
        // The table entry must exist before the widget, because the widget is tagged with the
        // handle and looks its window up when it paints.
        QWidget* widget = CreateImageWidget(hwnd, ClientOf(parent));
        int cw = width < 0 ? 0 : width, ch = height < 0 ? 0 : height;
        widget->setGeometry(x, y, cw, ch);
        win->widget = widget;
        // At least 1 by 1 even for a zero-sized child: a null image would mark the window as one
        // that cannot be painted.
        win->image = QImage(std::max(cw, 1), std::max(ch, 1), QImage::Format_RGB32);
        RECT all{0, 0, int16_t(cw), int16_t(ch)};
        GdiFillRect(&win->image, all, win->background);
        // Starts out invalid so that a first WM_PAINT becomes due; FirstInvalidWindow holds it
        // back until the widget is visible.
        win->invalid = true;
        win->erase = true;
        if (style & WS_VISIBLE) widget->show();
    } else {
        auto* frame = new FrameWidget(hwnd);
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
        if (style & WS_CAPTION) flags |= Qt::WindowTitleHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
        frame->setWindowFlags(flags);
        frame->setWindowTitle(QString::fromStdString(title));
        win->widget = frame;
        win->client = frame->client();
        NameClientArea(win->client);
        // A menu passed by the caller takes precedence over the one named by the class.
        int menuId = menu ? menu : wc.menuName;
        if (menuId) {
            win->menu = CreateMenuBar(menuId, hwnd, frame);
            // The bar is looked up among the frame's direct children; if none is found, the client
            // area keeps the full height.
            frame->setMenuBar(frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly));
        }
        if (wc.hIcon) {
            extern QIcon IconOf(HICON icon);
            frame->setWindowIcon(IconOf(wc.hIcon));
        }
        int cw = width > 0 ? width : 1;
        // The given height includes the caption, which Qt does not count: 320 gives a widget 300
        // high. Heights of 20 or less end up as 1.
        int ch = height > kCaptionHeight ? height - kCaptionHeight : 1;
        if (!(style & WS_THICKFRAME))
            frame->setFixedSize(cw, ch);
        else
            frame->resize(cw, ch);
        if (x != CW_USEDEFAULT) frame->move(KeepTitleBarOnScreen(frame, QPoint(x, y)));
    }

    // Sent last, when widget, client area and image are all in place, so the procedure can already
    // create children and draw.
    if (w.proc && SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    return hwnd;
}

BOOL IsWindow(HWND hwnd) {
    return Win(hwnd) ? TRUE : FALSE;
}

// Sends WM_DESTROY to the window before its children go, so its procedure can still reach them.
// Any window whose parent field names this one is destroyed along, not just WS_CHILD ones.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Collected first because each recursive call erases from the table, which would break the
    // loop's iterator.
    std::vector<HWND> children;
    for (auto& [h, c] : windows)
        if (c.parent == hwnd) children.push_back(h);
    for (HWND c : children) DestroyWindow(c);
    // The procedures run above may have destroyed this very window, so the old pointer cannot be
    // trusted and is looked up again.
    w = Win(hwnd);
    if (!w) return TRUE;
    if (capture == hwnd) capture = 0;
    if (w->menu) DestroyMenuBar(w->menu);
    ForgetQueued(hwnd);
    // Copied out because ForgetWindow erases the entry that holds it; the QPointer turns null if
    // the widget dies first.
    QPointer<QWidget> widget = w->widget;
    ForgetWindow(hwnd);
    if (widget) {
        widget->hide();
        // Deletion waits for the event loop, since this call may come from one of the widget's own
        // event handlers.
        widget->deleteLater();
    }
    return TRUE;
}

// Destroys the windows without a live parent, which takes their descendants along, and only then
// clears the tables, so that procedures still see a working layer during WM_DESTROY.
void ResetWindowing() {
    std::vector<HWND> all;
    for (auto& [h, w] : windows)
        if (!Win(w.parent)) all.push_back(h);
    for (HWND h : all) DestroyWindow(h);
    windows.clear();
    classes.clear();
    capture = 0;
    ClearQueue();
    ForgetDrops();
    ClearTestAnswers();
    // Carries out the deleteLater calls now, so that no old widget lives on into the next start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Calls the procedure directly and returns its result; a dead handle gives 0. Dialogs share one
// procedure, and controls or windows without a procedure get the default handling.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (w->kind == WindowKind::Dialog) return DialogClassProc(hwnd, message, wParam, lParam);
    if (w->kind == WindowKind::Control || !w->proc) return DefWindowProc(hwnd, message, wParam, lParam);
    return w->proc(hwnd, message, wParam, lParam);
}

// Completes the close chain: the close box posts WM_SYSCOMMAND, this turns it into WM_CLOSE, and
// an unhandled WM_CLOSE destroys the window. A procedure can stop the chain by handling either
// message itself.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSCOMMAND:
            // The platform uses the low four bits of the command internally, so they are masked
            // off: 0xF063 still counts as SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        // Painting nothing still has to go through BeginPaint, which clears the invalid flag;
        // otherwise the window would stay due for painting for good.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default: return 0;
    }
}

// Returns whether the window was visible before the call, not whether it succeeded.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return FALSE;
    BOOL wasVisible = widget->isVisible();
    switch (cmdShow) {
        case SW_HIDE: widget->hide(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE: widget->showMinimized(); break;
        case SW_RESTORE: widget->showNormal(); break;
        default:
            if (widget->isWindow() && widget->isMinimized())
                widget->showNormal();
            else
                widget->show();
            // The desktop's frame is known once the window shows: a window
            // the program placed keeps its title bar on the screen with it.
            if (widget->isWindow() && widget->testAttribute(Qt::WA_Moved))
                widget->move(KeepTitleBarOnScreen(widget, widget->pos()));
            // Showing a top-level window activates it, as on the platform, so
            // that its focused control has the keyboard (and shows the cue)
            // also where no window manager hands out the focus.
            if (widget->isWindow()) widget->activateWindow();
            break;
    }
    if (Window* w = Win(hwnd); w && !w->image.isNull() && widget->isVisible()) {
        w->invalid = true;
        w->erase = true;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    QWidget* widget = WidgetOf(hwnd);
    return widget && widget->isVisible();
}

BOOL IsIconic(HWND hwnd) {
    QWidget* widget = WidgetOf(hwnd);
    return widget && widget->isWindow() && widget->isMinimized();
}

void GetClientRect(HWND hwnd, RECT* rect) {
    *rect = RECT{0, 0, 0, 0};
    QWidget* client = ClientOf(hwnd);
    if (!client) return;
    rect->right = int16_t(client->width());
    rect->bottom = int16_t(client->height());
}

// Screen coordinates in both cases. The caption height added for a top-level window mirrors what
// SetWindowPos takes off: set to 320 high, the widget is 300 and the rectangle reports 320 again.
void GetWindowRect(HWND hwnd, RECT* rect) {
    *rect = RECT{0, 0, 0, 0};
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    if (widget->isWindow()) {
        rect->left = int16_t(widget->x());
        rect->top = int16_t(widget->y());
        rect->right = int16_t(widget->x() + widget->width());
        rect->bottom = int16_t(widget->y() + widget->height() + kCaptionHeight);
    } else {
        QPoint g = widget->mapToGlobal(QPoint(0, 0));
        rect->left = int16_t(g.x());
        rect->top = int16_t(g.y());
        rect->right = int16_t(g.x() + widget->width());
        rect->bottom = int16_t(g.y() + widget->height());
    }
}

// Sizes first and moves second, because KeepTitleBarOnScreen works from the widget's current size.
// The window to insert after is ignored, so stacking order does not change.
BOOL SetWindowPos(HWND hwnd, HWND, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return FALSE;
    Window* w = Win(hwnd);
    if (!(flags & SWP_NOSIZE)) {
        if (widget->isWindow()) {
            int h = std::max(1, cy - kCaptionHeight);
            // A window without a sizing border was given a fixed size, which a plain resize could
            // not change; the fixed size itself has to be replaced.
            if (!(w->style & WS_THICKFRAME))
                widget->setFixedSize(std::max<int>(1, cx), h);
            else
                widget->resize(std::max<int>(1, cx), h);
        } else {
            widget->resize(std::max<int>(0, cx), std::max<int>(0, cy));
        }
    }
    if (!(flags & SWP_NOMOVE))
        widget->move(widget->isWindow() ? KeepTitleBarOnScreen(widget, QPoint(x, y)) : QPoint(x, y));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL) {
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER);
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
        case SM_CXSCREEN: return screen ? screen->geometry().width() : 1024;
        case SM_CYSCREEN: return screen ? screen->geometry().height() : 768;
        case SM_CYCAPTION: return kCaptionHeight;
        case SM_CYMENU: return MenuBarHeight();
        default: return 0;
    }
}

HWND GetParent(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? w->parent : 0;
}

// The dialog is checked first because top-level windows may have parent 0, and a search under
// handle 0 could return one of those.
HWND GetDlgItem(HWND dialog, int id) {
    return Win(dialog) ? FindChild(dialog, id) : 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (index == GWW_ID) return WORD(w->id);
    if (index == GWW_HINSTANCE) return 1;
    return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = Win(hwnd);
    if (!w || index != DWL_MSGRESULT) return 0;
    LONG old = w->msgResult;
    w->msgResult = value;
    return old;
}

HWND GetFocus() {
    return HandleOf(QApplication::focusWidget());
}

// Returns the previous focus even when the handle is dead and nothing changes. A dialog passes the
// focus on to the control that last had it, or to its first suitable one.
HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    Window* w = Win(hwnd);
    if (!w || !w->widget) return previous;
    if (w->kind == WindowKind::Dialog) {
        HWND target = Win(w->lastFocus) ? w->lastFocus : 0;
        QWidget* widget = target ? WidgetOf(target) : nullptr;
        if (!widget) {
            // The first control that takes the focus.
            QWidget* first = w->widget->nextInFocusChain();
            // The focus chain is a ring, so coming back to the dialog itself means that no enabled
            // control accepts Tab, and the focus stays put.
            while (first && first != w->widget &&
                   !(first->focusPolicy() & Qt::TabFocus && first->isEnabled()))
                first = first->nextInFocusChain();
            widget = first != w->widget ? first : nullptr;
        }
        if (widget) widget->setFocus(Qt::OtherFocusReason);
    } else {
        if (w->widget->isWindow()) w->widget->activateWindow();
        w->widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Win(hwnd);
    if (!w || !w->widget) return FALSE;
    if (w->widget->isWindow()) {
        // A disabled Qt window would disable the modal dialogs it owns too;
        // while a modal dialog runs, Qt's modality keeps input away from the
        // owner, so only the platform's flag is kept here.
        BOOL wasDisabled = w->disabled;
        w->disabled = !enable;
        return wasDisabled;
    }
    BOOL wasDisabled = !w->widget->isEnabled();
    w->widget->setEnabled(enable != 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || !w->widget) return FALSE;
    return w->widget->isWindow() ? !w->disabled : w->widget->isEnabled();
}

// The window that loses the capture is told so with WM_CAPTURECHANGED (lParam
// the window that gains it, or 0), after the change: also when it releases
// the capture itself, and when a modal box takes it away.
namespace {
// The new value is stored before the message goes out, so a handler calling GetCapture sees the
// new state. Setting the same window again sends nothing.
void ChangeCapture(HWND next) {
    HWND previous = capture;
    capture = next;
    if (previous && previous != next) SendMessage(previous, WM_CAPTURECHANGED, 0, LPARAM(next));
}
}  // namespace

// A dead handle or 0 acts like ReleaseCapture.
HWND SetCapture(HWND hwnd) {
    HWND previous = capture;
    ChangeCapture(Win(hwnd) ? hwnd : 0);
    return previous;
}

void ReleaseCapture() {
    ChangeCapture(0);
}

HWND GetCapture() {
    return capture;
}

// The rectangle is ignored and the whole window becomes due. An erase request sticks until the
// next BeginPaint, even if a later call asks for none.
void InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
    Window* w = Win(hwnd);
    if (!w || w->image.isNull()) return;
    w->invalid = true;
    if (erase) w->erase = true;
}

// Paints at once, without waiting for the queue, and does nothing when the window is not invalid.
void UpdateWindow(HWND hwnd) {
    Window* w = Win(hwnd);
    if (w && w->invalid) SendMessage(hwnd, WM_PAINT, 0, 0);
}

// Finds a window due for WM_PAINT; a nonzero filter limits the search to that window. Hidden
// windows keep their invalid flag and become due once visible.
HWND FirstInvalidWindow(HWND filter) {
    for (auto& [h, w] : windows)
        if (w.invalid && (!filter || filter == h) && w.widget && w.widget->isVisible()) return h;
    return 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = Win(hwnd);
    *ps = PAINTSTRUCT{0, FALSE, RECT{0, 0, 0, 0}};
    // The structure is already zeroed here, so a matching EndPaint finds no device context to
    // delete.
    if (!w || w->image.isNull()) return 0;
    ps->rcPaint = RECT{0, 0, int16_t(w->image.width()), int16_t(w->image.height())};
    if (w->erase) {
        GdiFillRect(&w->image, ps->rcPaint, w->background);
        ps->fErase = TRUE;
    }
    // Cleared before the procedure draws, so an InvalidateRect made while painting asks for
    // another WM_PAINT instead of being lost.
    w->invalid = false;
    w->erase = false;
    ps->hdc = GdiCreateDC(hwnd, &w->image);
    return ps->hdc;
}

// Must follow BeginPaint: it deletes the device context and schedules the Qt repaint that brings
// the image to the screen.
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps->hdc) GdiDeleteDC(ps->hdc);
    ShowBackingImage(hwnd);
}

// Draws on the same image as BeginPaint but leaves the invalid and erase flags alone, so a pending
// WM_PAINT still comes. The result shows once ReleaseDC schedules the repaint.
HDC GetDC(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || w->image.isNull()) return 0;
    return GdiCreateDC(hwnd, &w->image);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    if (!dc) return 0;
    GdiDeleteDC(dc);
    ShowBackingImage(hwnd);
    return 1;
}

uint32_t ViewPixel(HWND hwnd, int x, int y) {
    QImage* image = BackingImage(hwnd);
    // Cannot be mistaken for a colour, since real pixels are masked to at most 0x00FFFFFF.
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return 0xFFFFFFFF;
    return image->pixel(x, y) & 0xFFFFFF;
}

bool SaveWindowImage(HWND hwnd, const std::string& pngPath) {
    QImage* image = BackingImage(hwnd);
    return image && image->save(QString::fromStdString(pngPath), "PNG");
}

bool SaveWindowScreenshot(HWND hwnd, const std::string& pngPath) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return false;
    // Has Qt render the widget and its children into a pixmap, so it does not depend on what
    // covers the window on the screen.
    return widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool SaveScreenPicture(const std::string& pngPath) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    QPixmap picture = screen->grabWindow(0);
    return !picture.isNull() && picture.save(QString::fromStdString(pngPath), "PNG");
}
