// SPDX-License-Identifier: MIT
// The program's resources: menu 500, dialogs 1000/2000/3000, the bitmaps and
// the icon, in the formats the windowing layer reads (platform/win/module.h).
#pragma once

#include "platform/win/module.h"

const DialogTemplate* FindDialogTemplate(int id);
const std::vector<MenuItemTemplate>* FindMenuTemplate(int id);
const BitmapResource* FindBitmapResource(int id);  // the first of that number
const BitmapResource* FindBitmapResourceOfSize(int id, int width, int height);
// The module table the program registers at start-up.
const MODULE& ProgramModule();
