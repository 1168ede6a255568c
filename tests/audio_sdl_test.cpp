// SPDX-License-Identifier: MIT
// The waveform-audio service on SDL itself: with the disk driver the bytes
// played and recorded are checked exactly; with the dummy driver, the
// timing of the completion, and what a device that cannot start reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio_support.h"

using namespace audio_test;
using Clock = std::chrono::steady_clock;

namespace {
using AudioSdl = SdlServiceFixture;

// 8-bit data that never holds the silence value 0x80, so that the played
// region can be cut out of the silence around it.
std::vector<uint8_t> Ramp(size_t n, uint8_t step = 7) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t((i * step) % 120);
    return v;
}

// Plays `data` through the service `loops` times and waits for the end.
void PlayToEnd(HWND hwnd, std::vector<uint8_t>& data, DWORD rate, DWORD loops) {
    PCMWAVEFORMAT f = Pcm(rate, 1, 8);
    HWAVEOUT out = 0;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = DWORD(data.size());
    if (loops > 1) {
        h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        h.dwLoops = loops;
    }
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    auto msg = WaitForMessage(hwnd, MM_WOM_DONE, 5000);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->wParam, out);
    MMTIME t = {};
    t.wType = TIME_BYTES;
    waveOutGetPosition(out, &t, sizeof t);
    EXPECT_EQ(t.u.cb, data.size() * loops);
    EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}
}  // namespace

TEST_F(AudioSdl, DiskDriverPlaysExactlyTheBufferAndItsLoops) {
    std::string outPath = TempPath("played.raw");
    std::string inPath = TempPath("unused.raw");
    WriteFileBytes(inPath, {});
    {
        DiskDriver disk(outPath, inPath);
        std::vector<uint8_t> once = Ramp(2205);  // 0.2 s at 11025 Hz
        PlayToEnd(hwnd, once, 11025, 1);
    }
    EXPECT_EQ(StripSilence(ReadFileBytes(outPath), 0x80), Ramp(2205));
    {
        DiskDriver disk(outPath, inPath);
        std::vector<uint8_t> tiny = Ramp(37, 11);  // 100 loops, 0.17 s at 22050 Hz
        PlayToEnd(hwnd, tiny, 22050, 100);
    }
    std::vector<uint8_t> expected;
    for (int i = 0; i < 100; i++) {
        std::vector<uint8_t> t = Ramp(37, 11);
        expected.insert(expected.end(), t.begin(), t.end());
    }
    EXPECT_EQ(StripSilence(ReadFileBytes(outPath), 0x80), expected);
    std::remove(outPath.c_str());
    std::remove(inPath.c_str());
}

// Playbacks one after the other, of one format and of two, each opened and
// closed as the editor does: each reaches the device whole and in order,
// with silence between them, and each gets its one completion. A recording
// in between opens while an output may still be kept open.
TEST_F(AudioSdl, PlaybacksInTurnEachReachTheDeviceWhole) {
    std::string outPath = TempPath("turns.raw");
    std::string inPath = TempPath("turns_in.raw");
    WriteFileBytes(inPath, Ramp(1000, 5));
    const struct { DWORD firstRate, secondRate; } cases[] = {{11025, 11025}, {11025, 22050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondRate);
        std::vector<uint8_t> first = Ramp(1500, 3), second = Ramp(1800, 9);
        {
            DiskDriver disk(outPath, inPath);
            PlayToEnd(hwnd, first, c.firstRate, 1);
            PlayToEnd(hwnd, second, c.secondRate, 1);
            EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0);
            PCMWAVEFORMAT f = Pcm(11025, 1, 8);
            HWAVEIN in = 0;
            ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
            EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
        }
        std::vector<uint8_t> heard = StripSilence(ReadFileBytes(outPath), 0x80);
        ASSERT_GE(heard.size(), second.size());
        EXPECT_TRUE(std::equal(second.begin(), second.end(), heard.end() - long(second.size())));
        // A device kept open between the two holds the first, whole, before
        // the silence; a new one started the file afresh.
        std::vector<uint8_t> before = StripSilence({heard.begin(), heard.end() - long(second.size())}, 0x80);
        if (c.firstRate == c.secondRate)
            EXPECT_EQ(before, first);
        else
            EXPECT_TRUE(before.empty());
    }
    std::remove(outPath.c_str());
    std::remove(inPath.c_str());
}

