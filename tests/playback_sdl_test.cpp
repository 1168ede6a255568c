// SPDX-License-Identifier: MIT
// Playback and recording through the editor's commands on SDL itself. The
// disk driver shows byte for byte what reached the device and what came
// from it; the dummy driver runs stop, paste and close against a live
// audio thread (these tests also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "audio_editor_fixture.h"
#include "audio_support.h"

using namespace audio_test;

namespace {
using PlaybackSdl = SdlEditorFixture;
}  // namespace

TEST_F(PlaybackSdl, ALoopedBlockReachesTheDeviceExactlyOneHundredTimes) {
    std::string out = TempPath("loop.raw"), in = TempPath("loop_in.raw");
    WriteFileBytes(in, {});
    std::vector<uint8_t> expected;
    {
        DiskDriver disk(out, in);
        LoadPattern(2000, 1, 8, 22050);
        ed.loopMode = 1;
        ed.selStart = 500;
        ed.selEnd = 536;  // 37 frames, 100 times: 0.17 s
        std::vector<uint8_t> sample = SampleCopy();
        for (int i = 0; i < 100; i++)
            expected.insert(expected.end(), sample.begin() + 500, sample.begin() + 537);
        Menu(CM_PLAYBLOCK);
        ASSERT_TRUE(ed.isPlaying);
        ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }));
        EXPECT_EQ(OpenWaveHandleCount(), 0);
        EXPECT_FALSE(SampleLocked());
    }
    EXPECT_EQ(StripSilence(ReadFileBytes(out), 0x80), expected);
    std::remove(out.c_str());
    std::remove(in.c_str());
}

TEST_F(PlaybackSdl, PlayWhilePlayingEndsWithTheWholeSampleFromItsStart) {
    std::string out = TempPath("replay.raw"), in = TempPath("replay_in.raw");
    WriteFileBytes(in, {});
    std::vector<uint8_t> sample;
    {
        DiskDriver disk(out, in);
        LoadPattern(3000, 1, 8, 16000);  // 0.19 s
        sample = SampleCopy();
        Menu(CM_PLAY);
        Sleep(60);
        Menu(CM_PLAY);  // stops, then starts again from the first frame
        ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }));
    }
    // The file ends with the second playback, whole and from the first
    // frame. Before it, after the silence of the stop, there is at most the
    // beginning of the first one: the disk driver starts its file afresh at
    // each open, and the output may have been kept open between the two.
    std::vector<uint8_t> heard = StripSilence(ReadFileBytes(out), 0x80);
    ASSERT_GE(heard.size(), sample.size());
    EXPECT_TRUE(std::equal(sample.begin(), sample.end(), heard.end() - long(sample.size())));
    std::vector<uint8_t> first = StripSilence({heard.begin(), heard.end() - long(sample.size())}, 0x80);
    ASSERT_LE(first.size(), sample.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sample.begin()));
    std::remove(out.c_str());
    std::remove(in.c_str());
}

TEST_F(PlaybackSdl, PauseStopAndAGrowingPasteAgainstTheLiveDevice) {
    LoadPattern(44100, 2, 16, 44100);  // 0.25 s
    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying);
    RunUntil([] { return false; }, 40);
    Menu(CM_PAUSE);
    uint32_t held = GetPlayFrame();
    Sleep(30);
    EXPECT_EQ(GetPlayFrame(), held);
    Menu(CM_PAUSE);
    RunUntil([] { return false; }, 30);
    // A paste: the block grows while the device reads, then the sound stops
    // and the data moves.
    const void* address = GlobalAddressForTest(ed.hSample);
    ASSERT_TRUE(AllocSample(ed.dataBytes * 3));
    EXPECT_EQ(GlobalAddressForTest(ed.hSample), address);
    StopAudio();
    LockSample();
    std::memmove(sampleBytes + ed.dataBytes, sampleBytes, ed.dataBytes);
    std::memset(sampleBytes, 0, ed.dataBytes);
    UnlockSample();
    ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }, 1000));
    EXPECT_EQ(OpenWaveHandleCount(), 0);
    // Quick restarts, as the rate bar makes them.
    for (int i = 0; i < 8; i++) {
        ed.sampleRate = 11025 + uint32_t(i) * 4000;
        PlayAll();
        PumpMessages();
        Sleep(i * 2);
    }
    ASSERT_TRUE(ed.isPlaying);
    StopAudio();
    ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }, 1000));
    EXPECT_FALSE(SampleLocked());
}

