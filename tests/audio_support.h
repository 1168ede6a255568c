// SPDX-License-Identifier: MIT
// Helpers shared by the audio tests: a window to receive the service's
// notices, waiting for a notice, PCM formats, and SDL's disk driver.
#pragma once

#include <gtest/gtest.h>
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

// The service on SDL itself (the driver SDL_AUDIODRIVER names), with a
// window for its notices; no handle may stay open after a test.
class SdlServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        hwnd = NoticeWindow();
        SetScriptedDevice(false);
        DrainCount(hwnd, MM_WOM_DONE);
    }
    void TearDown() override {
        StallSdlCallbacks(false);
        EXPECT_EQ(OpenWaveHandleCount(), 0);
        SetScriptedDevice(true);
        ResetWindowing();
    }
    HWND hwnd = 0;
};

// Opens the output for mono 8-bit data at `rate` and plays `data` as its
// one buffer, whose header is `*h`; 0 when the output does not take it.
inline HWAVEOUT StartOutput(HWND hwnd, std::vector<uint8_t>& data, DWORD rate, WAVEHDR* h) {
    PCMWAVEFORMAT f = Pcm(rate, 1, 8);
    HWAVEOUT out = 0;
    if (waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return 0;
    *h = WAVEHDR{};
    h->lpData = reinterpret_cast<char*>(data.data());
    h->dwBufferLength = DWORD(data.size());
    if (waveOutPrepareHeader(out, h, sizeof *h) == MMSYSERR_NOERROR &&
        waveOutWrite(out, h, sizeof *h) == MMSYSERR_NOERROR)
        return out;
    waveOutClose(out);
    return 0;
}

// Opens the input for mono 8-bit data at `rate` and starts recording into
// the first `length` bytes of `block`, whose header is `*h`; 0 when the
// input does not take it.
inline HWAVEIN StartInput(HWND hwnd, std::vector<uint8_t>& block, DWORD length, DWORD rate, WAVEHDR* h) {
    PCMWAVEFORMAT f = Pcm(rate, 1, 8);
    HWAVEIN in = 0;
    if (waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return 0;
    *h = WAVEHDR{};
    h->lpData = reinterpret_cast<char*>(block.data());
    h->dwBufferLength = length;
    if (waveInPrepareHeader(in, h, sizeof *h) == MMSYSERR_NOERROR &&
        waveInAddBuffer(in, h, sizeof *h) == MMSYSERR_NOERROR && waveInStart(in) == MMSYSERR_NOERROR)
        return in;
    waveInClose(in);
    return 0;
}

// The bytes played or recorded so far, as the service reports them.
inline DWORD OutPosition(HWAVEOUT out) {
    MMTIME t = {};
    t.wType = TIME_BYTES;
    EXPECT_EQ(waveOutGetPosition(out, &t, sizeof t), MMSYSERR_NOERROR);
    return t.u.cb;
}
inline DWORD InPosition(HWAVEIN in) {
    MMTIME t = {};
    t.wType = TIME_BYTES;
    EXPECT_EQ(waveInGetPosition(in, &t, sizeof t), MMSYSERR_NOERROR);
    return t.u.cb;
}

// A device in use goes away: SDL's own removal event for it, or callbacks
// that stop coming (as PipeWire's driver does when its server stops).
enum class Loss { Event, Stall };
inline void LoseSdlDevice(Loss how, bool capture) {
    if (how == Loss::Event)
        ASSERT_TRUE(SimulateSdlDeviceRemoved(capture)) << "no SDL device is open";
    else
        StallSdlCallbacks(true);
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
