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

// Index of value (frame, channel). A block holds less than 4 GiB, so for
// every value inside it this equals the 32-bit frame * channels + channel;
// the wider type lets the compiler see consecutive frames as a stride.
inline size_t ValueIndex(uint32_t frame, uint16_t channel) {
    return size_t(frame) * ed.channels + channel;
}

inline uint16_t GetSample(uint32_t frame, uint16_t channel) {
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8) return uint16_t(reinterpret_cast<const SampleByte*>(sampleBytes)[index]);
    return uint16_t(uint16_t(sampleWords[index]) ^ 0x8000u);
}

inline uint16_t GetClipSample(uint32_t frame, uint16_t channel) {
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8) return uint16_t(reinterpret_cast<const SampleByte*>(clipBytes)[index]);
    return uint16_t(uint16_t(clipWords[index]) ^ 0x8000u);
}

inline void PutSample(uint32_t frame, uint16_t channel, uint16_t value) {
    size_t index = ValueIndex(frame, channel);
    if (ed.bitsPerSample == 8)
        reinterpret_cast<SampleByte*>(sampleBytes)[index] = SampleByte(value);
    else
        sampleWords[index] = SampleWord(value ^ 0x8000u);
}
