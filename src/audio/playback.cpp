// SPDX-License-Identifier: MIT
// Playback of the whole sample or the selected block in one buffer, once or
// in a loop, with the inverted play cursor that the position timer moves.
#include "audio/playback.h"

#include "audio/audio_session.h"
#include "audio/recording.h"
#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "platform/wave/mmsystem.h"
#include "view/view.h"

namespace {
// How often a looped buffer plays.
constexpr DWORD kLoops = 100;

void Resume() {
    waveOutRestart(ed.hWaveOut);
    ed.isPaused = 0;
}

// Play and Play Selected Block: a paused playback resumes; a running one is
// stopped, and the replay asked for starts from its completion; otherwise
// the whole sample or the block starts.
void Play(bool block) {
    if (!ed.haveSample || ed.isRecording || !ed.canPlay) return;
    if (ed.isPaused) {
        Resume();
    } else if (ed.isPlaying) {
        (block ? ed.replayBlockPending : ed.replayAllPending) = 1;
        StopAudio();
    } else if (block) {
        StartPlayback(ed.selStart, ed.selEnd - ed.selStart + 1);
    } else {
        StartPlayback(0, ed.dataBytes / ed.frameBytes);
    }
}

// Releases the header, the output and the playback's lock on the sample.
void ReleaseOutput(bool prepared) {
    if (prepared) waveOutUnprepareHeader(ed.hWaveOut, ed.waveHdr, sizeof(WAVEHDR));
    FreeWaveHeader();
    waveOutClose(ed.hWaveOut);
    ed.hWaveOut = 0;
    UnlockSample();
}

// Lets go of the output after a start that failed once the device was open:
// no completion will come, so nothing may stay behind.
void WindUpFailedStart(bool prepared) {
    ReleaseOutput(prepared);
    ed.timerId = 0;
    ed.isPlaying = 0;
}
}  // namespace

void PlayAll() {
    Play(false);
}

void PlayBlock() {
    Play(true);
}

void TogglePause() {
    if (!ed.isPlaying) return;
    if (ed.isPaused) {
        Resume();
    } else {
        waveOutPause(ed.hWaveOut);
        ed.isPaused = 1;
    }
}

void StopAudio() {
    if (ed.isPlaying) {
        waveOutReset(ed.hWaveOut);
        // Nothing is paused once the buffer is back: a Play that comes before
        // the completion is a replay from the start, not a resume of nothing.
        ed.isPaused = 0;
    }
    if (ed.isRecording) waveInStop(ed.hWaveIn);
}

void StartPlayback(uint32_t start, uint32_t count) {
    // The device reads only inside the sample; a region of no frames (an
    // empty sample) is not started, since positions fold by its length.
    uint32_t frames = ed.dataBytes / ed.frameBytes;
    if (start >= frames) return;
    if (count > frames - start) count = frames - start;
    if (count == 0) return;

    LockSample();
    ed.playStartFrame = start;
    ed.playFrames = count;
    SetWaveFormat(ed.channels, ed.sampleRate, ed.bitsPerSample);
    MMRESULT r = waveOutOpen(&ed.hWaveOut, WAVE_MAPPER, &ed.waveFormat, ed.hPanel, 0,
                             CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    if (r != MMSYSERR_NOERROR) {
        ShowOutputError(r);
        UnlockSample();
        return;
    }

    if (!AllocWaveHeader()) {
        ShowOutputError(MMSYSERR_NOMEM);
        WindUpFailedStart(false);
        return;
    }
    *ed.waveHdr = WAVEHDR{};
    ed.waveHdr->lpData = reinterpret_cast<char*>(sampleBytes) + start * ed.frameBytes;
    ed.waveHdr->dwBufferLength = count * ed.frameBytes;
    if (ed.loopMode) {
        ed.waveHdr->dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        ed.waveHdr->dwLoops = kLoops;
    }
    r = waveOutPrepareHeader(ed.hWaveOut, ed.waveHdr, sizeof(WAVEHDR));
    if (r != MMSYSERR_NOERROR) {
        ShowOutputError(r);
        WindUpFailedStart(false);
        return;
    }

    ResetPlayCursor();
    r = waveOutWrite(ed.hWaveOut, ed.waveHdr, sizeof(WAVEHDR));
    if (r != MMSYSERR_NOERROR) {
        ShowOutputError(r);
        WindUpFailedStart(true);
        return;
    }
    StartPositionTimer();
    ed.isPlaying = 1;
    // Draw the cursor at once, so that the line on screen always matches
    // what the paint and the completion expect, also for a playback stopped
    // before the first tick.
    OnPositionTimer(kPositionTimerId);
}

uint32_t GetPlayFrame() {
    MMTIME time = {};
    time.wType = TIME_BYTES;
    if (ed.isPlaying)
        waveOutGetPosition(ed.hWaveOut, &time, sizeof time);
    else if (ed.isRecording)
        waveInGetPosition(ed.hWaveIn, &time, sizeof time);
    if (ed.playFrames == 0 || ed.frameBytes == 0) return ed.playStartFrame;
    return (time.u.cb / ed.frameBytes) % ed.playFrames + ed.playStartFrame;
}

void OnPositionTimer(uint16_t timerId) {
    // A tick that was queued before the completion killed the timer finds
    // nothing to show, and must not draw a cursor that nothing removes.
    if (timerId != kPositionTimerId || ed.timerId == 0) return;
    ed.playFrame = GetPlayFrame();
    uint32_t perPixel = ed.framesPerPixel ? ed.framesPerPixel : 1;
    ed.newCursorX = int16_t((ed.playFrame - ed.viewStart) / perPixel);
    if (ed.newCursorX != ed.cursorX) {
        HDC dc = GetDC(ed.hSampleWnd);
        InvertPlayCursor(dc, ed.lastPlayFrame, ed.cursorX);
        InvertPlayCursor(dc, ed.playFrame, ed.newCursorX);
        ReleaseDC(ed.hSampleWnd, dc);
        ed.cursorX = ed.newCursorX;
        ed.lastPlayFrame = ed.playFrame;
    }
    ShowPosition();
}

void OnPlaybackDone(HWAVEOUT device) {
    // One completion per buffer; a notice that arrives after its output was
    // let go of (see ShutdownAudio), or that an earlier output posted, finds
    // nothing to do and never ends a later playback.
    if (!ed.isPlaying || device != ed.hWaveOut) return;
    StopPositionTimer();
    HDC dc = GetDC(ed.hSampleWnd);
    InvertPlayCursor(dc, ed.playFrame, ed.newCursorX);
    ReleaseDC(ed.hSampleWnd, dc);

    ReleaseOutput(true);
    ed.isPlaying = 0;
    ed.isPaused = 0;

    if (ed.replayAllPending) {
        ed.replayAllPending = 0;
        PlayAll();
    }
    if (ed.replayBlockPending) {
        ed.replayBlockPending = 0;
        PlayBlock();
    }
}

void EndPlayback() {
    ed.replayAllPending = 0;
    ed.replayBlockPending = 0;
    if (ed.isPlaying) {
        waveOutReset(ed.hWaveOut);
        OnPlaybackDone(ed.hWaveOut);
    }
}

void ShutdownAudio() {
    EndPlayback();
    if (ed.isRecording) {
        waveInStop(ed.hWaveIn);
        ReleaseInput();
    }
}
