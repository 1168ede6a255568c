// SPDX-License-Identifier: MIT
// What playback and recording share: the position timer, the wave format,
// the buffer header and the error box.
#include "audio/audio_session.h"

#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "memory/sample_memory.h"

namespace {
constexpr UINT kPositionTimerMs = 100;
constexpr UINT kErrorTextSize = 200;
}  // namespace

void ResetPlayCursor() {
    ed.playFrame = 0;
    ed.newCursorX = 0;
    ed.cursorX = kNoCursorX;
    // Set before the timer itself runs, because OnPositionTimer takes 0 to mean that nothing is
    // playing or recording.
    ed.timerId = kPositionTimerId;
}

void StartPositionTimer() {
    SetTimer(ed.hPanel, kPositionTimerId, kPositionTimerMs, nullptr);
}

// Zeroing the number makes a repeated call harmless and lets OnPositionTimer drop a tick still
// queued.
void StopPositionTimer() {
    if (ed.timerId != 0) {
        KillTimer(ed.hPanel, ed.timerId);
        ed.timerId = 0;
    }
}

void SetWaveFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t frameBytes = uint16_t(FrameSize(channels, bits));
    ed.waveFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
    ed.waveFormat.wf.nChannels = channels;
    ed.waveFormat.wf.nSamplesPerSec = rate;
    // For 16-bit stereo a frame is 4 bytes, so 44100 Hz gives 176400 bytes per second.
    ed.waveFormat.wf.nAvgBytesPerSec = rate * frameBytes;
    ed.waveFormat.wf.nBlockAlign = frameBytes;
    ed.waveFormat.wBitsPerSample = bits;
}

bool AllocWaveHeader() {
    ed.hWaveHdr = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(WAVEHDR));
    // A failed lock still leaves the handle set, so callers run FreeWaveHeader after a false
    // return too.
    ed.waveHdr = ed.hWaveHdr ? static_cast<WAVEHDR*>(GlobalLock(ed.hWaveHdr)) : nullptr;
    return ed.waveHdr != nullptr;
}

// A prepared header must be unprepared first, since the device may still refer to it. Clearing
// both fields keeps a second call from freeing twice.
void FreeWaveHeader() {
    if (ed.hWaveHdr) {
        GlobalUnlock(ed.hWaveHdr);
        GlobalFree(ed.hWaveHdr);
    }
    ed.hWaveHdr = 0;
    ed.waveHdr = nullptr;
}

void ShowOutputError(MMRESULT r) {
    char text[kErrorTextSize];
    waveOutGetErrorText(r, text, kErrorTextSize);
    ShowError(text);
}

void ShowInputError(MMRESULT r) {
    char text[kErrorTextSize];
    waveInGetErrorText(r, text, kErrorTextSize);
    ShowError(text);
}
