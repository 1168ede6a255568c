// SPDX-License-Identifier: MIT
// A person's hands on the real widgets, through Qt's test library.
#include "platform/win/test_hands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/win/win_internal.h"

namespace {

// Finds the Qt widget behind a window handle, or the modal widget now active, and either sends it
// input or copies its state into a plain struct that needs no Qt types. The lookup is made afresh
// on each call, so no widget pointer is kept that could outlive its window. Where the widget is
// absent, queries return defaults and actions do nothing. A modal window blocks the call that
// opens it, so a test first schedules its answer with the timer functions, then opens the window.
Qt::MouseButton QtButton(MouseButton b) {
    return b == MouseButton::Left ? Qt::LeftButton : Qt::RightButton;
}

Qt::Key QtKey(Key k) {
    switch (k) {
        case Key::Tab: return Qt::Key_Tab;
        case Key::Escape: return Qt::Key_Escape;
        case Key::Return: return Qt::Key_Return;
    }
    return Qt::Key_unknown;
}

std::string Std(const QString& s) {
    return s.toStdString();
}

std::vector<std::string> Std(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(Std(s));
    return out;
}

// Null also when another modal window is on top, such as a replace question raised by the file
// dialog; the file dialog functions then do nothing until it is answered.
QFileDialog* FileDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

}  // namespace

WindowFacts DescribeWindow(HWND hwnd) {
    WindowFacts f;
    QWidget* w = WidgetOf(hwnd);
    if (!w) return f;
    f.exists = true;
    f.title = Std(w->windowTitle());
    // For a top-level window Qt's x() and y() include the frame but width() and height() do not;
    // PlacementOf gives the framed size.
    f.x = w->x();
    f.y = w->y();
    f.width = w->width();
    f.height = w->height();
    // Qt's default minimum is 0 and its default maximum very large, so the two agree when the size
    // has been fixed.
    f.fixedSize = w->minimumSize() == w->maximumSize();
    f.minimizeButton = w->windowFlags() & Qt::WindowMinimizeButtonHint;
    f.maximizeButton = w->windowFlags() & Qt::WindowMaximizeButtonHint;
    f.hasIcon = !w->windowIcon().isNull();
    f.visible = w->isVisible();
    return f;
}

namespace {
Placement PlacementOfWidget(QWidget* w) {
    Placement p;
    // A child widget's position is relative to its parent, not the screen, so it is reported as
    // not found.
    if (!w || !w->isWindow()) return p;
    p.found = true;
    p.placedByDesktop = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    const QRect frame = w->frameGeometry();
    p.x = frame.x();
    p.y = frame.y();
    p.width = frame.width();
    p.height = frame.height();
    if (QScreen* screen = w->screen()) {
        // Both rectangles are in the desktop's global coordinates, so on a second screen the area
        // may start at, say, x = 1920 rather than 0.
        const QRect area = screen->availableGeometry();
        p.areaX = area.x();
        p.areaY = area.y();
        p.areaWidth = area.width();
        p.areaHeight = area.height();
    }
    // Uniting with a null rectangle yields the other one, so the first visible button starts the
    // box. Buttons 80 wide at x = 100 and x = 190 give x 100 and width 170; with no visible button
    // the four values stay 0.
    QRect buttons;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible()) buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    p.buttonsX = buttons.x();
    p.buttonsY = buttons.y();
    p.buttonsWidth = buttons.width();
    p.buttonsHeight = buttons.height();
    return p;
}
}  // namespace

Placement PlacementOf(HWND topLevel) {
    return PlacementOfWidget(WidgetOf(topLevel));
}

Placement ActiveModalPlacement() {
    return PlacementOfWidget(QApplication::activeModalWidget());
}

std::vector<std::string> MenuBarTitles(HWND topLevel) {
    std::vector<std::string> titles;
    QWidget* w = WidgetOf(topLevel);
    QMenuBar* bar = w ? w->findChild<QMenuBar*>() : nullptr;
    if (bar)
        for (QAction* a : bar->actions()) titles.push_back(Std(a->text()));
    return titles;
}

