// SPDX-License-Identifier: MIT
// What the edits that change the length or layout share about frames: the
// whole frames the data hold before the edit, and the silence of the bytes
// after the last whole frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/editor_state.h"
#include "edit/sample_loops.h"
#include "memory/sample_memory.h"

// The whole frames of the data as they stand (a file may end inside a
// frame; the edits count only whole ones).
inline uint32_t OldFrameCount() {
    return ed.dataBytes / ed.frameBytes;
}

// Bytes past the last whole frame that an edit has just uncovered or left
// without a value are set to silence.
inline void SilencePartialFrame() {
    size_t whole = size_t(ed.frameCount) * ed.frameBytes;
    SilenceBytes(sampleBytes + whole, ed.dataBytes - whole, ed.bitsPerSample);
}
