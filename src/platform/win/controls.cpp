// SPDX-License-Identifier: MIT
// Dialog controls on Qt widgets: push buttons, bitmap buttons with their
// three faces, check boxes, radio buttons, edit fields, texts, recessed
// frames, pictures and horizontal scroll bars. Each reports to its dialog as
// the platform's controls do.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include "platform/win/desktop_test.h"
#include "platform/win/win_core.h"

constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;

// The dialog templates were laid out for a narrow system font: at 10 px,
// Liberation Sans Narrow shows every status text whole at its longest within
// the template rectangles. The condensed and plain DejaVu faces stand in
// where it is missing; FitLabel then keeps long texts inside their controls.
QFont DialogFont() {
    QFont font;
    font.setFamilies({"Liberation Sans Narrow", "DejaVu Sans Condensed", "DejaVu Sans"});
    font.setPixelSize(10);
    return font;
}

QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (++i == text.size()) break;
        }
        out += text[i];
    }
    return out;
}

namespace {

// The smallest size a text may shrink to so that it stays inside its
// control; below it the text would no longer be legible.
constexpr int kSmallestFontPixels = 7;

// Gives a label the largest font, up to the dialog font, at which its text
// fits its width, so that a long value is never cut off.
void FitLabel(QLabel* label) {
    QFont font = DialogFont();
    const int room = label->contentsRect().width();
    const QString text = label->text();
    while (font.pixelSize() > kSmallestFontPixels && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    if (label->font() != font) label->setFont(font);
}

QImage ImageOf(const BitmapResource* r) {
    if (!r) return QImage();
    QImage image(r->width, r->height, QImage::Format_RGB32);
    for (int y = 0; y < r->height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* source = r->pixels + size_t(y) * size_t(r->width);
        for (int x = 0; x < r->width; ++x) line[x] = 0xFF000000u | source[x];
    }
    return image;
}

// A control's picture at the control's pixel size, and at twice that size
// for screens of device-pixel ratio 2 or more. Each is made from its bitmap
// when it is first drawn, so that start-up converts only the faces it
// shows (a button's pressed and focused faces wait for the press and the
// focus). Either is drawn unscaled at the control's top left, so that it
// fills the control and stays inside it.
struct ControlPicture {
    ControlPicture(int id, int width, int height) : id(id), width(width), height(height) {}
    int id, width, height;
    mutable QImage normal, doubled;
    mutable bool normalMade = false, doubledMade = false;
    const QImage& Normal() const {
        if (!normalMade) {
            normalMade = true;
            normal = ImageOf(FindResourceBitmapOfSize(id, width, height));
            // A module without pictures at this size: its picture by number,
            // unscaled.
            if (normal.isNull()) normal = ImageOf(FindResourceBitmap(id));
        }
        return normal;
    }
    const QImage& For(qreal ratio) const {
        if (ratio < 2) return Normal();
        if (!doubledMade) {
            doubledMade = true;
            doubled = ImageOf(FindResourceBitmapOfSize(id, 2 * width, 2 * height));
            if (!doubled.isNull()) doubled.setDevicePixelRatio(2);
        }
        return doubled.isNull() ? Normal() : doubled;
    }
    bool Missing() const { return Normal().isNull(); }
    void Draw(QPainter& p, qreal ratio) const { p.drawImage(QPoint(0, 0), For(ratio)); }
};

}  // namespace

QImage ResourceImage(int id) {
    return ImageOf(FindResourceBitmap(id));
}

HICON LoadIcon(HINSTANCE, int id) {
    return FindResourceBitmap(id) ? HICON(id) : 0;
}

QIcon IconOf(HICON icon) {
    QImage image = ResourceImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

namespace {

// A push button with id n that shows its face bitmaps (module.h) at the
// size of its control.
class FaceButton : public QAbstractButton {
  public:
    FaceButton(int id, int width, int height, QWidget* parent)
        : QAbstractButton(parent),
          normal_(BITMAP_FACE_NORMAL + id, width, height),
          pressed_(BITMAP_FACE_PRESSED + id, width, height),
          focused_(BITMAP_FACE_FOCUSED + id, width, height) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ControlPicture& face = isDown() ? pressed_ : hasFocus() ? focused_ : normal_;
        if (face.Missing()) {
            p.fillRect(rect(), palette().button());
            p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        } else {
            face.Draw(p, devicePixelRatioF());
        }
        if (hasFocus()) {
            // A dotted focus cue, so that the keyboard user sees where Tab is.
            QPen pen(Qt::black, 1, Qt::DotLine);
            p.setPen(pen);
            p.drawRect(rect().adjusted(3, 3, -4, -4));
        }
    }

  private:
    ControlPicture normal_, pressed_, focused_;
};

// A bitmap picture or icon at the size of its control; it takes no input.
class PictureLabel : public QLabel {
  public:
    PictureLabel(int id, int width, int height, QWidget* parent)
        : QLabel(parent), picture_(id, width, height) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        picture_.Draw(p, devicePixelRatioF());
    }

  private:
    ControlPicture picture_;
};

// Keeps the focus cue on, as the platform draws it whatever moved the focus:
// Qt's style draws it only after a keyboard focus change in the window.
class FocusCue : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* w = qobject_cast<QWidget*>(o)) w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

