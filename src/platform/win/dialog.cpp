// SPDX-License-Identifier: MIT
// Dialogs built from their templates: modeless (CreateDialog) and modal
// (DialogBox, with its own loop that keeps the queue dispatched), the dialog
// class procedure with its default processing, and the dialog-item calls.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/win/win_core.h"

// Builds dialogs from templates and runs them until they are ended. MakeDialog creates the window
// record, its widget and the controls, then sends WM_INITDIALOG; CreateDialog stops there, while
// DialogBox goes on to dispatch messages until the record's ended flag is set. Key presses and the
// close box are posted to the queue and reach the dialog procedure through DialogClassProc.
// EndDialog only sets the flag and the result, which DialogBox reads before it destroys the
// window. Since a dialog procedure may destroy its own window, the code looks the record up again
// by handle after calling out.
bool TakeDialogResponder(DialogResponder* responder);
bool RunDialogHook(HWND dialog, int templateId);

namespace {

// For these messages the dialog procedure's return value is itself the answer. For others it only
// says whether the message was handled, and the answer is taken from msgResult.
bool IsDirectResult(UINT message) {
    return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM || message == WM_QUERYDRAGICON || message == WM_INITDIALOG;
}

// The window of a dialog: keys that a dialog manager handles (Enter, Escape)
// and the close box become the platform's commands.
class DialogWidget : public QWidget {
  public:
    DialogWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(hwnd) {
        setProperty("platformHwnd", int(hwnd));
        // Remembers the control that last had the focus. When the application loses the focus, now
        // is null and the old value stays, so it can be restored later.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && isAncestorOf(now))
                if (Window* w = Win(hwnd_)) w->lastFocus = HandleOf(now);
        });
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            // Posted, not sent, so that the dialog procedure runs from the queue and not inside
            // Qt's key handler.
            PostMessage(hwnd_, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // A focused push button takes Enter itself; otherwise it is OK.
            if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                b && isAncestorOf(b) && !b->isCheckable()) {
                // Check boxes and radio buttons are checkable and so don't get here: Enter on one
                // of them means OK.
                b->click();
                return;
            }
            PostMessage(hwnd_, WM_COMMAND, IDOK, 0);
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Qt must not close the widget by itself; whether the dialog ends is up to its procedure.
        e->ignore();
        PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

  private:
    HWND hwnd_;
};

// The focus chain is a ring through the whole top-level window, so the walk ends when it is back
// at the dialog and skips widgets outside it. Returns 0 when no enabled control takes Tab.
HWND FirstTabStop(HWND dialog) {
    QWidget* d = WidgetOf(dialog);
    if (!d) return 0;
    for (QWidget* w = d->nextInFocusChain(); w && w != d; w = w->nextInFocusChain())
        if (d->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) return HandleOf(w);
    return 0;
}

HWND MakeDialog(int templateId, HWND parent, DLGPROC proc, bool modal) {
    const DialogTemplate* tpl = FindResourceDialog(templateId);
    if (!tpl) return 0;
    Window w;
    w.kind = WindowKind::Dialog;
    w.className = "bordlg";
    w.dlgProc = proc;
    w.parent = parent;
    w.style = tpl->style;
    w.modal = modal;
    w.templateId = templateId;
    HWND hwnd = NewWindow(w);
    if (!hwnd) return 0;

    QWidget* parentWidget = WidgetOf(parent);
    int x = DluX(tpl->x), y = DluY(tpl->y);
    // The size is the difference of two converted edges, so that controls or windows that touch in
    // dialog units also touch in pixels. If a unit were 1.75 pixels, rounded down, x 1 and width 1
    // would give 3 - 1 = 2, while the width converted alone would give 1.
    int cx = DluX(tpl->x + tpl->cx) - x, cy = DluY(tpl->y + tpl->cy) - y;
    DialogWidget* widget;
    if (tpl->style & WS_CHILD) {
        Window* p = Win(parent);
        QWidget* client = p && p->client ? p->client : parentWidget;
        widget = new DialogWidget(hwnd, client, Qt::Widget);
        widget->setGeometry(x, y, cx, cy);
    } else {
        // CustomizeWindowHint turns off Qt's default title bar buttons, leaving those that the
        // template's style asks for.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (tpl->style & WS_CAPTION) flags |= Qt::WindowTitleHint;
        if (tpl->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        widget = new DialogWidget(hwnd, parentWidget ? parentWidget->window() : nullptr, flags);
        widget->setWindowTitle(QString::fromStdString(tpl->caption));
        widget->setFixedSize(cx, cy);
        // Placed relative to the owner's client area.
        Window* p = Win(parent);
        QWidget* origin = p && p->client ? p->client : parentWidget;
        QPoint at = origin ? origin->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
        widget->move(KeepTitleBarOnScreen(widget, at));
        if (modal) widget->setWindowModality(Qt::ApplicationModal);
    }
    widget->setAutoFillBackground(true);
    // The record must know its widget before FirstTabStop, which starts from WidgetOf(hwnd).
    Win(hwnd)->widget = widget;
    CreateDialogControls(hwnd, *tpl);
    DescribeDialogForScreenReaders(hwnd, *tpl);
    HWND first = FirstTabStop(hwnd);
    // A true answer accepts the default focus; false means that the procedure has chosen the focus
    // itself.
    if (SendMessage(hwnd, WM_INITDIALOG, WPARAM(first), 0) && first) {
        if (QWidget* f = WidgetOf(first)) f->setFocus(Qt::TabFocusReason);
        // Set by hand because a widget not yet visible gets no focus change; DialogBox reads it
        // after showing the dialog.
        if (Window* d = Win(hwnd)) d->lastFocus = first;
    }
    // The procedure may have destroyed the dialog during WM_INITDIALOG; the caller then gets 0, as
    // for a missing template.
    return Win(hwnd) ? hwnd : 0;
}

}  // namespace