TEST_F(PlaybackSdl, ClosingTheEditorWhilePlayingStopsTheDeviceBeforeTheBlockGoes) {
    LoadPattern(44100);
    Menu(CM_PLAY);
    Sleep(20);
    SendMessage(ed.hMainWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_EQ(OpenWaveHandleCount(), 0);
}

// An edit given right after Stop, before the completion is handled, never
// meets a device that still reads the block: the reset has let go of the
// buffer by the time it returns. On the disk driver nothing but the start of
// the sample as it was reaches the device; on the dummy driver's live audio
// thread a block shrunk at once (its pages given back) is not read either.
TEST_F(PlaybackSdl, AnEditRightAfterStopNeverMeetsTheDevice) {
    struct Edit {
        const char* what;
        int command;
        uint32_t first = 1, last = 0;  // the block selected first, if any
    };
    // Trim and Cut shrink the block below its first page, so that a read
    // where the device stood would meet pages that are gone.
    const Edit edits[] = {
        {"Reverse", CM_REVERSE},
        {"Trim to the last frames", CM_TRIM, 43000, 44099},
        {"Cut of all but the first frames", CM_CUT, 1000, 44099},
        {"Halve Sample Rate", CM_HALVE},
        {"8 bits to 16 bits", CM_BITS},
        {"Fade In over what comes next", CM_FADEIN, 100, 30000},
    };
    for (bool disk : {true, false}) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(e.what) + (disk ? " on the disk driver" : " on the dummy driver"));
            std::string out = TempPath("edit_after_stop.raw"), in = TempPath("edit_after_stop_in.raw");
            WriteFileBytes(in, {});
            std::vector<uint8_t> sample;
            {
                std::optional<DiskDriver> driver;
                if (disk) driver.emplace(out, in);
                LoadPattern(44100, 1, 8, 44100);  // one second, no byte of it silence
                sample = SampleCopy();
                if (e.first < e.last) {
                    ed.haveSelection = 1;
                    ed.selStart = e.first;
                    ed.selEnd = e.last;
                }
                Menu(CM_PLAY);
                ASSERT_TRUE(ed.isPlaying);
                ASSERT_TRUE(RunUntil([] { return GetPlayFrame() > 9000; }, 3000));
                // Stop and the edit in one go, as two commands queued behind
                // each other: the completion comes only afterwards.
                SendMessage(ed.hMainWnd, WM_COMMAND, CM_STOP, 0);
                SendMessage(ed.hMainWnd, WM_COMMAND, WPARAM(e.command), 0);
                EXPECT_TRUE(ed.isModified);
                Sleep(60);  // several periods of the audio thread
                ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }, 1000));
                EXPECT_FALSE(SampleLocked());
            }
            if (disk) {
                std::vector<uint8_t> heard = StripSilence(ReadFileBytes(out), 0x80);
                ASSERT_LE(heard.size(), sample.size());
                EXPECT_TRUE(std::equal(heard.begin(), heard.end(), sample.begin()))
                    << "the device played bytes of the edited block";
            }
            std::remove(out.c_str());
            std::remove(in.c_str());
            Boxes();
        }
    }
}

// A device that goes away while it plays (SDL's removal event, or callbacks
// that stop as with PipeWire's driver): the playback ends as if it had
// finished, without a box, and the next Play sounds on a new device.
TEST_F(PlaybackSdl, APlaybackWhoseDeviceGoesAwayEndsAsIfItHadFinished) {
    for (Loss how : {Loss::Event, Loss::Stall}) {
        SCOPED_TRACE(how == Loss::Event ? "removal event" : "no more callbacks");
        LoadPattern(44100);  // 4 s
        Menu(CM_PLAY);
        ASSERT_TRUE(ed.isPlaying);
        ASSERT_TRUE(RunUntil([] { return ed.playFrame > 0; }));
        LoseSdlDevice(how, false);
        ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }, 15000));
        StallSdlCallbacks(false);
        EXPECT_LT(ed.playFrame, 44100u);
        EXPECT_EQ(OpenWaveHandleCount(), 0);
        EXPECT_FALSE(SampleLocked());
        EXPECT_EQ(ed.timerId, 0);
        EXPECT_TRUE(Boxes().empty()) << "no box";
        LoadPattern(2205);  // 0.2 s
        Menu(CM_PLAY);
        ASSERT_TRUE(ed.isPlaying);
        ASSERT_TRUE(RunUntil([] { return !ed.isPlaying; }));
        EXPECT_TRUE(Boxes().empty()) << "no box";
    }
}
