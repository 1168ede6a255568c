// SPDX-License-Identifier: MIT
// The kelvari program: the editor on the real windowing and sound services.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/windowing.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void ReportUnreachableDisplay(const std::string& display, const std::string& variable) {
    if (display.empty())
        std::fprintf(stderr, "kelvari: cannot open a display: %s is not set\n", variable.c_str());
    else
        std::fprintf(stderr, "kelvari: cannot open display %s (%s)\n", display.c_str(), variable.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    // Without a display server Qt would abort with advice about reinstalling;
    // say what is missing instead. QT_QPA_PLATFORM names a platform of its own
    // (offscreen, vnc, ...), which needs neither.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("kelvari: no display: set DISPLAY or WAYLAND_DISPLAY, or run it on a desktop\n", stderr);
        return 1;
    }
    // A display that is named but cannot be reached: one line that names it.
    SetUnreachableDisplayReport(ReportUnreachableDisplay);
    StartPlatform(&argc, argv);
    return WinMain(1, 0, "", SW_SHOWNORMAL);
}
