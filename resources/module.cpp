// SPDX-License-Identifier: MIT
// The table of the program's module that the windowing layer reads.
#include "resources/templates.h"

const MODULE& ProgramModule() {
    static const MODULE module = {
        .applicationName = "Kelvari",
        .desktopFileName = "kelvari",
        .findDialog = FindDialogTemplate,
        .findMenu = FindMenuTemplate,
        .findBitmap = FindBitmapResource,
        .findBitmapOfSize = FindBitmapResourceOfSize,
    };
    return module;
}