std::vector<std::string> MenuPopupTitles(HWND topLevel, int popup) {
    std::vector<std::string> titles;
    QWidget* w = WidgetOf(topLevel);
    QMenuBar* bar = w ? w->findChild<QMenuBar*>() : nullptr;
    // The range is checked before the list is indexed, since Qt's list does not accept an index
    // outside it.
    if (!bar || popup < 0 || popup >= bar->actions().size()) return titles;
    QMenu* menu = bar->actions()[popup]->menu();
    if (menu)
        for (QAction* a : menu->actions()) titles.push_back(Std(a->text()));
    return titles;
}

void MousePress(HWND hwnd, MouseButton button, int x, int y) {
    if (QWidget* w = WidgetOf(hwnd)) QTest::mousePress(w, QtButton(button), {}, QPoint(x, y));
}

// No button is passed on, so this belongs between MousePress and MouseRelease.
void MouseMoveHeld(HWND hwnd, int x, int y) {
    if (QWidget* w = WidgetOf(hwnd)) QTest::mouseMove(w, QPoint(x, y));
}

void MouseRelease(HWND hwnd, MouseButton button, int x, int y) {
    if (QWidget* w = WidgetOf(hwnd)) QTest::mouseRelease(w, QtButton(button), {}, QPoint(x, y));
}

void MouseClick(HWND hwnd) {
    if (QWidget* w = WidgetOf(hwnd)) QTest::mouseClick(w, Qt::LeftButton);
}

void ActivateWindow(HWND topLevel) {
    QWidget* w = WidgetOf(topLevel);
    if (!w) return;
    w->activateWindow();
    // activateWindow() is a request the window system may grant later or refuse; this sets Qt's
    // own active window at once, so that keyboard focus can be queried.
    QApplication::setActiveWindow(w);
}

HWND KeyboardFocus() {
    // Focus may sit on an inner widget without a handle, so the walk goes up to the nearest
    // ancestor that has one.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (HWND h = HandleOf(w)) return h;
    return 0;
}

void PressKey(Key key) {
    if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, QtKey(key));
}

ShownImage GrabShown(HWND hwnd) {
    ShownImage shown;
    QWidget* w = WidgetOf(hwnd);
    if (!w) return shown;
    // The widget is rendered afresh, so windows covering it do not matter. The size is in device
    // pixels: at a scale of 2, a widget 100 wide gives an image 200 wide.
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.width = image.width();
    shown.height = image.height();
    shown.pixels.reserve(size_t(shown.width) * size_t(shown.height));
    // Row by row from the top, the order ShownImage::At relies on; the mask drops the 0xFF that
    // this format puts in the top byte.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) shown.pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return shown;
}

void TriggerScroll(HWND bar, ScrollAction action) {
    auto* b = qobject_cast<QScrollBar*>(WidgetOf(bar));
    if (!b) return;
    switch (action) {
        case ScrollAction::LineDown: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case ScrollAction::LineUp: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case ScrollAction::PageDown: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case ScrollAction::PageUp: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    }
}

// While the thumb is down, Qt also emits sliderMoved for each change of position, so a drag is
// hold, move, then release.
void HoldScrollThumb(HWND bar, bool down) {
    if (auto* b = qobject_cast<QScrollBar*>(WidgetOf(bar))) b->setSliderDown(down);
}

void MoveScrollThumb(HWND bar, int position) {
    if (auto* b = qobject_cast<QScrollBar*>(WidgetOf(bar))) b->setSliderPosition(position);
}

// A scroll bar whose range goes below 0 can also show -1, so that value alone does not prove the
// handle is wrong.
int ShownScrollValue(HWND bar) {
    auto* b = qobject_cast<QScrollBar*>(WidgetOf(bar));
    return b ? b->value() : -1;
}

// Whatever `act` captures by reference must still exist when the timer fires.
void AfterDelay(int ms, std::function<void()> act) {
    QTimer::singleShot(ms, std::move(act));
}

