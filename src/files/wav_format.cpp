// SPDX-License-Identifier: MIT
// The canonical 44-byte WAV header: RIFF chunk, 16-byte "fmt " chunk and the
// "data" chunk header, each field at its fixed place.
#include "files/wav_format.h"

#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "files/le_bytes.h"
#include "memory/sample_memory.h"

int ParseWavHeader() {
    const uint8_t* h = ed.headerBuffer;
    if (!TagIs(h, "RIFF") || !TagIs(h + 8, "WAVE") || !TagIs(h + 12, "fmt ") || !TagIs(h + 36, "data")) {
        ShowError(msg::kNotWav);
        return 0;
    }
    uint16_t channels = GetLe16(h + 22);
    uint32_t rate = GetLe32(h + 24);
    uint16_t bits = GetLe16(h + 34);
    // The frame count is divided by the bytes per frame, and every width other
    // than 8 bits is accessed as 16-bit words: refuse layouts that give no
    // bytes per frame, fewer bytes than that access reads, or more than a
    // frame size can hold.
    const size_t frameBytes = FrameSize(channels, bits);
    if (frameBytes == 0 || frameBytes > 0xFFFF || (bits != 8 && bits < 16)) {
        ShowError(msg::kWavLayout);
        return 0;
    }
    ed.sampleRate = rate;
    SetSampleLayout(channels, bits);
    if (GetLe16(h + 32) != frameBytes) ShowError(msg::kBadWavHeader);
    ed.dataBytes = GetLe32(h + 40);
    return 1;
}

void BuildWavHeader() {
    uint8_t* h = ed.headerBuffer;
    const uint32_t frameBytes = uint32_t(FrameSize(ed.channels, ed.bitsPerSample));
    std::memcpy(h, "RIFF", 4);
    // The RIFF size cannot exceed 32 bits; a sample within 36 bytes of 4 GiB
    // gets the largest size there is rather than a wrapped one.
    PutLe32(h + 4, ed.dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : ed.dataBytes + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, ed.channels);
    PutLe32(h + 24, ed.sampleRate);
    PutLe32(h + 28, ed.sampleRate * frameBytes);
    PutLe16(h + 32, frameBytes);
    PutLe16(h + 34, ed.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, ed.dataBytes);
}
