// SPDX-License-Identifier: MIT
// The program's module as the layer reads it: registered once at start-up.
#include "platform/win/module.h"

#include <algorithm>

#include "platform/win/win_core.h"

namespace {
// A copy, so the caller's MODULE may go away after registering. Until then its four function
// pointers are null, and each Find function below returns null instead of calling through them.
MODULE module;
}  // namespace

void RegisterModule(const MODULE& m) {
    module = m;
}

const MODULE& RegisteredModule() {
    return module;
}

const DialogTemplate* FindResourceDialog(int id) {
    return module.findDialog ? module.findDialog(id) : nullptr;
}

const std::vector<MenuItemTemplate>* FindResourceMenu(int id) {
    return module.findMenu ? module.findMenu(id) : nullptr;
}

const BitmapResource* FindResourceBitmap(int id) {
    return module.findBitmap ? module.findBitmap(id) : nullptr;
}

const BitmapResource* FindResourceBitmapOfSize(int id, int width, int height) {
    return module.findBitmapOfSize ? module.findBitmapOfSize(id, width, height) : nullptr;
}

// Both edges are mapped and then subtracted, so controls that touch in dialog units touch in
// pixels. With 6 horizontal base units, x 1 and cx 1 give edges 2 and 3, a width of 1.
PixelRect TemplatePixelRect(const ControlTemplate& c) {
    int x = DluX(c.x), y = DluY(c.y);
    return {x, y, DluX(c.x + c.cx) - x, DluY(c.y + c.cy) - y};
}

PixelRect ControlPixelRect(const DialogTemplate& dialog, size_t index) {
    const ControlTemplate& c = dialog.controls[index];
    PixelRect r = TemplatePixelRect(c);
    if (c.kind != ControlKind::BitmapButton) return r;
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlTemplate& other = dialog.controls[i];
        if (i == index || other.kind != ControlKind::BitmapButton) continue;
        PixelRect o = TemplatePixelRect(other);
        int overlapX = std::min(r.x + r.width, o.x + o.width) - std::max(r.x, o.x);
        int overlapY = std::min(r.y + r.height, o.y + o.height) - std::max(r.y, o.y);
        if (overlapX <= 0 || overlapY <= 0) continue;
        // Only the button further left or higher gives way; the other keeps its rectangle when its
        // own index is asked for. At x 0, width 50, against a neighbour at 48, the width becomes
        // 48.
        if (overlapX < overlapY) {
            if (r.x < o.x) r.width = o.x - r.x;
        } else {
            if (r.y < o.y) r.height = o.y - r.y;
        }
    }
    return r;
}
