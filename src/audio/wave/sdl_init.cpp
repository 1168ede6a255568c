/*
 * Starts SDL audio once, without SDL's own signal handlers; a failed first attempt is not retried.
 */
#include <SDL.h>

#include "audio/wave/wave_internal.h"

bool EnsureSdlAudio() {
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return ok;
}
