// SPDX-License-Identifier: MIT
// Capability queries. SDL converts every one of the twelve standard formats,
// so a device that SDL offers supports all of them; no device, none.
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/wave/wave_internal.h"
#include "platform/wave/wave_streams.h"
#include "platform/wave/wave_test.h"

namespace {
constexpr DWORD kAllFormats = 0xFFF;
bool scripted = false;
DWORD scriptedOut = kAllFormats;
DWORD scriptedIn = kAllFormats;

// A device is there when SDL lists one or, failing that, when its default
// device opens: some backends fill their list only after start-up, and some
// leave out devices (a sound server's monitor) that the default still names.
bool SdlDeviceThere(bool capture) {
    if (!EnsureSdlAudio()) return false;
    SdlSlot settings;
    settings.capture = capture;
    // Only waits for closes under way: nothing kept has these settings.
    TakeKeptSdlDevice(settings);
    if (SDL_GetNumAudioDevices(capture ? 1 : 0) > 0) return true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 11025;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, nullptr, 0);
    if (!dev) return false;
    // Opened paused and never started: nothing of it runs.
    auto* slot = new SdlSlot(settings);
    slot->id = dev;
    ReleaseSdlDevice(slot, false);
    return true;
}

// The query started ahead: its thread, and whether its answer is in.
struct Query {
    std::thread thread;
    bool joinable() const { return thread.joinable(); }
    void join() { thread.join(); }
    // A program that ends before anything waited still waits for it.
    ~Query() {
        if (thread.joinable()) thread.join();
    }
} query;
std::atomic<bool> queryDone{true};
thread_local bool onQueryThread = false;

DWORD FormatsOf(bool capture) {
    WaitForDeviceQuery();
    if (scripted) return capture ? scriptedIn : scriptedOut;
    // Asked once per SDL session: the count and the capabilities queries
    // would otherwise each open the default device.
    static unsigned askedIn[2] = {~0u, ~0u};
    static bool there[2] = {false, false};
    int d = capture ? 1 : 0;
    if (askedIn[d] != SdlAudioSession()) {
        there[d] = SdlDeviceThere(capture);
        askedIn[d] = SdlAudioSession();
    }
    return there[d] ? kAllFormats : 0;
}
}  // namespace

void WaitForDeviceQuery() {
    if (!onQueryThread && query.joinable()) query.join();
}

void waveStartDeviceQuery() {
    WaitForDeviceQuery();
    if (scripted) return;
    queryDone = false;
    query.thread = std::thread([] {
        onQueryThread = true;
        FormatsOf(false);
        FormatsOf(true);
        // SDL keeps an error text for each thread that called it, and frees
        // it by itself only for threads it made.
        SDL_TLSCleanup();
        queryDone = true;
    });
}

bool waveDeviceQueryDone() {
    return queryDone;
}

void SetScriptedDevice(bool on) {
    WaitForDeviceQuery();
    scripted = on;
}
bool IsScriptedDevice() {
    return scripted;
}
void SetScriptedCaps(DWORD outFormats, DWORD inFormats) {
    scriptedOut = outFormats & kAllFormats;
    scriptedIn = inFormats & kAllFormats;
}

UINT waveOutGetNumDevs() {
    return FormatsOf(false) ? 1 : 0;
}
UINT waveInGetNumDevs() {
    return FormatsOf(true) ? 1 : 0;
}

MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT size) {
    if (!caps || size < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Caps)) return r;
    DWORD formats = FormatsOf(false);
    if ((deviceId != 0 && deviceId != WAVE_MAPPER) || !formats) return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    std::strncpy(caps->szPname, "Default output", sizeof caps->szPname - 1);
    caps->dwFormats = formats;
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInGetDevCaps(UINT deviceId, WAVEINCAPS* caps, UINT size) {
    if (!caps || size < sizeof(WAVEINCAPS)) return MMSYSERR_INVALPARAM;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Caps)) return r;
    DWORD formats = FormatsOf(true);
    if ((deviceId != 0 && deviceId != WAVE_MAPPER) || !formats) return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    std::strncpy(caps->szPname, "Default input", sizeof caps->szPname - 1);
    caps->dwFormats = formats;
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}