// What a picture button's tooltip says: its caption, or for a button without
// one the name its command has in the menu of the window it sits in.
QString FaceButtonTip(HWND dialog, const ControlTemplate& c) {
    QString tip = WithoutMnemonic(QString::fromStdString(c.text));
    for (Window* w = Win(dialog); tip.isEmpty() && w; w = Win(w->parent))
        if (w->menu)
            tip = WithoutMnemonic(QString::fromStdString(GetMenuString(w->menu, UINT(c.id), MF_BYCOMMAND)));
    return tip;
}

QScrollBar* ScrollBarOf(HWND hwnd) {
    return qobject_cast<QScrollBar*>(WidgetOf(hwnd));
}

void PostScroll(HWND bar, WORD code, int16_t pos) {
    Window* w = Win(bar);
    if (!w) return;
    PostMessage(w->parent, WM_HSCROLL, code, MAKELONG(WORD(pos), bar));
}

// Turns a scroll bar's actions into WM_HSCROLL notices. The thumb does not
// move by itself on steps and pages: the owner sets the position it wants.
class ScrollWatcher : public QObject {
  public:
    ScrollWatcher(HWND hwnd, QScrollBar* bar) : QObject(bar), hwnd_(hwnd), bar_(bar) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this] { PostScroll(hwnd_, SB_THUMBPOSITION, int16_t(bar_->sliderPosition())); });
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) PostScroll(hwnd_, SB_ENDSCROLL, int16_t(bar_->value()));
        return false;
    }

  private:
    void onAction(int action) {
        WORD code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove:
                PostScroll(hwnd_, SB_THUMBTRACK, int16_t(bar_->sliderPosition()));
                return;
            default: return;
        }
        bar_->setSliderPosition(bar_->value());
        PostScroll(hwnd_, code, int16_t(bar_->value()));
    }
    HWND hwnd_;
    QScrollBar* bar_;
};

}  // namespace

void PostCommand(HWND control, WORD code) {
    Window* w = Win(control);
    if (!w) return;
    PostMessage(w->parent, WM_COMMAND, WPARAM(w->id), MAKELONG(control, code));
}

namespace {

// A control as its maker sees it: its template and window, the dialog and
// the widget it goes in, and the pixels it takes there.
struct ControlSite {
    HWND dialog;
    HWND hwnd;
    const ControlTemplate& tpl;
    QWidget* parent;
    PixelRect rect;
    QString text;
    QButtonGroup** radioGroup;  // the group the dialog's radio buttons join so far
};

// Each maker builds the widget of one kind of control and wires what it
// reports to its dialog.

QWidget* MakePushButton(const ControlSite& s) {
    auto* b = new QPushButton(s.text, s.parent);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [hwnd = s.hwnd] { PostCommand(hwnd, BN_CLICKED); });
    return b;
}

QWidget* MakeBitmapButton(const ControlSite& s) {
    auto* b = new FaceButton(s.tpl.id, s.rect.width, s.rect.height, s.parent);
    b->setText(s.text);
    const QString name = FaceButtonTip(s.dialog, s.tpl);
    b->setAccessibleName(name);
    b->setToolTip(name);
    QObject::connect(b, &QAbstractButton::clicked, [hwnd = s.hwnd] { PostCommand(hwnd, BN_CLICKED); });
    return b;
}

QWidget* MakeCheckBox(const ControlSite& s) {
    auto* b = new QCheckBox(s.text, s.parent);
    QObject::connect(b, &QCheckBox::clicked, [hwnd = s.hwnd] { PostCommand(hwnd, BN_CLICKED); });
    return b;
}

QWidget* MakeRadioButton(const ControlSite& s) {
    auto* b = new QRadioButton(s.text, s.parent);
    // The group keeps the buttons exclusive; auto-exclusive also makes screen
    // readers call them radio buttons.
    b->setAutoExclusive(true);
    QButtonGroup*& group = *s.radioGroup;
    if ((s.tpl.style & WS_GROUP) || !group) {
        group = new QButtonGroup(s.parent);
        group->setExclusive(true);
    }
    group->addButton(b);
    QObject::connect(b, &QRadioButton::clicked, [hwnd = s.hwnd] { PostCommand(hwnd, BN_CLICKED); });
    return b;
}

