// SPDX-License-Identifier: MIT
// Message boxes on QMessageBox, and the record of boxes and the scripted
// answers that tests give.
#include <QMessageBox>
#include <QPushButton>
#include <deque>

#include "platform/win/win_core.h"

namespace {
// Grows only in test mode, through RecordBox, until TakeBoxRecords or ClearTestAnswers empties it.
std::vector<BoxRecord> records;
std::deque<int> boxAnswers;
std::deque<DialogResponder> dialogResponders;
BoxHook boxHook;
DialogHook dialogHook;

// A box whose hide does not race its last frame on Wayland.
class Box : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    void setVisible(bool visible) override {
        if (!visible) SettleFramesBeforeHide(this);
        QMessageBox::setVisible(visible);
    }
};
}  // namespace

void SetBoxHook(BoxHook hook) {
    boxHook = std::move(hook);
}
void SetDialogHook(DialogHook hook) {
    dialogHook = std::move(hook);
}

bool RunDialogHook(HWND dialog, int templateId) {
    return dialogHook && dialogHook(dialog, templateId);
}

void RecordBox(const BoxRecord& record) {
    if (IsTestMode()) records.push_back(record);
}

std::vector<BoxRecord> TakeBoxRecords() {
    std::vector<BoxRecord> taken;
    taken.swap(records);
    return taken;
}

void QueueBoxAnswer(int button) {
    boxAnswers.push_back(button);
}

void QueueDialogResponder(DialogResponder responder) {
    dialogResponders.push_back(std::move(responder));
}

// Responders are handed out in the order they were queued, each one once. When none is left,
// *responder stays untouched.
bool TakeDialogResponder(DialogResponder* responder) {
    if (dialogResponders.empty()) return false;
    *responder = std::move(dialogResponders.front());
    dialogResponders.pop_front();
    return true;
}

// Drops queued answers and records, but leaves boxHook and dialogHook installed.
void ClearTestAnswers() {
    boxAnswers.clear();
    dialogResponders.clear();
    records.clear();
    ClearFileAnswers();
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    // An owner that is no longer a window counts as 0 here. The box is parented to the top-level
    // widget, not to the child that asked.
    QWidget* parent = WidgetOf(Win(owner) ? owner : 0);
    return ShowMessageBox(owner, parent ? parent->window() : nullptr, text, caption, type);
}

int ShowMessageBox(HWND owner, QWidget* parent, const std::string& text, const std::string& caption,
                   UINT type) {
    // The type packs separate fields: the low four bits choose the buttons, the next four the
    // icon, the next four the default button. 0x0124 is MB_YESNO, MB_ICONQUESTION and
    // MB_DEFBUTTON2.
    UINT buttons = type & 0x000F;
    BoxRecord rec;
    rec.kind = BoxRecord::Message;
    rec.owner = Win(owner) ? owner : 0;
    rec.title = caption;
    rec.text = text;
    rec.type = type;

    // No widget is shown in test mode. A queued answer wins over the hook, which is then not
    // called; with neither, a fixed answer is used and the record is not marked as answered.
    if (IsTestMode()) {
        if (!boxAnswers.empty()) {
            rec.answer = boxAnswers.front();
            rec.answered = true;
            boxAnswers.pop_front();
        } else if (int button = 0; boxHook && boxHook(rec, &button)) {
            rec.answer = button;
            rec.answered = true;
        } else {
            rec.answer = buttons == MB_OK ? IDOK : IDCANCEL;
        }
        // Recorded before the queue is dispatched, so boxes opened by those messages come after
        // this one in the records.
        RecordBox(rec);
        // A box runs a modal loop on the platform: what was posted meanwhile
        // is handled before it returns.
        EnterModal();
        DispatchQueued();
        LeaveModal();
        return rec.answer;
    }

    Box box(parent);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (type & 0x00F0) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    QMessageBox::StandardButtons set;
    // What Escape or closing the window answers: Cancel where there is one, No for a Yes/No box,
    // otherwise Ok.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
        case MB_OKCANCEL:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNOCANCEL:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNO:
            set = QMessageBox::Yes | QMessageBox::No;
            escape = QMessageBox::No;
            break;
        default: set = QMessageBox::Ok; break;
    }
    box.setStandardButtons(set);
    box.setEscapeButton(escape);
    if ((type & 0x0F00) == MB_DEFBUTTON2) {
        // The second of Yes, No, Cancel or of OK, Cancel.
        for (QMessageBox::StandardButton second : {QMessageBox::No, QMessageBox::Cancel})
            if (set & second) {
                box.setDefaultButton(second);
                break;
            }
    }
    // The depth must be raised before exec: the pump dispatches posted messages only while it is
    // above zero, so without it they would wait until the box closed. LeaveModal has to match it.
    EnterModal();
    int r = box.exec();
    LeaveModal();
    // exec returns Qt's button value, which callers don't know, so it is mapped to the platform's
    // ID numbers.
    switch (r) {
        case QMessageBox::Yes: rec.answer = IDYES; break;
        case QMessageBox::No: rec.answer = IDNO; break;
        case QMessageBox::Cancel: rec.answer = IDCANCEL; break;
        default: rec.answer = IDOK; break;
    }
    rec.answered = true;
    RecordBox(rec);
    return rec.answer;
}
