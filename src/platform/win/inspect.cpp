// SPDX-License-Identifier: MIT
// Reads back what the controls of a dialog show: places, text extents in
// the controls' own fonts, accessibility texts and pictures.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/win/inspect_test.h"
#include "platform/win/win_core.h"

namespace {

PixelRect Pixels(const QRect& r) {
    return PixelRect{r.x(), r.y(), r.width(), r.height()};
}

// Where a control draws its text, in its own coordinates, and the text.
QRect TextArea(QWidget* w, const Window& win, QString* text, Qt::Alignment* align) {
    QStyleOptionButton opt;
    // Copies the widget's rectangle, state, font metrics and palette into the option, from which
    // the style works out the contents rectangles below.
    opt.initFrom(w);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        *text = l->text();
        *align = l->alignment();
        return l->contentsRect();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        *text = e->text();
        *align = e->alignment();
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        // Leaves two pixels more than the frame at the left and right. With a frame of 2, a 100 x
        // 20 field gives x = 4, y = 2, width 92, height 16.
        return e->rect().adjusted(frame + 2, frame, -frame - 2, -frame);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        *text = WithoutMnemonic(b->text());
        opt.text = *text;
        // Check boxes and radio buttons are QAbstractButtons too, so they are told apart here,
        // before the centred case that takes the remaining buttons.
        if (qobject_cast<QCheckBox*>(w)) {
            *align = Qt::AlignLeft | Qt::AlignVCenter;
            return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
        }
        if (qobject_cast<QRadioButton*>(w)) {
            *align = Qt::AlignLeft | Qt::AlignVCenter;
            return w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w);
        }
        *align = Qt::AlignCenter;
        // The window's own control kind decides here, not the Qt class; a button of another kind
        // has its text centred in its whole rectangle.
        if (win.control == ControlKind::PushButton)
            return w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
        return w->rect();
    }
    // For other widgets *text stays empty, which makes DialogControls leave the text fields at
    // their defaults.
    return QRect();
}

std::string RoleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button: return "button";
        case QAccessible::CheckBox: return "check box";
        case QAccessible::RadioButton: return "radio button";
        case QAccessible::StaticText: return "label";
        case QAccessible::EditableText: return "text";
        case QAccessible::Graphic: return "picture";
        case QAccessible::ScrollBar: return "scroll bar";
        case QAccessible::Border: return "frame";
        case QAccessible::Separator: return "separator";
        case QAccessible::Client: return "client";
        case QAccessible::Grouping: return "group";
        case QAccessible::Pane: return "panel";
        case QAccessible::Window: return "window";
        case QAccessible::Dialog: return "dialog";
        default: return "role " + std::to_string(int(role));
    }
}

}  // namespace

// Walks the dialog's direct children, keeps those registered as its windows, and measures each
// one's text inside the area TextArea gives. A handle without a widget yields an empty list.
std::vector<ControlView> DialogControls(HWND dialog) {
    std::vector<ControlView> out;
    QWidget* d = WidgetOf(dialog);
    if (!d) return out;
    // Qt keeps children() in stacking order, moving a raised widget to the end and a lowered one
    // to the front, so the result runs from the bottom up.
    for (QObject* o : d->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // A child that is no widget gets handle 0 and must find no window in the next step,
        // because w is used unchecked after it.
        HWND h = w ? HandleOf(w) : 0;
        Window* win = Win(h);
        if (!win || win->parent != dialog) continue;
        ControlView c;
        c.hwnd = h;
        c.id = win->id;
        c.rect = Pixels(w->geometry());
        c.behind = win->kind == WindowKind::Control &&
                   (win->control == ControlKind::Shade || win->control == ControlKind::DipLine);
        // Qt gives -1 here when the font's size was set in points rather than pixels.
        c.fontPixels = w->font().pixelSize();
        QString text;
        Qt::Alignment align = Qt::AlignLeft;
        QRect area = win->kind == WindowKind::Control ? TextArea(w, *win, &text, &align) : QRect();
        if (!text.isEmpty()) {
            QFontMetrics m(w->font());
            c.text = text.toStdString();
            c.textWidth = m.horizontalAdvance(text);
            c.textHeight = m.height();
            // Aligning does not clip, so a text too large for its area shows as a rectangle
            // reaching outside it. Centred in a 100 x 20 area at the origin, a 40 x 16 text lands
            // at (30, 2), while one 120 wide starts at x = -10.
            QRect r = QStyle::alignedRect(Qt::LeftToRight, align, QSize(c.textWidth, c.textHeight), area);
            // The area is in the control's coordinates; adding its position in the dialog makes
            // textRect comparable with rect. A text at (30, 2) in a control at (10, 50) is
            // reported at (40, 52).
            c.textRect = Pixels(r.translated(w->pos()));
        }
        out.push_back(c);
    }
    return out;
}

AccessibleView AccessibleOf(HWND hwnd) {
    AccessibleView v;
    QWidget* w = WidgetOf(hwnd);
    // Qt owns the interface and keeps it in its cache, so it is not deleted here.
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!a) return v;
    v.found = true;
    v.name = a->text(QAccessible::Name).toStdString();
    v.description = a->text(QAccessible::Description).toStdString();
    v.role = RoleName(a->role());
    // Asks only for the relations in which the other object labels this one; an entry may carry a
    // null interface, which is passed over.
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (label) v.labelledBy.push_back(label->text(QAccessible::Name).toStdString());
    return v;
}

double DevicePixelRatioOf(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w ? w->devicePixelRatioF() : 1.0;
}