// A template's alignment: 0 left, 1 centre, 2 right.
Qt::Alignment AlignmentOf(const ControlTemplate& c) {
    return c.align == 2 ? Qt::AlignRight : c.align == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QWidget* MakeEdit(const ControlSite& s) {
    auto* e = new QLineEdit(s.text, s.parent);
    e->setAlignment(AlignmentOf(s.tpl));
    QObject::connect(e, &QLineEdit::textChanged, [hwnd = s.hwnd] { PostCommand(hwnd, EN_CHANGE); });
    return e;
}

QWidget* MakeStatic(const ControlSite& s) {
    auto* l = new QLabel(s.text, s.parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(AlignmentOf(s.tpl) | Qt::AlignTop);
    return l;
}

// The frames are decoration: they lie below the controls they frame.
QWidget* MakeShade(const ControlSite& s) {
    auto* f = new QFrame(s.parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    f->lower();
    return f;
}

QWidget* MakeDipLine(const ControlSite& s) {
    auto* f = new QFrame(s.parent);
    f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    f->lower();
    return f;
}

QWidget* MakePicture(const ControlSite& s) {
    auto* l = new PictureLabel(s.tpl.resource, s.rect.width, s.rect.height, s.parent);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QWidget* MakeScrollBar(const ControlSite& s) {
    auto* b = new QScrollBar(Qt::Horizontal, s.parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setPageStep(1);
    new ScrollWatcher(s.hwnd, b);
    return b;
}

QWidget* MakeControl(const ControlSite& s) {
    switch (s.tpl.kind) {
        case ControlKind::PushButton: return MakePushButton(s);
        case ControlKind::BitmapButton: return MakeBitmapButton(s);
        case ControlKind::CheckBox: return MakeCheckBox(s);
        case ControlKind::RadioButton: return MakeRadioButton(s);
        case ControlKind::Edit: return MakeEdit(s);
        case ControlKind::Static: return MakeStatic(s);
        case ControlKind::Shade: return MakeShade(s);
        case ControlKind::DipLine: return MakeDipLine(s);
        case ControlKind::Picture:
        case ControlKind::Icon: return MakePicture(s);
        case ControlKind::ScrollBar: return MakeScrollBar(s);
        case ControlKind::Custom: break;
    }
    return nullptr;
}

// A control of a registered class is a window of that class; the keyboard
// does not reach it.
void MakeCustomWindow(HWND dialog, const ControlTemplate& c, const PixelRect& r) {
    HWND h = CreateWindow(c.className, c.text, WS_CHILD | WS_VISIBLE, int16_t(r.x), int16_t(r.y),
                          int16_t(r.width), int16_t(r.height), dialog, HMENU(c.id < 0 ? 0 : c.id), 1);
    if (QWidget* w = WidgetOf(h)) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setProperty("platformHwnd", int(h));
    }
}

// Places a control's widget at its pixels in the dialog.
void Place(QWidget* widget, const ControlSite& s) {
    const ControlKind kind = s.tpl.kind;
    int width = s.rect.width, height = s.rect.height;
    if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton) {
        // The dialog font is wider than the one the templates were laid out
        // for: a check box or radio button grows to show its whole label
        // rather than cut it off.
        width = std::max(width, widget->sizeHint().width());
        // Mono and Stereo, 8 and 16 bits lie closer than their heights: no
        // taller than the button needs, they stay clear of each other.
        const int indicator = widget->style()->pixelMetric(
            kind == ControlKind::CheckBox ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight,
            nullptr, widget);
        height = std::min(height, std::max(indicator, widget->fontMetrics().height()) + 1);
    }
    widget->setGeometry(s.rect.x, s.rect.y, width, height);
    if (auto* l = qobject_cast<QLabel*>(widget); l && kind == ControlKind::Static) FitLabel(l);
}

// Whether the keyboard reaches a control of this kind: buttons, boxes and
// edit fields do; texts, frames and pictures do not, and a scroll bar is
// worked with the mouse.
bool TakesKeyboard(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::BitmapButton ||
           kind == ControlKind::CheckBox || kind == ControlKind::RadioButton || kind == ControlKind::Edit;
}

// Gives a control its focus: Tab reaches the tab stops, in the order of the
// template, and a click focuses any control the keyboard reaches.
void SetFocusRules(QWidget* widget, const ControlTemplate& c, QWidget** previousTab) {
    const bool tabStop = (c.style & WS_TABSTOP) != 0;
    if (TakesKeyboard(c.kind)) {
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        static FocusCue* cue = new FocusCue(qApp);
        widget->installEventFilter(cue);
    } else if (c.kind != ControlKind::ScrollBar) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    if (tabStop) {
        if (*previousTab) QWidget::setTabOrder(*previousTab, widget);
        *previousTab = widget;
    }
}

// The window of a control, in the window table.
HWND NewControlWindow(HWND dialog, const ControlTemplate& c) {
    Window w;
    w.kind = WindowKind::Control;
    w.parent = dialog;
    w.id = c.id;
    w.style = c.style;
    w.control = c.kind;
    return NewWindow(w);
}

}  // namespace

void CreateDialogControls(HWND dialog, const DialogTemplate& tpl) {
    QWidget* parent = WidgetOf(dialog);
    QWidget* previousTab = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (size_t index = 0; index < tpl.controls.size(); ++index) {
        const ControlTemplate& c = tpl.controls[index];
        const PixelRect rect = ControlPixelRect(tpl, index);
        if (c.kind == ControlKind::Custom) {
            MakeCustomWindow(dialog, c, rect);
            continue;
        }
        HWND hwnd = NewControlWindow(dialog, c);
        if (!hwnd) continue;
        const ControlSite site{dialog, hwnd, c, parent, rect, QString::fromStdString(c.text), &radioGroup};
        QWidget* widget = MakeControl(site);
        if (!widget) {
            ForgetWindow(hwnd);
            continue;
        }
        widget->setProperty("platformHwnd", int(hwnd));
        if (!c.name.empty()) widget->setAccessibleName(QString::fromStdString(c.name));
        Place(widget, site);
        SetFocusRules(widget, c, &previousTab);
        Win(hwnd)->widget = widget;
        widget->show();
    }
}

void SetWindowText(HWND hwnd, const std::string& text) {
    Window* w = Win(hwnd);
    if (!w || !w->widget) return;
    QString t = QString::fromStdString(text);
    if (w->kind != WindowKind::Control) {
        w->widget->setWindowTitle(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w->widget)) {
        b->setText(t);
        b->update();
    } else if (auto* l = qobject_cast<QLabel*>(w->widget)) {
        l->setText(t);
        if (w->control == ControlKind::Static) FitLabel(l);
    } else if (auto* e = qobject_cast<QLineEdit*>(w->widget)) {
        e->setText(t);
    }
}

void SetAccessibleText(HWND hwnd, const std::string& name, const std::string& description) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    QString n = QString::fromStdString(name), d = QString::fromStdString(description);
    if (w->accessibleName() != n) w->setAccessibleName(n);
    if (w->accessibleDescription() != d) w->setAccessibleDescription(d);
}

std::string GetWindowText(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || !w->widget) return std::string();
    QString t;
    if (w->kind != WindowKind::Control)
        t = w->widget->windowTitle();
    else if (auto* b = qobject_cast<QAbstractButton*>(w->widget))
        t = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w->widget))
        t = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w->widget))
        t = e->text();
    return t.toStdString();
}

