// SPDX-License-Identifier: MIT
// Starting the windowing services and letting them deliver what the desktop
// has sent: the program's start and its idle pump call these.
#pragma once

#include <string>

// Starts Qt (QApplication) when it is not running yet; the entry point, the
// driver and the test fixture call it once.
void InitWindowing(int* argc, char** argv);
// Where the display server that Qt tries (X11 through DISPLAY, Wayland
// through WAYLAND_DISPLAY, as QT_QPA_PLATFORM or the session type choose)
// cannot be reached, InitWindowing calls `report` with the display's name
// (empty when the variable is not set) and the variable, and the program
// ends with status 1. Without a report Qt aborts as it does by itself.
using DisplayReport = void (*)(const std::string& display, const std::string& variable);
void SetUnreachableDisplayReport(DisplayReport report);

// Lets Qt deliver what it has pending (input, paints, posted wake-ups).
void ProcessPlatformEvents();