ModalFacts ActiveModal() {
    ModalFacts f;
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return f;
    f.open = true;
    f.visible = w->isVisible();
    f.title = Std(w->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        f.text = Std(box->text());
        switch (box->icon()) {
            case QMessageBox::Critical: f.icon = MB_ICONHAND; break;
            case QMessageBox::Question: f.icon = MB_ICONQUESTION; break;
            case QMessageBox::Warning: f.icon = MB_ICONEXCLAMATION; break;
            case QMessageBox::Information: f.icon = MB_ICONASTERISK; break;
            default: break;
        }
        for (QAbstractButton* b : box->buttons()) f.buttons.push_back(Std(b->text().remove('&')));
    } else {
        // Hidden push buttons are listed too, unlike in PlacementOfWidget.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            f.buttons.push_back(Std(b->text().remove('&')));
    }
    return f;
}

// The key goes to the modal window itself, not to its focused child as in PressKey.
void PressModalKey(Key key) {
    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, QtKey(key));
}

bool ClickModalButton(const std::string& label) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return false;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // Labels match without their mnemonic mark: "&Yes" is found as "Yes". text() returns a
        // copy, so the button keeps its mark.
        if (Std(b->text().remove('&')) == label) {
            b->click();
            // Leaves the loop at once, because the click may have closed the dialog and made the
            // other pointers stale. A disabled button ignores click() but still gives true.
            return true;
        }
    }
    return false;
}

void CloseActiveModal() {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

FileDialogFacts ActiveFileDialog() {
    FileDialogFacts f;
    QFileDialog* d = FileDialog();
    if (!d) return f;
    f.title = Std(d->windowTitle());
    f.nonNative = d->testOption(QFileDialog::DontUseNativeDialog);
    f.acceptOpen = d->acceptMode() == QFileDialog::AcceptOpen;
    f.existingFileOnly = d->fileMode() == QFileDialog::ExistingFile;
    // An unset property reads as false.
    f.confirmOverwrite = d->property("confirmsOverwrite").toBool();
    f.caseSensitive = d->filter() & QDir::CaseSensitive;
    f.nameFilters = Std(d->nameFilters());
    f.selectedNameFilter = Std(d->selectedNameFilter());
    f.defaultSuffix = Std(d->defaultSuffix());
    f.directory = Std(d->directory().absolutePath());
    f.selectedFiles = Std(d->selectedFiles());
    f.visible = d->isVisible();
    return f;
}

// Looks every 10 ms and rearms itself until a file dialog is active, with no limit on tries. The
// dialog need not be visible yet; the facts passed to `act` tell.
void WhenFileDialogShows(std::function<void(const FileDialogFacts&)> act) {
    QTimer::singleShot(10, [act] {
        if (FileDialog())
            act(ActiveFileDialog());
        else
            WhenFileDialogShows(act);
    });
}

void SelectFileDialogFilter(const std::string& filter) {
    if (QFileDialog* d = FileDialog()) d->selectNameFilter(QString::fromStdString(filter));
}

void TypeFileDialogName(const std::string& name) {
    // The name box ignores selectFile() while it has the focus, so the text
    // goes in as typed.
    QFileDialog* d = FileDialog();
    // This is the object name inside Qt's own dialog; a native dialog has no such child, and
    // nothing is typed.
    auto* edit = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (edit) edit->setText(QString::fromStdString(name));
}

void AcceptFileDialog() {
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own checks still run, and a replace question can hold up the return.
    if (QFileDialog* d = FileDialog()) static_cast<QDialog*>(d)->accept();
}

void RejectFileDialog() {
    if (QFileDialog* d = FileDialog()) d->reject();
}

bool WaitCursorOverridden() {
    // Qt stacks override cursors and returns the top one, or null when there is none.
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

namespace {
bool MovePointerOverWidget(QWidget* w) {
    if (!w || !w->isVisible()) return false;
    // True means the move was requested; a platform may not let a program place the pointer.
    QCursor::setPos(w->screen(), w->mapToGlobal(w->rect().center()));
    return true;
}
}  // namespace

bool MovePointerOver(HWND hwnd) {
    return MovePointerOverWidget(WidgetOf(hwnd));
}

bool MovePointerOverModalButton(const std::string& label) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return false;
    // The first button with the label decides, so false comes back if that one is hidden.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (Std(b->text().remove('&')) == label) return MovePointerOverWidget(b);
    return false;
}

std::string PlatformName() {
    return Std(QGuiApplication::platformName());
}
