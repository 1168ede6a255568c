// SPDX-License-Identifier: MIT
// Reverse, Mute, Fade In and Fade Out of the selected block, in place.
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/busy_cursor.h"
#include "core/editor_state.h"
#include "edit/edits.h"
#include "edit/sample_loops.h"
#include "memory/sample_memory.h"
#include "view/view.h"

namespace {

// Frames in selStart .. selEnd, or 0 when that range is empty (the view or
// the sample holds no frame) or does not lie inside the sample.
uint32_t BlockFrames() {
    if (ed.selStart > ed.selEnd || ed.selEnd >= ed.frameCount) return 0;
    return ed.selEnd - ed.selStart + 1;
}

uint8_t* BlockStart() {
    return sampleBytes + size_t(ed.selStart) * ed.frameBytes;
}

void FinishEffect() {
    UnlockSample();
    ShowArrow();
    ed.isModified = 1;
    RefreshView();
}

}  // namespace

// Works on selStart .. selEnd as they stand, a block or not: without one
// they hold the frames shown or the whole sample.
void ReverseBlock() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    StopAudio();
    ShowHourglass();
    LockSample();
    uint32_t count = BlockFrames();
    if (count > 1) ReverseFrames(BlockStart(), count, ed.frameBytes);
    FinishEffect();
}

void MuteBlock() {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveSelection) return;
    StopAudio();
    ShowHourglass();
    LockSample();
    uint32_t count = BlockFrames();
    if (count > 0) SilenceBytes(BlockStart(), size_t(count) * ed.frameBytes, ed.bitsPerSample);
    FinishEffect();
}

// A linear ramp from (or to) silence over the block: frame i keeps
// (i + 1) / count of its amplitude fading in and (count - i - 1) / count
// fading out, rounded toward silence.
void FadeBlock(bool fadeIn) {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveSelection) return;
    StopAudio();
    ShowHourglass();
    LockSample();
    uint32_t count = BlockFrames();
    if (count > 0) FadeFrames(BlockStart(), 0, count, count, ed.channels, ed.bitsPerSample, fadeIn);
    FinishEffect();
}
