// SPDX-License-Identifier: MIT
// Helpers shared by the audio tests: a window to receive the service's
// notices, waiting for a notice, PCM formats, and SDL's disk driver.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave/mmsystem.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"
#include "platform/win/windowing.h"
#include "shell/program.h"

namespace audio_test {

inline void StartWindowing() {
    static int argc = 1;
    static char name[] = "kelvari_tests";
    static char* argv[] = {name, nullptr};
    StartPlatform(&argc, argv);
}

// A fresh layer with one plain window, to which notices can be posted.
inline HWND NoticeWindow() {
    StartWindowing();
    ResetWindowing();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "AudioTestNotices";
    RegisterClass(&wc);
    return CreateWindow("AudioTestNotices", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0);
}

// Takes every queued message; returns the first `message` for `hwnd`, or
// nothing when none came within the time.
inline std::optional<MSG> WaitForMessage(HWND hwnd, UINT message, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == hwnd && msg.message == message) return msg;
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        ProcessPlatformEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Counts the queued `message`s for `hwnd` now, taking every queued message.
inline int DrainCount(HWND hwnd, UINT message) {
    int n = 0;
    MSG msg;
    ProcessPlatformEvents();
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        if (msg.hwnd == hwnd && msg.message == message) n++;
    return n;
}

inline PCMWAVEFORMAT Pcm(DWORD rate, WORD channels, WORD bits) {
    PCMWAVEFORMAT f = {};
    f.wf.wFormatTag = WAVE_FORMAT_PCM;
    f.wf.nChannels = channels;
    f.wf.nSamplesPerSec = rate;
    f.wf.nBlockAlign = WORD(channels * bits / 8);
    f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
    f.wBitsPerSample = bits;
    return f;
}

// Runs SDL on its disk driver while it lives: what is played goes to a file
// and what is recorded comes from one. SDL's audio starts again on both
// ends, so nothing may be open across them.
class DiskDriver {
  public:
    DiskDriver(const std::string& outPath, const std::string& inPath) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        oldDriver_ = old ? old : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", outPath.c_str(), 1);
        setenv("SDL_DISKAUDIOFILEIN", inPath.c_str(), 1);
        SetScriptedDevice(false);
        RestartSdlAudio();
    }
    ~DiskDriver() {
        RestartSdlAudio();
        if (oldDriver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIOFILEIN");
    }

  private:
    std::string oldDriver_;
};

// A private file name under the build's temporary folder.
inline std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/kelvari_" + std::to_string(::getpid()) + "_" + name;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The bytes between the leading and trailing runs of `silence`.
inline std::vector<uint8_t> StripSilence(const std::vector<uint8_t>& bytes, uint8_t silence) {
    size_t b = 0, e = bytes.size();
    while (b < e && bytes[b] == silence) b++;
    while (e > b && bytes[e - 1] == silence) e--;
    return std::vector<uint8_t>(bytes.begin() + long(b), bytes.begin() + long(e));
}

}  // namespace audio_test
