// SPDX-License-Identifier: MIT
// Starting the windowing services and letting them deliver what the desktop
// has sent: the program's start and its idle pump call these.
#pragma once

// Starts Qt (QApplication) when it is not running yet; the entry point, the
// driver and the test fixture call it once.
void InitWindowing(int* argc, char** argv);

// Lets Qt deliver what it has pending (input, paints, posted wake-ups).
void ProcessPlatformEvents();
