// SPDX-License-Identifier: MIT
// The end-to-end floor's work, whole: its words as main() gets them, its
// status as main() returns it. The plain program calls it at once; the Qt
// floor shows a window first.
#pragma once

int FloorMain(int argc, char** argv);
