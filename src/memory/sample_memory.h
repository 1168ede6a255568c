// The sample and clipboard blocks and the accessors of single sample values.
// Values are on one unsigned 16-bit scale whose silence is `centerValue`:
// 8-bit data as stored, 16-bit data with the sign bit inverted.
#pragma once

#include <cstdint>

#include "core/editor_state.h"

// Addresses recorded by the lock operations; kept after the unlock. The
// blocks never move, so they stay right for the blocks' whole life.
extern uint8_t* sampleBytes;
extern uint16_t* sampleWords;
extern void* sampleData;
extern uint8_t* clipBytes;
extern uint16_t* clipWords;

int AllocSample(uint32_t size);
void LockSample();
void UnlockSample();
void FreeSample();
int AllocClipboard(uint32_t size);
void LockClipboard();
void UnlockClipboard();
void FreeClipboard();

inline uint16_t GetSample(uint32_t frame, uint16_t channel) {
    uint32_t index = frame * ed.channels + channel;
    if (ed.bitsPerSample == 8) return sampleBytes[index];
    return uint16_t(sampleWords[index] ^ 0x8000u);
}

inline uint16_t GetClipSample(uint32_t frame, uint16_t channel) {
    uint32_t index = frame * ed.channels + channel;
    if (ed.bitsPerSample == 8) return clipBytes[index];
    return uint16_t(clipWords[index] ^ 0x8000u);
}

inline void PutSample(uint32_t frame, uint16_t channel, uint16_t value) {
    uint32_t index = frame * ed.channels + channel;
    if (ed.bitsPerSample == 8)
        sampleBytes[index] = uint8_t(value);
    else
        sampleWords[index] = uint16_t(value ^ 0x8000u);
}