void SetScrollRange(HWND hwnd, int, int16_t minPos, int16_t maxPos, BOOL) {
    if (QScrollBar* s = ScrollBarOf(hwnd)) {
        QSignalBlocker block(s);
        s->setRange(minPos, maxPos);
    }
}

int16_t SetScrollPos(HWND hwnd, int, int16_t pos, BOOL) {
    QScrollBar* s = ScrollBarOf(hwnd);
    if (!s) return 0;
    int16_t previous = int16_t(s->value());
    QSignalBlocker block(s);
    if (s->isSliderDown()) {
        // While the thumb is dragged it stays under the mouse; the position
        // the owner sets shows once the thumb is let go.
        int dragged = s->sliderPosition();
        s->setValue(pos);
        s->setSliderPosition(dragged);
    } else {
        s->setValue(pos);
        s->setSliderPosition(s->value());
    }
    return previous;
}

int16_t GetScrollPos(HWND hwnd, int) {
    QScrollBar* s = ScrollBarOf(hwnd);
    return s ? int16_t(s->value()) : 0;
}

void GetScrollRange(HWND hwnd, int, int16_t* minPos, int16_t* maxPos) {
    QScrollBar* s = ScrollBarOf(hwnd);
    *minPos = s ? int16_t(s->minimum()) : 0;
    *maxPos = s ? int16_t(s->maximum()) : 0;
}

void ClickControl(HWND control) {
    if (auto* b = qobject_cast<QAbstractButton*>(WidgetOf(control))) b->click();
}

std::string ShowToolTipForTest(HWND control) {
    QWidget* widget = WidgetOf(control);
    if (!widget) return std::string();
    QToolTip::hideText();
    QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
    // A widget without a tooltip ignores the event and shows nothing.
    std::string shown =
        help.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    QToolTip::hideText();
    return shown;
}
