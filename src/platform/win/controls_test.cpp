// SPDX-License-Identifier: MIT
// The control widgets of a dialog in the order they were created, which is
// the order of its template: by their handles, which are handed out in
// rising order (the stacking order of the widgets differs).
#include "platform/win/controls_test.h"

#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/win/win_core.h"

namespace {

std::vector<QWidget*> ControlWidgets(HWND dialog) {
    std::vector<QWidget*> out;
    QWidget* parent = WidgetOf(dialog);
    if (!parent) return out;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child);
            w && !w->isWindow() && w->property("platformHwnd").isValid())
            out.push_back(w);
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
        return a->property("platformHwnd").toInt() < b->property("platformHwnd").toInt();
    });
    return out;
}

}  // namespace

std::vector<PixelRect> DialogControlRects(HWND dialog) {
    std::vector<PixelRect> out;
    for (QWidget* w : ControlWidgets(dialog)) {
        QRect g = w->geometry();
        out.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    return out;
}

std::vector<uint32_t> GrabDialogControl(HWND dialog, size_t index, int* width, int* height) {
    std::vector<QWidget*> widgets = ControlWidgets(dialog);
    *width = *height = 0;
    if (index >= widgets.size()) return {};
    QImage image = widgets[index]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    std::vector<uint32_t> px(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            px[size_t(y) * size_t(image.width()) + size_t(x)] = image.pixel(x, y) & 0xFFFFFFu;
    return px;
}

double WindowPixelRatio(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w ? w->devicePixelRatioF() : 1.0;
}
