// SPDX-License-Identifier: MIT
// Playback through the editor's commands on the scripted device: the state
// machine (play, replay, pause, stop, loop), the play cursor in the view,
// and the ends that the commands leave open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "audio_editor_fixture.h"
#include "audio_support.h"
#include "core/dispatch.h"
#include "core/messages.h"
#include "file_bytes.h"
#include "view/view.h"

namespace {
class Playback : public AudioEditorFixture {
  protected:
    // The device's state line, for failure messages.
    std::string Device() { return FormatScriptedState(ScriptedStream::Output); }
    void Advance(uint64_t frames) { ScriptedAdvance(frames * ed.frameBytes); }
    void Finish() {
        ScriptedDone();
        PumpMessages();
    }
    // Draws on the panel's own view, which must be 370 x 143 as Pixels
    // reads it; false while the layer does not draw it.
    bool UsePanelView() {
        return AudioEditorFixture::UsePanelView() && ed.viewWidth == kViewW + 1 &&
               ed.viewHeight == kViewH + 1;
    }
    // Nothing of a playback is left: device, header, timer, lock.
    void ExpectIdle() {
        EXPECT_FALSE(ed.isPlaying);
        EXPECT_FALSE(ed.isPaused);
        EXPECT_EQ(ed.timerId, 0);
        EXPECT_FALSE(TimerRunning(ed.hPanel, 1));
        EXPECT_EQ(ed.hWaveHdr, 0);
        EXPECT_EQ(OpenWaveHandleCount(), 0) << Device();
        EXPECT_FALSE(SampleLocked());
    }
};
}  // namespace

TEST_F(Playback, PlayHandsTheWholeSampleToTheDeviceAndEndsByItself) {
    LoadPattern(11025, 2, 16, 22050);
    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying) << Device();
    ScriptedDeviceState s = ScriptedState(ScriptedStream::Output);
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.format.wf.nSamplesPerSec, 22050u);
    EXPECT_EQ(s.format.wf.nChannels, 2);
    EXPECT_EQ(s.format.wBitsPerSample, 16);
    EXPECT_EQ(s.format.wf.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(s.bufferBytes, ed.dataBytes);
    EXPECT_EQ(s.loops, 1u);
    EXPECT_EQ(ed.timerId, 1);
    EXPECT_TRUE(TimerRunning(ed.hPanel, 1));
    EXPECT_TRUE(SampleLocked());
    EXPECT_EQ(ed.waveHdr->lpData, reinterpret_cast<char*>(sampleBytes));

    std::vector<uint8_t> sample = SampleCopy();
    Advance(ed.frameCount);
    EXPECT_EQ(ScriptedPlayed(), sample);
    Finish();
    ExpectIdle();
    EXPECT_EQ(ScriptedState(ScriptedStream::Output).completions, 1);
}

TEST_F(Playback, NothingStartsWithoutASampleDuringRecordingOrWhenTheDeviceCannotPlay) {
    struct Case {
        const char* what;
        void (*setup)();
    };
    const Case cases[] = {
        {"no sample", [] { ed.haveSample = 0; }},
        {"recording", [] { ed.isRecording = 1; }},
        {"cannot play", [] { ed.canPlay = 0; }},
        {"no frames", [] { ed.dataBytes = ed.frameCount = 0; }},
    };
    for (const Case& c : cases) {
        LoadPattern(1000);
        c.setup();
        int opens = ScriptedState(ScriptedStream::Output).opens;
        Menu(CM_PLAY);
        Menu(CM_PLAYBLOCK);
        Menu(CM_PAUSE);
        Menu(CM_STOP);
        EXPECT_EQ(ScriptedState(ScriptedStream::Output).opens, opens) << c.what;
        EXPECT_FALSE(ed.isPlaying) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what;
        ed.isRecording = 0;
        ed.canPlay = 1;
    }
}

