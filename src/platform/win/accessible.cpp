// SPDX-License-Identifier: MIT
// What a screen reader meets: the roles of the layer's windows (a frame for
// a top-level window, a dialog for a modal one, a panel for the client area
// and the control panel, a group for a recessed frame, a picture for a
// bitmap, a separator for a dip line), the names of
// containers without a caption, and labels tied to the values and fields
// they caption.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "platform/win/win_core.h"

namespace {

// The role a widget of the layer takes, or none for the role Qt gives it.
// It is read from the window table and the widget's place alone, so that it
// holds whenever Qt first asks.
bool RoleOf(QWidget* widget, QAccessible::Role* role) {
    const QVariant handle = widget->property("platformHwnd");
    Window* w = handle.isValid() ? Win(HWND(handle.toInt())) : nullptr;
    if (!w) return false;
    switch (w->kind) {
        case WindowKind::Control:
            if (w->control == ControlKind::Shade) {
                *role = QAccessible::Grouping;
                return true;
            }
            if (w->control == ControlKind::DipLine) {
                *role = QAccessible::Separator;
                return true;
            }
            if (w->control == ControlKind::Picture || w->control == ControlKind::Icon) {
                *role = QAccessible::Graphic;
                return true;
            }
            return false;
        case WindowKind::Dialog:
            // A modal dialog, or the panel that fills a window.
            *role = widget->isWindow() ? QAccessible::Dialog : QAccessible::Pane;
            return true;
        case WindowKind::Custom: {
            // A top-level window, or its client area below the menu bar.
            QWidget* parent = widget->parentWidget();
            if (widget->isWindow())
                *role = QAccessible::Window;
            else if (parent && parent->isWindow() && parent->property("platformHwnd") == handle)
                *role = QAccessible::Pane;
            else
                return false;  // a window of a custom class keeps the role Qt gives it
            return true;
        }
    }
    return false;
}

QAccessibleInterface* LayerRoles(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    QAccessible::Role role;
    if (!widget || !RoleOf(widget, &role)) return nullptr;
    return new QAccessibleWidget(widget, role);
}

}  // namespace

void InstallAccessibleRoles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(LayerRoles);
}

void NameClientArea(QWidget* client) {
    client->setAccessibleName(QStringLiteral("Window contents"));
}

void DescribeDialogForScreenReaders(HWND dialog, const DialogTemplate& tpl) {
    QWidget* d = WidgetOf(dialog);
    if (!d) return;
    if (!tpl.name.empty()) d->setAccessibleName(QString::fromStdString(tpl.name));
    // A caption is the label of the same dialog that shows its text.
    for (const ControlTemplate& c : tpl.controls) {
        QWidget* target = c.caption.empty() ? nullptr : WidgetOf(GetDlgItem(dialog, c.id));
        if (!target) continue;
        const QString caption = QString::fromStdString(c.caption);
        for (QLabel* label : d->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label != target && label->text() == caption) {
                label->setBuddy(target);
                break;
            }
    }
}
