// SPDX-License-Identifier: MIT
// Counts the paint events of the widgets inside one top-level widget: what
// the start-up measurement watches for (the layer and the benchmark's plain
// Qt reference window both use it). Included only by Qt code.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* top) : top_(top) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == top_)
            ++paints;
        return false;
    }
    int paints = 0;

  private:
    QWidget* top_;
};
