// SPDX-License-Identifier: MIT
#include <SDL.h>

#include "platform/wave/wave_internal.h"
#include "platform/wave/wave_test.h"

namespace {
// Starts SDL's audio subsystem at most once per session and remembers the outcome, so a failed
// start is not tried again until RestartSdlAudio clears both flags and raises the session count.
bool tried = false, ok = false;
unsigned session = 0;
}  // namespace

unsigned SdlAudioSession() {
    return session;
}

bool EnsureSdlAudio() {
    WaitForDeviceQuery();
    if (!tried) {
        tried = true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        QuietSoundLibraries();
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return ok;
}

void RestartSdlAudio() {
    WaitForDeviceQuery();
    CloseAllSdlDevices();
    // SDL counts the starts of a subsystem, so only a start that succeeded is paired with a quit.
    if (tried && ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    tried = ok = false;
    ++session;
}

std::string SdlAudioDriverName() {
    if (!EnsureSdlAudio()) return "none";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}
