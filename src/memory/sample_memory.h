// SPDX-License-Identifier: MIT
// The sample and clipboard blocks and the accessors of single sample values.
// Values are on one unsigned 16-bit scale whose silence is `centerValue`:
// 8-bit data as stored, 16-bit data with the sign bit inverted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/editor_state.h"

// Single values are reached through these two types, which are distinct from
// every integer type: a store of a value cannot change `ed` or the recorded
// addresses, so a loop over the accessors keeps the format in registers and
// vectorises. Byte copies and the bulk loops' may_alias types alias them.
enum class SampleByte : uint8_t {};
enum class SampleWord : uint16_t {};

// Addresses recorded by the lock operations; kept after the unlock. The
// blocks never move, so they stay right for the blocks' whole life.
// They are this module's own state, not fields of `ed`: only the lock
// operations set them, and the value loops are written for addresses that are
// objects apart from the record (see SampleByte). ResetEditorState clears them.
extern uint8_t* sampleBytes;
extern SampleWord* sampleWords;
extern void* sampleData;
extern uint8_t* clipBytes;
extern SampleWord* clipWords;

int AllocSample(uint32_t size);
void LockSample();
void UnlockSample();
void FreeSample();
int AllocClipboard(uint32_t size);
void LockClipboard();
void UnlockClipboard();
void FreeClipboard();

// Bytes of one sample of `bits` bits: 1 for 8-bit data, 2 for 16-bit data,
// 3 and more for the wider layouts a WAV file may hold. A frame is
// channels * SampleWidth bytes; this is the one place that says so.
inline unsigned SampleWidth(uint16_t bits) {
    return bits / 8u;
}
inline size_t FrameSize(uint16_t channels, uint16_t bits) {
    return size_t(channels) * SampleWidth(bits);
}

// Gives the sample `channels` channels of `bits` bits, with what follows
// from them: the bytes of a frame, and the silence of the accessors' scale,
// 128 for 8-bit data and 0x8000 for every other width. The file headers, the
// recording and the conversions all set the layout through it.
inline void SetSampleLayout(uint16_t channels, uint16_t bits) {
    ed.channels = channels;
    ed.bitsPerSample = bits;
    ed.frameBytes = uint16_t(FrameSize(channels, bits));
    ed.centerValue = bits == 8 ? 128 : 0x8000;
}

// The value of one sample at its own width, on an unsigned scale whose
// silence is the scale's middle: the byte itself for 8-bit data, the stored
// signed value with its sign bit inverted otherwise. For 16-bit data this is
// the accessors' scale. A sample wider than 4 bytes carries its top 4 bytes
// as its value; writing one clears the bytes below.
inline unsigned ValueBytes(unsigned width) {
    return width < 4 ? width : 4;
}
inline unsigned ValueBits(unsigned width) {
    return 8 * ValueBytes(width);
}
inline uint32_t SilenceValue(unsigned width) {
    return width == 1 ? 128u : 1u << (ValueBits(width) - 1);
}
inline uint32_t LoadValue(const uint8_t* p, unsigned width) {
    if (width == 1) return p[0];
    const unsigned n = ValueBytes(width);
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= uint32_t(p[width - n + i]) << (8 * i);
    return v ^ SilenceValue(width);
}
inline void StoreValue(uint8_t* p, unsigned width, uint32_t value) {
    if (width == 1) {
        p[0] = uint8_t(value);
        return;
    }
    const unsigned n = ValueBytes(width);
    value ^= SilenceValue(width);
    for (unsigned i = 0; i < width - n; ++i) p[i] = 0;
    for (unsigned i = 0; i < n; ++i) p[width - n + i] = uint8_t(value >> (8 * i));
}

// Index of value (frame, channel). A block holds less than 4 GiB, so for
// every value inside it this equals the 32-bit frame * channels + channel;
// the wider type lets the compiler see consecutive frames as a stride.
inline size_t ValueIndex(uint32_t frame, uint16_t channel) {
    return size_t(frame) * ed.channels + channel;
}

// The accessors of single values on the 16-bit scale, for 8-bit data and for
// data stored in 16-bit words.
inline uint16_t GetSample(uint32_t frame, uint16_t channel) {
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8) return uint16_t(reinterpret_cast<const SampleByte*>(sampleBytes)[index]);
    return uint16_t(uint16_t(sampleWords[index]) ^ 0x8000u);
}

inline void PutSample(uint32_t frame, uint16_t channel, uint16_t value) {
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8)
        reinterpret_cast<SampleByte*>(sampleBytes)[index] = SampleByte(value);
    else
        sampleWords[index] = SampleWord(value ^ 0x8000u);
}

// Sample (frame, channel) at its own width in any layout, as LoadValue and
// StoreValue read and write it. For 8- and 16-bit data these equal
// GetSample and PutSample.
inline uint32_t GetValue(uint32_t frame, uint16_t channel) {
    const unsigned width = SampleWidth(ed.bitsPerSample);
    return LoadValue(sampleBytes + size_t(frame) * ed.frameBytes + size_t(channel) * width, width);
}
inline void PutValue(uint32_t frame, uint16_t channel, uint32_t value) {
    const unsigned width = SampleWidth(ed.bitsPerSample);
    StoreValue(sampleBytes + size_t(frame) * ed.frameBytes + size_t(channel) * width, width, value);
}

// True when the clipboard holds frames of the sample's own layout.
// One test, not two, so that a loop over GetClipSample is unswitched on it.
inline bool ClipMatchesSample() {
    return ((ed.clipChannels ^ ed.channels) | (ed.clipBits ^ ed.bitsPerSample)) == 0;
}

// Clipboard value (frame, channel) in the sample's layout, at the sample's
// width: a wider value loses its low bits and a narrower one is shifted up;
// a mono clipboard gives its value to every channel, a clipboard of several
// channels gives a mono sample the sum of its values each divided by the
// channel count, and otherwise channel c reads clipboard channel
// c mod clipChannels. The channels meet at the wider of the two widths, so
// that widening loses nothing. Reads only frame `frame` of the clipboard.
// It writes nothing, so a loop that calls it keeps the layout in registers.
[[gnu::pure]] uint32_t GetClipValue(uint32_t frame, uint16_t channel);

// GetClipValue on the 16-bit scale, for a sample of 8- or 16-bit data.
inline uint16_t GetClipSample(uint32_t frame, uint16_t channel) {
    if (!ClipMatchesSample()) return uint16_t(GetClipValue(frame, channel));
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8) return uint16_t(reinterpret_cast<const SampleByte*>(clipBytes)[index]);
    return uint16_t(uint16_t(clipWords[index]) ^ 0x8000u);
}
