// Closing SDL devices off the caller's thread. SDL_CloseAudioDevice waits
// for the device's thread to end and the sound server to let the stream go,
// some 50 ms on PulseAudio; the user-interface thread need not wait for it.
// A device is handed over only once it is paused, so that its callback never
// runs again. SDL's table of open devices is not safe against an open and a
// close at once, so every open, and the end of the audio subsystem, first
// waits for the closes handed over before it.
#include <SDL.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/wave/wave_internal.h"

namespace {
// The threads that close devices; each ends when its close is done. Joined
// at the program's end, so that no stream is left to the sound server.
struct Closers {
    std::mutex lock;
    std::vector<std::thread> threads;
    ~Closers() { WaitForSdlCloses(); }
};

Closers& TheClosers() {
    static Closers closers;
    return closers;
}
}  // namespace

void CloseSdlDeviceLater(unsigned device) {
    SDL_AudioDeviceID id = device;
    Closers& c = TheClosers();
    std::lock_guard<std::mutex> hold(c.lock);
    c.threads.emplace_back([id] { SDL_CloseAudioDevice(id); });
}

void WaitForSdlCloses() {
    Closers& c = TheClosers();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(c.lock);
        threads.swap(c.threads);
    }
    for (std::thread& t : threads) t.join();
}
