// SPDX-License-Identifier: MIT
// The waveform-audio service on SDL when a device goes away while in use:
// SDL's removal event for it (put in SDL's queue as a driver puts it), or
// callbacks that stop coming (as PipeWire's driver does when its server
// stops). The buffer comes back as from a reset, an input's with exactly the
// bytes captured until then; the calls that would use the device say why
// they cannot; the next device opens and works.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "audio_support.h"
#include "platform/wave/wave_internal.h"

using namespace audio_test;
using Clock = std::chrono::steady_clock;

namespace {
class AudioLost : public SdlServiceFixture {
  protected:
    // Waits, with a generous deadline, until `done`.
    template <class Done>
    static bool WaitFor(Done done, int timeoutMs = 10000) {
        auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

// A playback on a fresh device runs to its end: the device that went away
// does not stand in the way of the next one.
void PlaysToTheEnd(HWND hwnd) {
    std::vector<uint8_t> data(2205, 0x30);  // 0.2 s
    WAVEHDR h;
    HWAVEOUT out = StartOutput(hwnd, data, 11025, &h);
    ASSERT_NE(out, 0);
    EXPECT_TRUE(WaitForMessage(hwnd, MM_WOM_DONE, 10000));
    EXPECT_EQ(OutPosition(out), data.size());
    waveOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}
}  // namespace

TEST_F(AudioLost, AnOutputThatGoesAwayGivesItsBufferBackAndRefusesMore) {
    const struct {
        const char* name;
        Loss how;
        bool paused;
    } cases[] = {
        {"removed while playing", Loss::Event, false},
        {"removed while paused", Loss::Event, true},
        {"no more callbacks while playing", Loss::Stall, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data(44100, 0x30);  // 4 s
        WAVEHDR h;
        HWAVEOUT out = StartOutput(hwnd, data, 11025, &h);
        ASSERT_NE(out, 0);
        ASSERT_TRUE(WaitFor([&] { return OutPosition(out) > 0; }));
        if (c.paused) waveOutPause(out);
        EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0);
        LoseSdlDevice(c.how, false);
        auto done = WaitForMessage(hwnd, MM_WOM_DONE, 15000);
        ASSERT_TRUE(done) << "no completion after the loss";
        EXPECT_EQ(done->wParam, out);
        EXPECT_TRUE(h.dwFlags & WHDR_DONE);
        StallSdlCallbacks(false);
        // The position stays where the sound stopped, short of the end.
        DWORD at = OutPosition(out);
        EXPECT_LT(at, data.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(OutPosition(out), at);
        // Nothing more plays on it, and the code says why.
        EXPECT_EQ(waveOutWrite(out, &h, sizeof h), WAVERR_DEVICELOST);
        EXPECT_EQ(waveOutPause(out), WAVERR_DEVICELOST);
        EXPECT_EQ(waveOutRestart(out), WAVERR_DEVICELOST);
        EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0) << "one completion only";
        // It lets go as after a reset: the buffer is free at once.
        data.assign(data.size(), 0);
        EXPECT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        PlaysToTheEnd(hwnd);
    }
}

// The disk driver captures the input file's bytes in order, so what came
// before the loss can be checked byte for byte; nothing is written after it.
TEST_F(AudioLost, AnInputThatGoesAwayGivesBackExactlyTheBytesCaptured) {
    const struct {
        const char* name;
        Loss how;
    } cases[] = {
        {"removed while recording", Loss::Event},
        {"no more callbacks while recording", Loss::Stall},
    };
    std::string outPath = TempPath("lost_out.raw"), inPath = TempPath("lost_in.raw");
    std::vector<uint8_t> input(44100);
    for (size_t i = 0; i < input.size(); i++) input[i] = uint8_t(i * 13 + 5);
    WriteFileBytes(inPath, input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiskDriver disk(outPath, inPath);
        std::vector<uint8_t> block(44100, 0xEE);
        WAVEHDR h;
        HWAVEIN in = StartInput(hwnd, block, 44000, 11025, &h);  // 4 s
        ASSERT_NE(in, 0);
        ASSERT_TRUE(WaitFor([&] { return InPosition(in) >= 2000; }));
        DWORD before = InPosition(in);
        LoseSdlDevice(c.how, true);
        auto done = WaitForMessage(hwnd, MM_WIM_DATA, 15000);
        ASSERT_TRUE(done) << "no completion after the loss";
        EXPECT_EQ(done->wParam, in);
        StallSdlCallbacks(false);
        DWORD n = h.dwBytesRecorded;
        EXPECT_GE(n, before);
        EXPECT_LT(n, 44000u);
        EXPECT_EQ(InPosition(in), n);
        EXPECT_EQ(std::memcmp(block.data(), input.data(), n), 0) << "the bytes captured are the input's";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (size_t i = n; i < block.size(); i++)
            ASSERT_EQ(block[i], 0xEE) << "written after the loss at " << i;
        EXPECT_EQ(waveInAddBuffer(in, &h, sizeof h), WAVERR_DEVICELOST);
        EXPECT_EQ(waveInStart(in), WAVERR_DEVICELOST);
        EXPECT_EQ(DrainCount(hwnd, MM_WIM_DATA), 0) << "one completion only";
        EXPECT_EQ(waveInStop(in), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInUnprepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
        PlaysToTheEnd(hwnd);
    }
    std::remove(outPath.c_str());
    std::remove(inPath.c_str());
}

// Callbacks that stop for less than the limit are a slow machine, not a
// lost device: the playback goes on and ends as usual.
TEST_F(AudioLost, AShortSilenceOfTheCallbacksIsNoLoss) {
    std::vector<uint8_t> data(11025, 0x30);  // 1 s
    WAVEHDR h;
    HWAVEOUT out = StartOutput(hwnd, data, 11025, &h);
    ASSERT_NE(out, 0);
    ASSERT_TRUE(WaitFor([&] { return OutPosition(out) > 0; }));
    StallSdlCallbacks(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    StallSdlCallbacks(false);
    ASSERT_TRUE(WaitForMessage(hwnd, MM_WOM_DONE, 10000));
    EXPECT_EQ(OutPosition(out), data.size()) << "played to its end";
    EXPECT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR) << "the device still takes buffers";
    waveOutReset(out);
    EXPECT_TRUE(WaitForMessage(hwnd, MM_WOM_DONE, 5000));
    waveOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}
