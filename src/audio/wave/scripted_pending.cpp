// Weak placeholders for the scripted device while it is being written; must
// be gone before landing.
#include <cstdio>
#include <cstdlib>

#include "audio/wave/wave_test.h"

namespace {
[[noreturn]] void NotBuilt() {
    std::fprintf(stderr, "not built yet: the scripted sound device\n");
    std::exit(2);
}
}  // namespace

__attribute__((weak)) std::string ScriptedDeviceDescription() { NotBuilt(); }
__attribute__((weak)) void ScriptedAdvance(uint32_t) { NotBuilt(); }
__attribute__((weak)) void ScriptedInput(const std::string&) { NotBuilt(); }
__attribute__((weak)) void ScriptedDone() { NotBuilt(); }
