// Dialog controls on Qt widgets: push buttons, bitmap buttons with their
// three faces, check boxes, radio buttons, edit fields, texts, recessed
// frames, pictures and horizontal scroll bars. Each reports to its dialog as
// the platform's controls do.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/win/win_core.h"

constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;

QFont DialogFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    return font;
}

QImage ResourceImage(int id) {
    const BitmapResource* r = FindResourceBitmap(id);
    if (!r) return QImage();
    QImage image(r->width, r->height, QImage::Format_RGB32);
    for (int y = 0; y < r->height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* source = r->pixels + size_t(y) * size_t(r->width);
        for (int x = 0; x < r->width; ++x) line[x] = 0xFF000000u | source[x];
    }
    return image;
}

HICON LoadIcon(HINSTANCE, int id) {
    return FindResourceBitmap(id) ? HICON(id) : 0;
}

QIcon IconOf(HICON icon) {
    QImage image = ResourceImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

namespace {

// A push button with id n that shows its face bitmaps (module.h).
class FaceButton : public QAbstractButton {
  public:
    FaceButton(int id, QWidget* parent) : QAbstractButton(parent) {
        normal_ = ResourceImage(BITMAP_FACE_NORMAL + id);
        pressed_ = ResourceImage(BITMAP_FACE_PRESSED + id);
        focused_ = ResourceImage(BITMAP_FACE_FOCUSED + id);
    }
    QSize faceSize() const { return normal_.isNull() ? QSize() : normal_.size(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QImage& face = isDown() ? pressed_ : hasFocus() ? focused_ : normal_;
        if (face.isNull()) {
            p.fillRect(rect(), palette().button());
            p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        } else {
            p.drawImage(QPoint(0, 0), face);
        }
        if (hasFocus()) {
            // A dotted focus cue, so that the keyboard user sees where Tab is.
            QPen pen(Qt::black, 1, Qt::DotLine);
            p.setPen(pen);
            p.drawRect(rect().adjusted(3, 3, -4, -4));
        }
    }

  private:
    QImage normal_, pressed_, focused_;
};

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

void CreateDialogControls(HWND dialog, const DialogTemplate& tpl) {
    QWidget* parent = WidgetOf(dialog);
    QWidget* previousTab = nullptr;
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& c : tpl.controls) {
        int x = DluX(c.x), y = DluY(c.y);
        int cx = DluX(c.x + c.cx) - x, cy = DluY(c.y + c.cy) - y;
        QString text = QString::fromStdString(c.text);

        if (c.kind == ControlKind::Custom) {
            HWND h = CreateWindow(c.className, c.text, WS_CHILD | WS_VISIBLE, int16_t(x), int16_t(y),
                                  int16_t(cx), int16_t(cy), dialog, HMENU(c.id < 0 ? 0 : c.id), 1);
            if (QWidget* w = WidgetOf(h)) w->setFocusPolicy(Qt::NoFocus);
            continue;
        }

        Window w;
        w.kind = WindowKind::Control;
        w.parent = dialog;
        w.id = c.id;
        w.style = c.style;
        w.control = c.kind;
        HWND hwnd = NewWindow(w);
        if (!hwnd) continue;
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::PushButton: {
                auto* b = new QPushButton(text, parent);
                b->setAutoDefault(false);
                QObject::connect(b, &QPushButton::clicked, [hwnd] { PostCommand(hwnd, BN_CLICKED); });
                widget = b;
                break;
            }
            case ControlKind::BitmapButton: {
                auto* b = new FaceButton(c.id, parent);
                b->setText(text);
                QSize face = b->faceSize();
                if (face.isValid()) {
                    cx = face.width();
                    cy = face.height();
                }
                QObject::connect(b, &QAbstractButton::clicked, [hwnd] { PostCommand(hwnd, BN_CLICKED); });
                widget = b;
                break;
            }
            case ControlKind::CheckBox: {
                auto* b = new QCheckBox(text, parent);
                QObject::connect(b, &QCheckBox::clicked, [hwnd] { PostCommand(hwnd, BN_CLICKED); });
                widget = b;
                break;
            }
            case ControlKind::RadioButton: {
                auto* b = new QRadioButton(text, parent);
                b->setAutoExclusive(false);
                if ((c.style & WS_GROUP) || !group) {
                    group = new QButtonGroup(parent);
                    group->setExclusive(true);
                }
                group->addButton(b);
                QObject::connect(b, &QRadioButton::clicked, [hwnd] { PostCommand(hwnd, BN_CLICKED); });
                widget = b;
                break;
            }
            case ControlKind::Edit: {
                auto* e = new QLineEdit(text, parent);
                e->setAlignment(c.align == 2   ? Qt::AlignRight
                                : c.align == 1 ? Qt::AlignHCenter
                                               : Qt::AlignLeft);
                QObject::connect(e, &QLineEdit::textChanged, [hwnd] { PostCommand(hwnd, EN_CHANGE); });
                widget = e;
                break;
            }
            case ControlKind::Static: {
                auto* l = new QLabel(text, parent);
                l->setTextFormat(Qt::PlainText);
                Qt::Alignment a = c.align == 2   ? Qt::AlignRight
                                  : c.align == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
                l->setAlignment(a | Qt::AlignTop);
                widget = l;
                break;
            }
            case ControlKind::Shade: {
                auto* f = new QFrame(parent);
                f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                f->setLineWidth(1);
                widget = f;
                break;
            }
            case ControlKind::DipLine: {
                auto* f = new QFrame(parent);
                f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                widget = f;
                break;
            }
            case ControlKind::Picture:
            case ControlKind::Icon: {
                auto* l = new QLabel(parent);
                QImage image = ResourceImage(c.resource);
                if (!image.isNull()) {
                    // A picture or icon fills its control, so that it stays inside
                    // the frame drawn around it and clear of its neighbours.
                    if (image.width() > cx || image.height() > cy)
                        image = image.scaled(cx, cy, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    l->setPixmap(QPixmap::fromImage(image));
                }
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                widget = l;
                break;
            }
            case ControlKind::ScrollBar: {
                auto* s = new QScrollBar(Qt::Horizontal, parent);
                s->setFocusPolicy(Qt::NoFocus);
                s->setPageStep(1);
                new ScrollWatcher(hwnd, s);
                widget = s;
                break;
            }
            case ControlKind::Custom: break;
        }
        if (!widget) {
            ForgetWindow(hwnd);
            continue;
        }
        widget->setProperty("platformHwnd", int(hwnd));
        if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
            // The dialog font is wider than the one the templates were laid
            // out for: a check box or radio button grows to show its whole
            // label rather than cut it off.
            cx = std::max(cx, widget->sizeHint().width());
        }
        widget->setGeometry(x, y, cx, cy);
        if (c.kind == ControlKind::Shade || c.kind == ControlKind::DipLine) widget->lower();
        bool tabStop = (c.style & WS_TABSTOP) != 0;
        if (c.kind == ControlKind::PushButton || c.kind == ControlKind::BitmapButton ||
            c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ||
            c.kind == ControlKind::Edit)
            widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        else if (c.kind != ControlKind::ScrollBar)
            widget->setFocusPolicy(Qt::NoFocus);
        if (tabStop) {
            if (previousTab) QWidget::setTabOrder(previousTab, widget);
            previousTab = widget;
        }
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
    } else if (auto* e = qobject_cast<QLineEdit*>(w->widget)) {
        e->setText(t);
    }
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
