// SPDX-License-Identifier: MIT
// The sound libraries' own diagnostics. ALSA prints every failed step of its
// configuration to standard error ("ALSA lib confmisc.c:855:(parse_card)
// cannot find card '0'", sixteen lines when SDL looks for devices on a
// machine with neither a sound server nor a card), where a person who started
// the editor from a terminal reads them as the editor's. The editor says
// what matters in its own boxes, so these go nowhere, unless
// KELVARI_SOUND_DEBUG is set to a non-empty value: then ALSA prints them as
// it always does.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/wave/wave_internal.h"

namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);

void Discard(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* debug = std::getenv("KELVARI_SOUND_DEBUG");
    if (debug && *debug) return;
    // The ALSA library that SDL brings with it, opened here first and never
    // closed, so that the handler stays set whenever SDL starts its drivers.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(Discard);
}