TEST_F(AudioSdl, DiskDriverRecordsTheInputFilesBytes) {
    std::string outPath = TempPath("silence.raw");
    std::string inPath = TempPath("input.raw");
    std::vector<uint8_t> input(3000);
    for (size_t i = 0; i < input.size(); i++) input[i] = uint8_t(i * 13 + 5);
    WriteFileBytes(inPath, input);
    std::vector<uint8_t> block(2000 + 50, 0xEE);
    {
        DiskDriver disk(outPath, inPath);
        PCMWAVEFORMAT f = Pcm(22050, 1, 16);
        HWAVEIN in = 0;
        ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        WAVEHDR h = {};
        h.lpData = reinterpret_cast<char*>(block.data());
        h.dwBufferLength = 2000;
        ASSERT_EQ(waveInPrepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(in, &h, sizeof h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
        auto msg = WaitForMessage(hwnd, MM_WIM_DATA, 5000);  // full after about 45 ms
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->wParam, in);
        EXPECT_EQ(h.dwBytesRecorded, 2000u);
        waveInStop(in);
        EXPECT_EQ(waveInUnprepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(std::memcmp(block.data(), input.data(), 2000), 0);
    for (size_t i = 2000; i < block.size(); i++)
        ASSERT_EQ(block[i], 0xEE) << "written past the buffer at " << i;
    std::remove(outPath.c_str());
    std::remove(inPath.c_str());
}

TEST_F(AudioSdl, StoppingARecordingGivesBackWhatCameSoFar) {
    // The dummy driver captures silence in real time.
    std::vector<uint8_t> block(44100, 0xEE);
    WAVEHDR h;
    HWAVEIN in = StartInput(hwnd, block, 44000, 11025, &h);
    ASSERT_NE(in, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    DWORD at = InPosition(in);
    waveInStop(in);
    ASSERT_TRUE(WaitForMessage(hwnd, MM_WIM_DATA, 1000));
    EXPECT_GE(h.dwBytesRecorded, at);
    EXPECT_GT(h.dwBytesRecorded, 1000u);
    EXPECT_LT(h.dwBytesRecorded, 11025u);
    EXPECT_EQ(block[h.dwBytesRecorded], 0xEE);
    waveInUnprepareHeader(in, &h, sizeof h);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(AudioSdl, CompletionComesOnlyOnceTheSoundHasHadTimeToPlay) {
    // At 16000 Hz SDL's period is 512 frames, exactly 32 ms, which SDL's
    // drivers without hardware pace to the millisecond.
    std::vector<uint8_t> data(6400, 0x40);  // 0.4 s
    PCMWAVEFORMAT f = Pcm(16000, 1, 8);
    HWAVEOUT out = 0;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = DWORD(data.size());
    waveOutPrepareHeader(out, &h, sizeof h);
    Clock::time_point start = Clock::now();
    waveOutWrite(out, &h, sizeof h);
    DWORD last = 0;
    bool monotonic = true, withinTime = true;
    while (!WaitForMessage(hwnd, MM_WOM_DONE, 5)) {
        MMTIME t = {};
        t.wType = TIME_BYTES;
        waveOutGetPosition(out, &t, sizeof t);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (t.u.cb < last) monotonic = false;
        // Never ahead of the time that has passed (one period of slack).
        if (t.u.cb > (seconds + 0.032) * 16000) withinTime = false;
        last = t.u.cb;
        ASSERT_LT(seconds, 5.0);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, 0.4);
    EXPECT_LT(seconds, 0.7);
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(withinTime);
    waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
}

TEST_F(AudioSdl, PauseHoldsThePositionAndResetStopsAtOnce) {
    std::vector<uint8_t> data(22050, 0x40);  // 2 s
    WAVEHDR h;
    HWAVEOUT out = StartOutput(hwnd, data, 11025, &h);
    ASSERT_NE(out, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waveOutPause(out);
    MMTIME a = {}, b = {};
    a.wType = b.wType = TIME_BYTES;
    waveOutGetPosition(out, &a, sizeof a);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waveOutGetPosition(out, &b, sizeof b);
    EXPECT_EQ(a.u.cb, b.u.cb);
    EXPECT_GT(a.u.cb, 0u);
    waveOutRestart(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waveOutGetPosition(out, &b, sizeof b);
    EXPECT_GT(b.u.cb, a.u.cb);
    Clock::time_point t0 = Clock::now();
    waveOutReset(out);
    ASSERT_TRUE(WaitForMessage(hwnd, MM_WOM_DONE, 1000));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.1);
    // Let go: the device does not read the buffer any more.
    std::memset(data.data(), 0, data.size());
    data.clear();
    data.shrink_to_fit();
    EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

// Starting and stopping in quick turns, as the rate bar does: every write
// gets exactly one completion, and nothing touches a buffer after reset;
// alike when the next open has the format of the last (the output kept open
// serves it) and when it has another.
TEST_F(AudioSdl, QuickRestartsGiveOneCompletionEach) {
    for (int i = 0; i < 12; i++) {
        auto data = std::make_unique<std::vector<uint8_t>>(11025, uint8_t(0x40 + i));
        PCMWAVEFORMAT f = Pcm(i < 5 ? 11025 : 11025 + DWORD(i % 3) * 1000, 1, 8);
        HWAVEOUT out = 0;
        ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        WAVEHDR h = {};
        h.lpData = reinterpret_cast<char*>(data->data());
        h.dwBufferLength = DWORD(data->size());
        waveOutPrepareHeader(out, &h, sizeof h);
        waveOutWrite(out, &h, sizeof h);
        std::this_thread::sleep_for(std::chrono::milliseconds(i * 3));
        waveOutReset(out);
        data.reset();  // freed at once: ASan or TSan would see a late read
        EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 1);
        waveOutUnprepareHeader(out, &h, sizeof h);
        waveOutClose(out);
    }
}

TEST_F(AudioSdl, ADriverThatCannotStartGivesAnErrorAndItsText) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    RestartSdlAudio();
    PCMWAVEFORMAT f = Pcm(11025, 1, 8);
    HWAVEOUT out = 0;
    MMRESULT r = waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW);
    HWAVEIN in = 0;
    MMRESULT ri = waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RestartSdlAudio();
    EXPECT_NE(r, MMSYSERR_NOERROR);
    EXPECT_NE(ri, MMSYSERR_NOERROR);
    char text[200] = {};
    EXPECT_EQ(waveOutGetErrorText(r, text, sizeof text), MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "The sound system could not be started.");
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
}

TEST_F(AudioSdl, EveryRateAndLayoutOpensPlaysAndRecords) {
    for (DWORD rate : {5000u, 7349u, 11025u, 44100u, 96000u, 192000u}) {
        for (WORD channels : {WORD(1), WORD(2)}) {
            for (WORD bits : {WORD(8), WORD(16)}) {
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, " << channels << " channels, " << bits << " bits");
                PCMWAVEFORMAT f = Pcm(rate, channels, bits);
                std::vector<uint8_t> data(f.wf.nAvgBytesPerSec / 50, 0x10);  // 20 ms
                WAVEHDR h = {};
                h.lpData = reinterpret_cast<char*>(data.data());
                h.dwBufferLength = DWORD(data.size());
                HWAVEOUT out = 0;
                ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR)
                    << rate;
                waveOutPrepareHeader(out, &h, sizeof h);
                waveOutWrite(out, &h, sizeof h);
                EXPECT_TRUE(WaitForMessage(hwnd, MM_WOM_DONE, 2000))
                    << rate << " " << channels << " " << bits;
                waveOutUnprepareHeader(out, &h, sizeof h);
                waveOutClose(out);
                HWAVEIN in = 0;
                ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR)
                    << rate;
                h = {};
                h.lpData = reinterpret_cast<char*>(data.data());
                h.dwBufferLength = DWORD(data.size());
                waveInPrepareHeader(in, &h, sizeof h);
                waveInAddBuffer(in, &h, sizeof h);
                waveInStart(in);
                EXPECT_TRUE(WaitForMessage(hwnd, MM_WIM_DATA, 2000))
                    << rate << " " << channels << " " << bits;
                EXPECT_EQ(h.dwBytesRecorded, data.size());
                waveInStop(in);
                waveInUnprepareHeader(in, &h, sizeof h);
                waveInClose(in);
            }
        }
    }
}
