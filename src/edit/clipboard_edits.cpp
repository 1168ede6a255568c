// SPDX-License-Identifier: MIT
// Copy, Cut, Paste (insert, overwrite, mix at the marker) and Trim. Frames
// move as whole blocks of bytes; only Mix works on single values.
#include <algorithm>
#include <cstring>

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
#include "memory/in_pieces.h"
#include "memory/sample_memory.h"
#include "view/view.h"

namespace {

uint8_t* SampleFrame(uint32_t frame) {
    return sampleBytes + size_t(frame) * ed.frameBytes;
}

// Puts clipboard frames first .. first + n - 1 into sample frames at ...
void PutClipFrames(uint32_t at, uint32_t first, uint32_t n) {
    if (ClipMatchesSample()) {
        memcpy(SampleFrame(at), clipBytes + size_t(first) * ed.frameBytes, size_t(n) * ed.frameBytes);
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        for (uint16_t c = 0; c < ed.channels; ++c) PutValue(at + i, c, GetClipValue(first + i, c));
}

// Mixes clipboard frames 0 .. n - 1 into sample frames at ... On one thread:
// the pass streams through memory that is already there, and a second
// thread saved a fifth of its time for half as much processor time again.
void MixClipFrames(uint32_t at, uint32_t n) {
    if (ClipMatchesSample()) {
        MixValues(SampleFrame(at), clipBytes, size_t(n) * ed.channels, ed.bitsPerSample);
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        for (uint16_t c = 0; c < ed.channels; ++c)
            PutValue(at + i, c, uint32_t((uint64_t(GetValue(at + i, c)) + GetClipValue(i, c)) / 2));
}

// Grows the sample block by `frames` frames. A size beyond what the 32-bit
// length can hold fails like an allocation.
bool GrowSample(uint64_t frames) {
    uint64_t size = uint64_t(ed.dataBytes) + frames * ed.frameBytes;
    if (size > UINT32_MAX) {
        ShowError(msg::kSampleMemory);
        return false;
    }
    return AllocSample(uint32_t(size)) != 0;
}

// The marker may lie past the end after an edit that shortened the sample;
// a paste then goes to the end, so that no frame between the old end and the
// marker is left without content.
uint32_t PasteFrame() {
    return std::min(ed.markerFrame, OldFrameCount());
}

bool PasteGuard() {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveClipboard) return false;
    if (!ed.haveMarker) {
        ShowError(msg::kSetMarker);
        return false;
    }
    return true;
}

bool SelectionInSample() {
    return ed.selStart <= ed.selEnd && ed.selEnd < ed.frameCount;
}

// After a Cut the view loses the frames removed at its end. When the view did
// not hold the whole block (it was scrolled away from it), that could leave a
// view reaching past the end or spanning less than nothing; it shows the
// whole sample instead.
void LowerViewAfterCut(uint32_t removed) {
    int64_t span = uint32_t(ed.viewEnd - ed.viewStart + 1);
    int64_t newSpan = span - removed;
    if (newSpan >= 0 && ed.viewStart + newSpan <= ed.frameCount)
        ed.viewEnd -= removed;
    else
        ViewWhole();
}

}  // namespace

bool CopyToClipboard() {
    ShowHourglass();
    // The clipboard's frame count and layout change only once the block has
    // the new size; a failed resize leaves the previous clipboard whole.
    uint32_t frames = ed.selEnd - ed.selStart + 1;
    if (!AllocClipboard(frames * ed.frameBytes)) {
        ShowArrow();
        return false;
    }
    ed.clipFrames = frames;
    ed.clipChannels = ed.channels;
    ed.clipBits = ed.bitsPerSample;
    LockClipboard();
    LockSample();
    CopyIntoFresh(clipBytes, SampleFrame(ed.selStart), size_t(frames) * ed.frameBytes);
    UnlockSample();
    UnlockClipboard();
    ShowArrow();
    ed.haveClipboard = 1;
    return true;
}

void CopyBlock() {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveSelection || !SelectionInSample()) return;
    StopAudio();
    CopyToClipboard();
}

