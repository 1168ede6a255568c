// SPDX-License-Identifier: MIT
// SDL's functions as the sound service calls them, each forwarded to the SDL
// library, which is loaded on the first call instead of with the program:
// the library and the thirty-odd libraries it needs (sound servers, codecs,
// display protocols) would otherwise be mapped and relocated before the
// first window appears. Without the library the calls fail as SDL's own do
// when no sound service works: a negative or zero result and an error text.
//
// A function of SDL that the platform starts to use is added to the list
// below with its declaration's result and parameters; the packages depend
// on the SDL version that has them all (packaging.sdl_version checks it).
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

namespace {

void* Library() {
    static void* handle = [] {
        void* h = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return h ? h : dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
    }();
    return handle;
}

template <class Fn>
Fn Resolve(const char* name) {
    void* h = Library();
    return h ? reinterpret_cast<Fn>(dlsym(h, name)) : nullptr;
}

constexpr const char* kNoLibrary = "the SDL library cannot be loaded";

}  // namespace

// Each entry: result, name, parameters with names, the arguments, and what
// the call gives when the library or the function is missing.
#define KELVARI_SDL_FUNCTIONS(X)                                                                        \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                              \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )                                               \
    X(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)                                                  \
    X(int, SDL_AudioInit, (const char* driver_name), (driver_name), -1)                                 \
    X(void, SDL_AudioQuit, (void), (), )                                                                \
    X(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)                                      \
    X(int, SDL_GetNumAudioDevices, (int iscapture), (iscapture), -1)                                    \
    X(const char*, SDL_GetAudioDeviceName, (int index, int iscapture), (index, iscapture), nullptr)     \
    X(int, SDL_GetAudioDeviceSpec, (int index, int iscapture, SDL_AudioSpec* spec),                     \
      (index, iscapture, spec), -1)                                                                     \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                           \
      (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,        \
       int allowed_changes),                                                                            \
      (device, iscapture, desired, obtained, allowed_changes), 0)                                       \
    X(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev), SDL_AUDIO_STOPPED)     \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), )             \
    X(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len), -1) \
    X(Uint32, SDL_DequeueAudio, (SDL_AudioDeviceID dev, void* data, Uint32 len), (dev, data, len), 0)   \
    X(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)                                \
    X(void, SDL_ClearQueuedAudio, (SDL_AudioDeviceID dev), (dev), )                                     \
    X(void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev), )                                      \
    X(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev), )                                    \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )                                     \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)           \
    X(int, SDL_PeepEvents,                                                                              \
      (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),      \
      (events, numevents, action, minType, maxType), -1)                                                \
    X(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                             \
    X(Uint64, SDL_GetTicks64, (void), (), 0)                                                            \
    X(void, SDL_TLSCleanup, (void), (), )                                                               \
    X(void, SDL_Delay, (Uint32 ms), (ms), )

#define KELVARI_SDL_FORWARD(result, name, params, args, fallback)       \
    extern "C" result SDLCALL name params {                             \
        static const auto fn = Resolve<result(SDLCALL*) params>(#name); \
        if (!fn) return fallback;                                       \
        return fn args;                                                 \
    }
KELVARI_SDL_FUNCTIONS(KELVARI_SDL_FORWARD)
#undef KELVARI_SDL_FORWARD

extern "C" const char* SDLCALL SDL_GetError(void) {
    static const auto fn = Resolve<const char*(SDLCALL*)(void)>("SDL_GetError");
    return fn ? fn() : kNoLibrary;
}

// Needs nothing of the library.
extern "C" void* SDLCALL SDL_memset(void* dst, int c, size_t len) {
    return std::memset(dst, c, len);
}
