// SPDX-License-Identifier: MIT
// The one way every test family puts a sample into the editor from bytes:
// the format's fields, the bytes in the sample block, the whole sample shown,
// no block selected, no marker, nothing modified, as a file load leaves it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/editor_state.h"
#include "memory/sample_memory.h"

using Bytes = std::vector<uint8_t>;

inline void LoadSampleBytes(const Bytes& data, uint16_t channels, uint16_t bits, uint32_t rate = 11025) {
    SetSampleLayout(channels, bits);
    ed.sampleRate = ed.fileRate = rate;
    ed.dataBytes = uint32_t(data.size());
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    ASSERT_TRUE(AllocSample(ed.dataBytes));
    LockSample();
    if (!data.empty()) std::memcpy(sampleBytes, data.data(), data.size());
    UnlockSample();
    ed.haveSample = 1;
    ed.isModified = 0;
    ed.haveMarker = 0;
    ed.viewStart = 0;
    ed.viewEnd = ed.frameCount - 1;
    ed.selStart = 0;
    ed.selEnd = ed.frameCount - 1;
    ed.haveSelection = 0;
}