void CutBlock() {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveSelection || !SelectionInSample()) return;
    if (!CopyToClipboard()) return;
    StopAudio();
    ShowHourglass();
    const uint32_t removed = ed.selEnd - ed.selStart + 1;
    // The frames after the block, and any bytes of a last partial frame.
    const size_t tailStart = (size_t(ed.selEnd) + 1) * ed.frameBytes;
    LockSample();
    memmove(SampleFrame(ed.selStart), sampleBytes + tailStart, ed.dataBytes - tailStart);
    ed.dataBytes -= removed * ed.frameBytes;
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    UnlockSample();
    AllocSample(ed.dataBytes);
    LowerViewAfterCut(removed);
    ResetSelection();
    FinishEdit();
}

void PasteClipboard() {
    switch (ed.pasteMode) {
        case Insert: PasteInsert(); break;
        case Overwrite: PasteOverwrite(); break;
        case Mix: PasteMix(); break;
    }
}

void PasteInsert() {
    if (!PasteGuard()) return;
    const uint32_t at = PasteFrame();
    if (!GrowSample(ed.clipFrames)) return;
    StopAudio();
    ShowHourglass();
    LockClipboard();
    LockSample();
    const size_t from = size_t(at) * ed.frameBytes;
    const size_t room = size_t(ed.clipFrames) * ed.frameBytes, tail = ed.dataBytes - from;
    // A tail no longer than the room lands apart from where it was, in the
    // memory the block has just grown by: copied as into fresh memory.
    if (tail <= room)
        CopyIntoFresh(sampleBytes + from + room, sampleBytes + from, tail);
    else
        memmove(sampleBytes + from + room, sampleBytes + from, tail);
    PutClipFrames(at, 0, ed.clipFrames);
    ed.dataBytes += uint32_t(room);
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    UnlockSample();
    UnlockClipboard();
    ed.viewEnd += ed.clipFrames;
    ResetSelection();
    FinishEdit();
}

namespace {

// Overwrite and Mix: the clipboard replaces or is mixed into the frames from
// the marker on, and the frames that run past the end are appended.
void PasteOver(bool mix) {
    if (!PasteGuard()) return;
    const uint32_t oldFrames = OldFrameCount();
    const uint32_t at = PasteFrame();
    const uint64_t end = uint64_t(at) + ed.clipFrames;
    const uint64_t extra = end > oldFrames ? end - oldFrames : 0;
    if (extra > 0 && !GrowSample(extra)) return;
    StopAudio();
    ShowHourglass();
    LockClipboard();
    LockSample();
    if (mix) {
        const uint32_t inside = oldFrames - at < ed.clipFrames ? oldFrames - at : ed.clipFrames;
        MixClipFrames(at, inside);
        PutClipFrames(at + inside, inside, ed.clipFrames - inside);
    } else {
        PutClipFrames(at, 0, ed.clipFrames);
    }
    if (extra > 0) {
        ed.dataBytes += uint32_t(extra) * ed.frameBytes;
        ed.frameCount = ed.dataBytes / ed.frameBytes;
        SilencePartialFrame();
        ed.viewEnd += uint32_t(extra);
        ResetSelection();
    }
    UnlockSample();
    UnlockClipboard();
    FinishEdit();
}

}  // namespace

void PasteOverwrite() {
    PasteOver(false);
}

void PasteMix() {
    PasteOver(true);
}

void TrimToBlock() {
    FinishDragsAndRecording();
    if (!ed.haveSample || !ed.haveSelection || !SelectionInSample()) return;
    StopAudio();
    ShowHourglass();
    const uint32_t frames = ed.selEnd - ed.selStart + 1;
    LockSample();
    if (ed.selStart != 0) memmove(sampleBytes, SampleFrame(ed.selStart), size_t(frames) * ed.frameBytes);
    ed.dataBytes = frames * ed.frameBytes;
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    UnlockSample();
    AllocSample(ed.dataBytes);
    ViewWhole();
    ResetSelection();
    FinishEdit();
}