LRESULT DefaultDialogProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* d = Win(hwnd);
    if (!d) return 0;
    BOOL handled = d->dlgProc ? d->dlgProc(hwnd, message, wParam, lParam) : FALSE;
    if (handled) {
        if (IsDirectResult(message)) return handled;
        // Looked up again, since the procedure may have destroyed the window; d would then dangle.
        d = Win(hwnd);
        return d ? d->msgResult : 0;
    }
    return DefaultDialogProcessing(hwnd, message, wParam, lParam);
}

// What the dialog manager does with a message the dialog procedure left.
LRESULT DefaultDialogProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Closing counts as Cancel, so the dialog procedure has one path for both and nothing is
        // destroyed here.
        case WM_CLOSE: PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0); return 0;
        case WM_SETFOCUS: SetFocus(hwnd); return 0;
        case WM_INITDIALOG: return TRUE;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Takes the full path, dialog procedure included, so it is meant for a window class procedure and
// not for a dialog procedure to call.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogClassProc(hwnd, message, wParam, lParam);
}

HWND CreateDialog(HINSTANCE, int templateId, HWND parent, DLGPROC proc) {
    return MakeDialog(templateId, parent, proc, false);
}

// Returns the result given to EndDialog, or -1 when the dialog can't be made or its window is gone
// before the result is read.
int DialogBox(HINSTANCE, int templateId, HWND owner, DLGPROC proc) {
    HWND dialog = MakeDialog(templateId, owner, proc, true);
    if (!dialog) return -1;
    const DialogTemplate* tpl = FindResourceDialog(templateId);
    BoxRecord rec;
    rec.kind = BoxRecord::Dialog;
    rec.owner = owner;
    rec.title = tpl ? tpl->caption : std::string();
    rec.templateId = templateId;

    // The platform disables the owner's top-level window, also when a child
    // window such as the panel is named as the owner.
    HWND topOwner = owner;
    while (GetParent(topOwner)) topOwner = GetParent(topOwner);
    // Keeps whether the owner was disabled before. If an outer dialog had already disabled it,
    // this is true and the owner stays disabled afterwards.
    BOOL ownerWasDisabled = topOwner ? EnableWindow(topOwner, FALSE) : FALSE;
    if (QWidget* w = WidgetOf(dialog)) {
        w->show();
        // Placed again now that the desktop's frame around it is known.
        w->move(KeepTitleBarOnScreen(w, w->pos()));
        w->activateWindow();
        if (Window* d = Win(dialog); d && d->lastFocus)
            if (QWidget* f = WidgetOf(d->lastFocus)) f->setFocus(Qt::ActiveWindowFocusReason);
    }
    auto ended = [dialog] {
        Window* d = Win(dialog);
        return !d || d->ended;
    };
    // Must be paired with LeaveModal below: the hourglass stays hidden while the modal depth is
    // above zero.
    EnterModal();
    if (IsTestMode()) {
        // A test never waits for input. A responder or else the hook acts first, with the queue
        // emptied before and after; a dialog still open then gets Cancel, next OK, and at last is
        // ended with -1, so the call returns.
        DialogResponder responder;
        if (TakeDialogResponder(&responder)) {
            rec.answered = true;
            DispatchQueued();
            if (!ended()) responder(dialog);
            DispatchQueued();
        } else {
            DispatchQueued();
            if (!ended() && RunDialogHook(dialog, templateId)) rec.answered = true;
            DispatchQueued();
        }
        if (!ended()) {
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            DispatchQueued();
        }
        if (!ended()) {
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            DispatchQueued();
        }
        if (!ended()) EndDialog(dialog, -1);
    } else {
        while (!ended()) {
            // Sleeps until Qt has an event; the messages which that event posted are then
            // dispatched before ended is tested again.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
            DispatchQueued();
        }
    }
    LeaveModal();
    // The result has to be read before DestroyWindow removes the record.
    Window* d = Win(dialog);
    int result = d ? d->endResult : -1;
    // The owner is enabled while the dialog still exists; on Windows the reverse order can bring
    // another application's window to the front.
    if (topOwner && !ownerWasDisabled) EnableWindow(topOwner, TRUE);
    DestroyWindow(dialog);
    if (QWidget* o = WidgetOf(owner)) o->window()->activateWindow();
    rec.answer = result;
    RecordBox(rec);
    return result;
}

