// The program's module as the layer reads it: registered once at start-up.
#include "platform/win/module.h"

#include "platform/win/win_core.h"

namespace {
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

PixelRect ControlPixelRect(const ControlTemplate& c) {
    int x = DluX(c.x), y = DluY(c.y);
    return {x, y, DluX(c.x + c.cx) - x, DluY(c.y + c.cy) - y};
}
