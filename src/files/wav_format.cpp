// SPDX-License-Identifier: MIT
// The canonical 44-byte WAV header: RIFF chunk, 16-byte "fmt " chunk and the
// "data" chunk header, each field at its fixed place.
#include "files/wav_format.h"

#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "files/le_bytes.h"
#include "files/wav_layout.h"
#include "memory/sample_memory.h"

int ParseWavHeader() {
    const uint8_t* h = ed.headerBuffer;
    if (!TagIs(h + wav::kRiffTag, "RIFF") || !TagIs(h + wav::kWaveTag, "WAVE") ||
        !TagIs(h + wav::kFormatTag, "fmt ") || !TagIs(h + wav::kDataTag, "data")) {
        ShowError(msg::kNotWav);
        return 0;
    }
    uint16_t channels = GetLe16(h + wav::kChannels);
    uint32_t rate = GetLe32(h + wav::kRate);
    uint16_t bits = GetLe16(h + wav::kBits);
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
    if (GetLe16(h + wav::kBlockAlign) != frameBytes) ShowError(msg::kBadWavHeader);
    ed.dataBytes = GetLe32(h + wav::kDataSize);
    return 1;
}

void BuildWavHeader() {
    uint8_t* h = ed.headerBuffer;
    const uint32_t frameBytes = uint32_t(FrameSize(ed.channels, ed.bitsPerSample));
    constexpr uint32_t over = wav::kRiffSizeOverData;
    std::memcpy(h + wav::kRiffTag, "RIFF", 4);
    // The RIFF size cannot exceed 32 bits; a sample within 36 bytes of 4 GiB
    // gets the largest size there is rather than a wrapped one.
    PutLe32(h + wav::kRiffSize, ed.dataBytes > 0xFFFFFFFFu - over ? 0xFFFFFFFFu : ed.dataBytes + over);
    std::memcpy(h + wav::kWaveTag, "WAVE", 4);
    std::memcpy(h + wav::kFormatTag, "fmt ", 4);
    PutLe32(h + wav::kFormatSize, wav::kFormatBytes);
    PutLe16(h + wav::kFormatCode, 1);
    PutLe16(h + wav::kChannels, ed.channels);
    PutLe32(h + wav::kRate, ed.sampleRate);
    PutLe32(h + wav::kByteRate, ed.sampleRate * frameBytes);
    PutLe16(h + wav::kBlockAlign, frameBytes);
    PutLe16(h + wav::kBits, ed.bitsPerSample);
    std::memcpy(h + wav::kDataTag, "data", 4);
    PutLe32(h + wav::kDataSize, ed.dataBytes);
}