TEST_F(Playback, AnEmptyBlockIsNotStarted) {
    LoadPattern(1000);
    // After a Cut of the whole view the range is empty: selEnd = selStart - 1.
    ed.selStart = 400;
    ed.selEnd = 399;
    Menu(CM_PLAYBLOCK);
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_EQ(ScriptedState(ScriptedStream::Output).opens, 0);
    // A block reaching past the sample plays only what is there.
    ed.selStart = 900;
    ed.selEnd = 1500;
    Menu(CM_PLAYBLOCK);
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ScriptedState().bufferBytes, 100u);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Playback, PlayBlockPlaysTheSelectionOrWithoutOneTheShownRange) {
    LoadPattern(5000);
    ed.haveSelection = 1;
    ed.selStart = 1000;
    ed.selEnd = 1999;
    Menu(CM_PLAYBLOCK);
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ed.waveHdr->lpData, reinterpret_cast<char*>(sampleBytes) + 1000);
    EXPECT_EQ(ScriptedState().bufferBytes, 1000u);
    EXPECT_EQ(ed.playStartFrame, 1000u);
    EXPECT_EQ(ed.playFrames, 1000u);
    Menu(CM_STOP);
    ExpectIdle();
    // A plain click leaves the shown range as the block.
    ed.haveSelection = 0;
    ShowRange(2000, 2999);
    ed.selStart = ed.viewStart;
    ed.selEnd = ed.viewEnd;
    Menu(CM_PLAYBLOCK);
    EXPECT_EQ(ed.playStartFrame, 2000u);
    EXPECT_EQ(ScriptedState().bufferBytes, 1000u);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Playback, PlayWhilePlayingRestartsOnceTheDeviceHasEnded) {
    LoadPattern(5000);
    ed.selStart = 100;
    ed.selEnd = 199;
    Menu(CM_PLAY);
    Advance(3000);
    // The new start waits for the completion: StopAudio does not wait.
    PlayAll();
    EXPECT_TRUE(ed.replayAllPending);
    EXPECT_TRUE(ed.isPlaying);
    PumpMessages();
    EXPECT_FALSE(ed.replayAllPending);
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ScriptedState().opens, 2);
    EXPECT_EQ(ScriptedState().position, 0u);
    EXPECT_EQ(ScriptedState().bufferBytes, 5000u);
    // Play Selected Block while playing restarts with the block.
    Menu(CM_PLAYBLOCK);
    EXPECT_EQ(ScriptedState().opens, 3);
    EXPECT_EQ(ScriptedState().bufferBytes, 100u);
    EXPECT_EQ(ed.playStartFrame, 100u);
    // Both asked for at once: the block wins.
    PlayAll();
    PlayBlock();
    PumpMessages();
    PumpMessages();
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ScriptedState().bufferBytes, 100u);
    EXPECT_FALSE(ed.replayAllPending);
    EXPECT_FALSE(ed.replayBlockPending);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Playback, PauseThenPlayResumesWherePlaybackHalted) {
    LoadPattern(5000);
    Menu(CM_PLAY);
    Advance(1234);
    Menu(CM_PAUSE);
    EXPECT_TRUE(ed.isPaused);
    EXPECT_TRUE(ScriptedState().paused);
    Advance(1000);  // a halted device does not move
    Tick();
    EXPECT_EQ(ed.playFrame, 1234u);
    // The rate has changed meanwhile: resuming keeps the rate it was opened with.
    ed.sampleRate = 22050;
    Menu(CM_PLAY);
    EXPECT_FALSE(ed.isPaused);
    EXPECT_FALSE(ScriptedState().paused);
    EXPECT_EQ(ScriptedState().opens, 1);
    EXPECT_EQ(ScriptedState().format.wf.nSamplesPerSec, 11025u);
    Advance(100);
    Tick();
    EXPECT_EQ(ed.playFrame, 1334u);
    // Pause twice is pause and resume.
    Menu(CM_PAUSE);
    Menu(CM_PAUSE);
    EXPECT_FALSE(ed.isPaused);
    EXPECT_FALSE(ScriptedState().paused);
    Finish();
    ExpectIdle();
}

TEST_F(Playback, PauseThenStopEndsAndTheNextPlayStartsAfresh) {
    LoadPattern(5000);
    Menu(CM_PLAY);
    Advance(2000);
    Menu(CM_PAUSE);
    Menu(CM_STOP);
    ExpectIdle();
    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_FALSE(ed.isPaused);
    EXPECT_FALSE(ScriptedState().paused);
    EXPECT_EQ(ScriptedState().position, 0u);
    EXPECT_EQ(ed.playFrame, 0u);
    Menu(CM_STOP);
    ExpectIdle();
}

// The same when Play comes before the stop's completion is handled (it was
// queued behind Stop): a replay from the start, not a resume of an output
// that no longer holds the buffer.
TEST_F(Playback, PauseStopAndPlayBeforeTheCompletionStartsAfresh) {
    LoadPattern(5000);
    Menu(CM_PLAY);
    Advance(2000);
    Menu(CM_PAUSE);
    SendMessage(ed.hMainWnd, WM_COMMAND, CM_STOP, 0);
    SendMessage(ed.hMainWnd, WM_COMMAND, CM_PLAY, 0);
    EXPECT_FALSE(ed.isPaused);
    EXPECT_TRUE(ed.replayAllPending);
    PumpMessages();
    ASSERT_TRUE(ed.isPlaying) << "the Play was lost";
    EXPECT_FALSE(ed.isPaused);
    EXPECT_EQ(ScriptedState().opens, 2);
    EXPECT_EQ(ScriptedState().position, 0u);
    Menu(CM_STOP);
    ExpectIdle();
}

