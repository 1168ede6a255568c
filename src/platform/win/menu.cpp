// SPDX-License-Identifier: MIT
// Menu bars built from their templates; items are found by command number.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "platform/win/inspect_test.h"
#include "platform/win/win_core.h"

namespace {

struct MenuBar {
    QPointer<QMenuBar> bar;
    HWND owner = 0;
    std::map<UINT, QAction*> items;
};
std::map<HMENU, MenuBar> menus;
HMENU nextMenu = 1;
int menuBarHeight = 0;

void AddItems(MenuBar& m, QWidget* menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        QString text = QString::fromStdString(item.text);
        if (item.text.empty() && item.items.empty() && item.id == 0) {
            if (auto* qm = qobject_cast<QMenu*>(menu)) qm->addSeparator();
            continue;
        }
        if (!item.items.empty()) {
            QMenu* sub = new QMenu(text, menu);
            AddItems(m, sub, item.items);
            if (auto* bar = qobject_cast<QMenuBar*>(menu))
                bar->addMenu(sub);
            else
                static_cast<QMenu*>(menu)->addMenu(sub);
            continue;
        }
        QAction* action = new QAction(text, menu);
        UINT id = UINT(item.id);
        HWND owner = m.owner;
        QObject::connect(action, &QAction::triggered, [action, id, owner](bool checked) {
            // Only the program sets check marks; undo Qt's own toggle.
            if (action->isCheckable()) {
                QSignalBlocker block(action);
                action->setChecked(!checked);
            }
            PostMessage(owner, WM_COMMAND, WPARAM(id), 0);
        });
        menu->addAction(action);
        m.items[id] = action;
    }
}

QAction* Item(HMENU menu, UINT id, UINT flags) {
    auto it = menus.find(menu);
    if (it == menus.end() || (flags & MF_BYPOSITION)) return nullptr;
    auto a = it->second.items.find(id);
    return a == it->second.items.end() ? nullptr : a->second;
}

}  // namespace

HMENU CreateMenuBar(int menuId, HWND owner, QWidget* frame) {
    const std::vector<MenuItemTemplate>* tpl = FindResourceMenu(menuId);
    if (!tpl) return 0;
    HMENU h = nextMenu++;
    MenuBar& m = menus[h];
    m.owner = owner;
    m.bar = new QMenuBar(frame);
    m.bar->setNativeMenuBar(false);
    AddItems(m, m.bar, *tpl);
    menuBarHeight = m.bar->sizeHint().height();
    return h;
}

void DestroyMenuBar(HMENU menu) {
    menus.erase(menu);
}

int MenuBarHeight() {
    if (!menuBarHeight) {
        QMenuBar probe;
        probe.addMenu("&File");
        menuBarHeight = probe.sizeHint().height();
    }
    return menuBarHeight;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? w->menu : 0;
}

int CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    QAction* a = Item(menu, id, flags);
    if (!a) return -1;
    int previous = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    QSignalBlocker block(a);
    // Only a checked item is checkable: Qt draws an empty box beside an
    // unchecked checkable item, where the platform shows nothing.
    const bool checked = (flags & MF_CHECKED) != 0;
    a->setCheckable(checked);
    a->setChecked(checked);
    return previous;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId, const std::string& text) {
    QAction* a = Item(menu, position, flags);
    if (!a) return FALSE;
    a->setText(QString::fromStdString(text));
    if (newId != position) {
        auto& items = menus[menu].items;
        items.erase(position);
        items[newId] = a;
    }
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    QAction* a = Item(menu, id, flags);
    if (!a) return UINT(-1);
    return a->isChecked() ? MF_CHECKED : 0;
}

std::string GetMenuString(HMENU menu, UINT id, UINT flags) {
    QAction* a = Item(menu, id, flags);
    return a ? a->text().toStdString() : std::string();
}

// Test hands: triggers a menu item as a person choosing it would.
bool TriggerMenuItem(HMENU menu, UINT id) {
    QAction* a = Item(menu, id, MF_BYCOMMAND);
    if (!a) return false;
    a->trigger();
    return true;
}

// What the style draws beside an item: a box for a checkable item, with a
// mark in it when checked; nothing for an item that cannot be checked.
MenuMark MenuItemMark(HMENU menu, UINT id) {
    QAction* a = Item(menu, id, MF_BYCOMMAND);
    if (!a || !a->isCheckable()) return MenuMark::None;
    return a->isChecked() ? MenuMark::Check : MenuMark::EmptyBox;
}
