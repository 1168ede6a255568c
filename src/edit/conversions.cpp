// SPDX-License-Identifier: MIT
// Swap Channels, Mono to Stereo and back, 8 to 16 bits and back, and Halve
// Sample Rate, each over the whole sample and in place: a conversion that
// doubles the data grows the block first and walks from the end down, one
// that halves it walks from the start up and shrinks the block afterwards.
#include <cstdint>

#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/busy_cursor.h"
#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "edit/edit_frames.h"
#include "edit/edits.h"
#include "edit/finish_edit.h"
#include "edit/sample_loops.h"
#include "memory/sample_memory.h"
#include "view/view.h"

namespace {

// Doubles the block for a conversion; a doubled length that the 32-bit
// length cannot hold fails like an allocation, and a new frame larger than a
// frame size can hold is refused with its own reason.
bool DoubleSample() {
    if (ed.frameBytes > UINT16_MAX / 2) {
        ShowError(msg::kFrameTooLarge);
        return false;
    }
    if (ed.dataBytes > UINT32_MAX / 2) {
        ShowError(msg::kSampleMemory);
        return false;
    }
    return AllocSample(ed.dataBytes * 2) != 0;
}

}  // namespace

void SwapChannels() {
    FinishDragsAndRecording();
    if (!ed.haveSample || ed.channels != 2) return;
    StopAudio();
    ShowHourglass();
    // No lock of its own: the address recorded by the last lock is the
    // block's address for its whole life.
    SwapStereo(sampleBytes, OldFrameCount(), ed.bitsPerSample);
    FinishEdit();
}

void ConvertChannels() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    StopAudio();
    ShowHourglass();
    const uint32_t frames = OldFrameCount();
    if (ed.channels == 1) {
        if (!DoubleSample()) {
            ShowArrow();
            return;
        }
        LockSample();
        MonoToStereo(sampleBytes, frames, ed.bitsPerSample);
        UnlockSample();
        SetSampleLayout(2, ed.bitsPerSample);
        ed.dataBytes *= 2;
    } else {
        // Stereo halves the data, bytes of a last partial frame included;
        // more channels keep one sample per whole frame.
        const uint32_t monoBytes =
            ed.channels == 2 ? ed.dataBytes / 2 : uint32_t(frames * SampleWidth(ed.bitsPerSample));
        LockSample();
        MixDownToMono(sampleBytes, frames, ed.channels, ed.bitsPerSample);
        UnlockSample();
        SetSampleLayout(1, ed.bitsPerSample);
        AllocSample(monoBytes);
        ed.dataBytes = monoBytes;
    }
    UpdateCanPlay();
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    SilencePartialFrame();
    FinishEdit();
}

void ConvertBits() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    StopAudio();
    ShowHourglass();
    if (ed.bitsPerSample == 8) {
        if (!DoubleSample()) {
            ShowArrow();
            return;
        }
        LockSample();
        // Every stored value, also those of a last partial frame.
        WidenBits(sampleBytes, ed.dataBytes);
        UnlockSample();
        SetSampleLayout(ed.channels, 16);
        ed.dataBytes *= 2;
    } else {
        // Every whole stored value becomes one byte, also those of a last
        // partial frame.
        const uint32_t values = ed.dataBytes / SampleWidth(ed.bitsPerSample);
        LockSample();
        NarrowBits(sampleBytes, values, ed.bitsPerSample);
        UnlockSample();
        SetSampleLayout(ed.channels, 8);
        ed.dataBytes = values;
        AllocSample(ed.dataBytes);
    }
    UpdateCanPlay();
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    FinishEdit();
}

// Keeps frames 0, 2, 4, ... and plays them at half the file's rate. The test
// reads the playback rate, the new rate comes from the file's rate.
void HalveSampleRate() {
    FinishDragsAndRecording();
    if (!ed.haveSample || ed.sampleRate / 2 < kMinPlayRate) return;
    StopAudio();
    ShowHourglass();
    LockSample();
    const uint32_t frames = OldFrameCount() / 2;
    DropOddFrames(sampleBytes, frames, ed.frameBytes);
    UnlockSample();
    ed.fileRate /= 2;
    ed.sampleRate = ed.fileRate;
    RecheckCanPlay();
    ed.frameCount = frames;
    ed.dataBytes = frames * ed.frameBytes;
    ResetSelection();
    ViewWhole();
    AllocSample(ed.dataBytes);
    FinishEdit();
}