// A replay asked for just before Open or Reopen never starts inside the
// boxes of the read: there the header has already given the block another
// layout and length (here a warning that the data were cut off comes before
// the block is sized for them), and nothing plays once the file is read.
TEST_F(Playback, AReplayAskedForBeforeOpenDoesNotStartDuringTheRead) {
    const std::string path = audio_test::TempPath("cut.wav");
    Bytes cut = WavFile(2, 22050, 16, Pattern(400, 6));
    PutLe(cut, 40, 400000, 4);  // the header promises far more data
    audio_test::WriteFileBytes(path, cut);
    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen ? "Reopen" : "Open");
        LoadPattern(5000);
        if (reopen) ed.filePath = path;
        Menu(CM_PLAY);
        Advance(100);
        // Play again and the Open, both before the stop's completion.
        SendMessage(ed.hMainWnd, WM_COMMAND, CM_PLAY, 0);
        ASSERT_TRUE(ed.replayAllPending);
        QueueFileAnswer(path, 0);
        SendMessage(ed.hMainWnd, WM_COMMAND, reopen ? CM_REOPEN : CM_OPEN, 0);
        PumpMessages();
        std::vector<BoxRecord> boxes = Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, msg::kDataCutOff);
        // Open's dialog handles the completion, so the replay plays the old
        // sample until Open stops it; Reopen has no dialog, and the replay
        // must not start in the read's box.
        EXPECT_EQ(ScriptedState(ScriptedStream::Output).opens, reopen ? 1 : 2);
        ExpectIdle();
        EXPECT_FALSE(ed.replayAllPending);
        EXPECT_EQ(ed.dataBytes, 400u);
        EXPECT_EQ(SampleCopy(), Pattern(400, 6));
        ResetScriptedDevice();
    }
    std::remove(path.c_str());
}

TEST_F(Playback, ALoopPlaysOneHundredTimesAndThePositionFoldsIntoTheRegion) {
    LoadPattern(5000);
    ed.loopMode = 1;
    ed.selStart = 1000;
    ed.selEnd = 1999;
    Menu(CM_PLAYBLOCK);
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ScriptedState().loops, 100u);
    EXPECT_EQ(ed.waveHdr->dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP), WHDR_BEGINLOOP | WHDR_ENDLOOP);
    const struct {
        uint64_t played;
        uint32_t frame;
    } steps[] = {{500, 1500}, {1000, 1000}, {2999, 1999}, {37250, 1250}, {99999, 1999}, {100000, 1000}};
    uint64_t at = 0;
    for (auto s : steps) {
        Advance(s.played - at);
        at = s.played;
        Tick();
        EXPECT_EQ(ed.playFrame, s.frame) << "after " << s.played << " frames";
    }
    // At the end of the hundredth pass the count folds to the region's
    // start, and the device counts no further.
    EXPECT_EQ(ScriptedState().position, 100000u);
    Finish();
    ExpectIdle();
    // Stop ends a loop at once.
    Menu(CM_PLAYBLOCK);
    Advance(2500);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Playback, TheCursorIsOneInvertedLineThatFollowsThePositionAndGoesAtTheEnd) {
    if (!GdiDraws(ed.hSampleWnd)) GTEST_SKIP() << "the layer does not draw yet";
    LoadPattern(3700);  // 10 frames per column
    ASSERT_EQ(ed.framesPerPixel, 10u);
    Menu(CM_PLAY);
    EXPECT_EQ(InvertedColumns(), std::set<int>{0});
    Advance(123);
    Tick();
    EXPECT_EQ(ed.cursorX, 12);
    EXPECT_EQ(InvertedColumns(), std::set<int>{12});
    Advance(5);  // same column: nothing is redrawn
    Tick();
    EXPECT_EQ(InvertedColumns(), std::set<int>{12});
    Advance(3000);
    Tick();
    EXPECT_EQ(InvertedColumns(), std::set<int>{312});
    Finish();
    EXPECT_TRUE(InvertedColumns().empty());
    // Stopped before the first tick: the line drawn at the start goes too.
    Menu(CM_PLAY);
    Menu(CM_STOP);
    EXPECT_TRUE(InvertedColumns().empty());
    ExpectIdle();
}

