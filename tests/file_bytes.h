// SPDX-License-Identifier: MIT
// WAV and VOC files built byte by byte for the tests, and deterministic data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sample_fixture.h"

inline void PutLe(Bytes& b, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = uint8_t(value >> (8 * i));
}

// A canonical WAV file; `patch` may change header fields afterwards.
inline Bytes WavFile(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data) {
    Bytes b(44);
    std::copy_n("RIFF", 4, b.begin());
    PutLe(b, 4, uint32_t(data.size() + 36), 4);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    PutLe(b, 16, 16, 4);
    PutLe(b, 20, 1, 2);
    PutLe(b, 22, channels, 2);
    PutLe(b, 24, rate, 4);
    PutLe(b, 28, rate * channels * (bits / 8), 4);
    PutLe(b, 32, channels * (bits / 8), 2);
    PutLe(b, 34, bits, 2);
    std::copy_n("data", 4, b.begin() + 36);
    PutLe(b, 40, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 26-byte VOC file header with a version and its check word.
inline Bytes VocPrefix(uint16_t version = 0x010A) {
    Bytes b(26);
    std::copy_n("Creative Voice File\x1a", 20, b.begin());
    PutLe(b, 20, 26, 2);
    PutLe(b, 22, version, 2);
    PutLe(b, 24, uint16_t(0x1233 - version), 2);
    return b;
}
// A plain sound block: type 1, length, time constant, pack, data.
inline void AddSoundBlock(Bytes& b, uint8_t timeConstant, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + 6);
    b[at] = 1;
    PutLe(b, at + 1, uint32_t(data.size() + 2), 3);
    b[at + 4] = timeConstant;
    b[at + 5] = 0;
    b.insert(b.end(), data.begin(), data.end());
}
// An extended block (type 8) followed by its sound block.
inline void AddExtendedPair(Bytes& b, uint16_t timeConstant, uint8_t mode, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + 8);
    b[at] = 8;
    PutLe(b, at + 1, 4, 3);
    PutLe(b, at + 4, timeConstant, 2);
    b[at + 6] = 0;
    b[at + 7] = mode;
    AddSoundBlock(b, 0xA6, data);
}

// Deterministic test data of n bytes.
inline Bytes Pattern(size_t n, uint32_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}
