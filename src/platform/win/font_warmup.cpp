// SPDX-License-Identifier: MIT
// Fontconfig's start, ahead of Qt's first font. The first font Qt resolves
// has fontconfig read its configuration and its font lists, about a third of
// the program's start; that work needs nothing of Qt, so it runs on a thread
// of its own while Qt connects to the display, and Qt's first font waits for
// it instead of doing it again.
#include <dlfcn.h>

#include <thread>

#include "platform/win/win_core.h"

namespace {
struct Warmup {
    std::thread thread;
    ~Warmup() {
        if (thread.joinable()) thread.join();
    }
} warmup;
}  // namespace

void StartFontWarmup() {
    if (warmup.thread.joinable()) return;
    // Qt's own fontconfig, already loaded with Qt: found by name, so that
    // nothing more is linked.
    using Init = int (*)();
    auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init) warmup.thread = std::thread([init] { init(); });
}

void WaitForFontWarmup() {
    if (warmup.thread.joinable()) warmup.thread.join();
}