TEST_F(Playback, TheCursorTracksInStateWhateverTheDrawing) {
    LoadPattern(3700);
    Menu(CM_PLAY);
    EXPECT_EQ(ed.cursorX, 0);  // drawn at the start
    Advance(1234);
    Tick();
    EXPECT_EQ(ed.playFrame, 1234u);
    EXPECT_EQ(ed.newCursorX, 123);
    EXPECT_EQ(ed.cursorX, 123);
    EXPECT_EQ(ed.lastPlayFrame, 1234u);
    Menu(CM_STOP);
    ExpectIdle();
    // lastPlayFrame carries over to the next playback.
    EXPECT_EQ(ed.lastPlayFrame, 1234u);
}

TEST_F(Playback, APositionOutsideTheViewDrawsNoLineButStillCounts) {
    bool pixels = GdiDraws(ed.hSampleWnd);
    LoadPattern(20000);
    ShowRange(10000, 13699);  // zoomed in on the second half
    Menu(CM_PLAY);
    Advance(2000);
    Tick();
    EXPECT_EQ(ed.playFrame, 2000u);
    if (pixels) {
        EXPECT_TRUE(InvertedColumns().empty());
    }
    Advance(9000);  // now at 11000, inside the view
    Tick();
    EXPECT_EQ(ed.cursorX, 100);
    if (pixels) {
        EXPECT_EQ(InvertedColumns(), std::set<int>{100});
    }
    Advance(5000);  // 16000: beyond the view again; the line is removed
    Tick();
    EXPECT_EQ(ed.playFrame, 16000u);
    if (pixels) {
        EXPECT_TRUE(InvertedColumns().empty());
    }
    Finish();
    if (pixels) {
        EXPECT_TRUE(InvertedColumns().empty());
    }
    ExpectIdle();
}

TEST_F(Playback, AStartThatFailsWindsUpAndSaysWhy) {
    struct Case {
        const char* what;
        WaveCall call;
        MMRESULT code;
    };
    for (Case c : {Case{"open, allocated", WaveCall::Open, MMSYSERR_ALLOCATED},
                   Case{"open, bad format", WaveCall::Open, WAVERR_BADFORMAT},
                   Case{"prepare, no memory", WaveCall::Prepare, MMSYSERR_NOMEM},
                   Case{"write, error", WaveCall::Write, MMSYSERR_ERROR}}) {
        SCOPED_TRACE(c.what);
        LoadPattern(2000);
        FailNextWaveCall(c.call, c.code);
        Menu(CM_PLAY);
        std::vector<BoxRecord> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << int(c.call);
        EXPECT_EQ(boxes[0].text, ErrorText(c.code));
        EXPECT_EQ(boxes[0].title, msg::kErrorTitle);
        ExpectIdle();
        // The editor is idle again: the next Play works.
        Menu(CM_PLAY);
        EXPECT_TRUE(ed.isPlaying) << int(c.call);
        Menu(CM_STOP);
        ExpectIdle();
    }
}

TEST_F(Playback, GrowingTheBlockWhilePlayingNeverMovesWhatTheDeviceReads) {
    LoadPattern(100000);
    std::vector<uint8_t> before = SampleCopy();
    const void* address = GlobalAddressForTest(ed.hSample);
    Menu(CM_PLAY);
    Advance(1000);
    // A paste grows the block before it stops the sound.
    ASSERT_TRUE(AllocSample(8 * 1024 * 1024));
    EXPECT_EQ(GlobalAddressForTest(ed.hSample), address);
    Advance(99000);  // the device reads on through the header's address
    std::vector<uint8_t> played = ScriptedPlayed();
    EXPECT_EQ(played, before);
    StopAudio();
    PumpMessages();
    ExpectIdle();
}

TEST_F(Playback, ClosingTheEditorWhilePlayingLetsGoOfTheDeviceFirst) {
    LoadPattern(5000);
    Menu(CM_PLAY);
    Advance(100);
    ShutdownAudio();
    ExpectIdle();
    EXPECT_FALSE(ScriptedState(ScriptedStream::Output).open);
    // The reset's notice comes later and finds nothing to release.
    PumpMessages();
    ExpectIdle();
    // The same through the window's close: nothing stays open.
    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying);
    SendMessage(ed.hMainWnd, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_EQ(OpenWaveHandleCount(), 0);
}