// Destroys nothing, so a dialog procedure can call it and go on using its window until it returns.
BOOL EndDialog(HWND dialog, int result) {
    Window* d = Win(dialog);
    if (!d || d->kind != WindowKind::Dialog) return FALSE;
    d->ended = true;
    d->endResult = result;
    if (d->widget) {
        SettleFramesBeforeHide(d->widget);
        d->widget->hide();
    }
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    // Qt's focus chain and mnemonics already do the dialog manager's keyboard
    // work, so no keyboard message ever reaches the queue to be consumed.
    (void)dialog;
    return msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
}

// Hands back the same pointer, which leaves FreeProcInstance nothing to release.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}
void FreeProcInstance(FARPROC) {}

namespace {
// Null for a missing item as well as for a control that is no button, so callers need one test.
QAbstractButton* ButtonOf(HWND dialog, int id) {
    return qobject_cast<QAbstractButton*>(WidgetOf(GetDlgItem(dialog, id)));
}
}  // namespace

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    QAbstractButton* b = ButtonOf(dialog, id);
    if (!b) return FALSE;
    // With signals blocked, a change made by the program isn't taken for a click by the user.
    QSignalBlocker block(b);
    b->setChecked(check == BST_CHECKED);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    QAbstractButton* b = ButtonOf(dialog, id);
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Checks one button and clears the others in the range; ids without a button are skipped. A
// checkId outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        QAbstractButton* b = ButtonOf(dialog, id);
        if (!b) continue;
        QButtonGroup* group = b->group();
        bool exclusive = group && group->exclusive();
        // An exclusive group refuses to uncheck its checked button. With ids 10 to 12, 11 checked
        // and 12 wanted, 11 is cleared before 12 is set, which works only while exclusivity is
        // off.
        if (group) group->setExclusive(false);
        {
            QSignalBlocker block(b);
            b->setChecked(id == checkId);
        }
        if (group) group->setExclusive(exclusive);
    }
    return TRUE;
}

void SetDlgItemText(HWND dialog, int id, const std::string& text) {
    HWND item = GetDlgItem(dialog, id);
    if (item) SetWindowText(item, text);
}

std::string GetDlgItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? GetWindowText(item) : std::string();
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Signed values are cut to 16 bits: 65535 is shown as -1 when signed and as 65535 otherwise.
    std::string text = isSigned ? std::to_string(int16_t(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text);
}

// Zero is returned both for a real 0 and for a failure; only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    std::string text = GetWindowText(item);
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool negative = false;
    if (isSigned && i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Covers empty text, blanks alone and a lone minus sign.
    if (i == n) return 0;
    long value = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never exceeds 655359 and a long run of digits can't
        // overflow.
        if (value > 65535) return 0;
    }
    if (negative) value = -value;
    // The text 40000 passes the limit above but is refused here when signed; -32768 is still
    // accepted.
    if (isSigned && (value < -32768 || value > 32767)) return 0;
    if (translated) *translated = TRUE;
    return UINT(value);
}
