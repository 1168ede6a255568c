// The program's module as the layer reads it: registered once at start-up.
#include "platform/win/module.h"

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