TEST_F(Playback, ResetRestartsTheWholeSampleAtTheFilesRateButOnlyResumesAPause) {
    LoadPattern(5000);
    ed.fileRate = 22050;
    ed.selStart = 100;
    ed.selEnd = 199;
    Menu(CM_PLAYBLOCK);
    Advance(50);
    OnPanelCommand(CM_RESET);
    PumpMessages();
    ASSERT_TRUE(ed.isPlaying);
    EXPECT_EQ(ScriptedState().format.wf.nSamplesPerSec, 22050u);
    EXPECT_EQ(ScriptedState().bufferBytes, 5000u);  // the whole sample, from frame 0
    EXPECT_EQ(ScriptedState().position, 0u);
    Menu(CM_PAUSE);
    ed.fileRate = 11025;
    OnPanelCommand(CM_RESET);
    PumpMessages();
    EXPECT_FALSE(ed.isPaused);
    EXPECT_EQ(ScriptedState().opens, 2);
    EXPECT_EQ(ScriptedState().format.wf.nSamplesPerSec, 22050u);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Playback, ATickQueuedBehindTheCompletionDrawsNothing) {
    bool pixels = GdiDraws(ed.hSampleWnd);
    LoadPattern(3700);
    Menu(CM_PLAY);
    Advance(1234);
    Tick();
    ScriptedDone();
    TickTimers();  // the timer still runs: its tick queues behind the notice
    PumpMessages();
    ExpectIdle();
    EXPECT_EQ(ed.playFrame, 1234u);
    if (pixels) {
        EXPECT_TRUE(InvertedColumns().empty());
    }
}

// On the editor's own view: its paint draws the cursor at the column of the
// last tick, so a repaint in the middle of a playback leaves exactly the
// picture the ticks left, and the end gives back the plain picture.
TEST_F(Playback, ThePaintAndTheTicksAgreeOnTheOneCursorLine) {
    if (!UsePanelView()) GTEST_SKIP() << "the view is not built";
    LoadPattern(3700);
    RefreshView();
    std::vector<uint32_t> plain = Pixels();
    Menu(CM_PLAY);
    for (uint32_t frames : {1234u, 1000u, 5u}) {
        SCOPED_TRACE(testing::Message() << "after " << frames << " frames");
        Advance(frames);
        Tick();
        std::vector<uint32_t> ticked = Pixels();
        EXPECT_NE(ticked, plain);
        RefreshView();
        EXPECT_EQ(Pixels(), ticked) << "after " << frames;
        Tick();  // no move: nothing is drawn
        EXPECT_EQ(Pixels(), ticked);
    }
    Finish();
    EXPECT_EQ(Pixels(), plain);
    ExpectIdle();
}

// The cursor must be seen wherever it passes: over the black background,
// the selection band, both green waveforms, the red centre lines and
// the white marker line. Every pixel of its column must change clearly (one
// colour channel by at least 64 levels), and taking it away must give back
// the picture exactly.
TEST_F(Playback, TheCursorStandsOutOnEveryBackgroundAndLeavesNoTrace) {
    if (!UsePanelView()) GTEST_SKIP() << "the view is not built";
    const int w = kViewW;
    LoadPattern(3000, 2, 16, 11025);  // the data ends before the right edge
    ed.haveSelection = 1;
    ed.selStart = 600;
    ed.selEnd = 2900;
    ed.haveMarker = 1;
    ed.markerFrame = 1500;
    RefreshView();
    std::vector<uint32_t> plain = Pixels();
    std::set<uint32_t> crossed;
    Menu(CM_PLAYBLOCK);
    ASSERT_TRUE(ed.isPlaying);
    const uint32_t step = ed.framesPerPixel;
    int columns = 0, faint = 0;
    for (uint32_t played = 0; played + step < ed.playFrames; played += step) {
        Advance(step);
        Tick();
        const int x = ed.cursorX;
        if (x < 0 || x >= w) continue;
        ++columns;
        for (int y = 1; y <= ed.viewHeight - 2; y++) {  // the rows the cursor covers
            uint32_t was = plain[size_t(y * w + x)], is = ViewPixel(ed.hSampleWnd, x, y);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((was >> shift) & 255) - int((is >> shift) & 255)));
            if (most < 64 && faint++ == 0)
                ADD_FAILURE() << "faint at column " << x << " row " << y << " over " << std::hex << was;
            crossed.insert(was);
        }
    }
    EXPECT_GT(columns, 200);
    EXPECT_EQ(faint, 0) << "pixels of the cursor that barely change";
    for (uint32_t colour : {0x000000u, 0xC0C0C0u, 0x00FF00u, 0xFF0000u, 0xFFFFFFu})
        EXPECT_TRUE(crossed.count(colour)) << "never crossed " << std::hex << colour;
    Finish();
    EXPECT_EQ(Pixels(), plain);
    ExpectIdle();
}
