// SPDX-License-Identifier: MIT
// WAV and VOC files built byte by byte for the tests, and deterministic data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "files/voc_layout.h"
#include "files/wav_layout.h"
#include "sample_fixture.h"

inline void PutLe(Bytes& b, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = uint8_t(value >> (8 * i));
}

// A canonical WAV file; `patch` may change header fields afterwards.
inline Bytes WavFile(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data) {
    Bytes b(wav::kHeaderSize);
    std::copy_n("RIFF", 4, b.begin() + wav::kRiffTag);
    PutLe(b, wav::kRiffSize, uint32_t(data.size() + 36), 4);
    std::copy_n("WAVEfmt ", 8, b.begin() + wav::kWaveTag);
    PutLe(b, wav::kFormatSize, 16, 4);
    PutLe(b, wav::kFormatCode, 1, 2);
    PutLe(b, wav::kChannels, channels, 2);
    PutLe(b, wav::kRate, rate, 4);
    PutLe(b, wav::kByteRate, rate * channels * (bits / 8), 4);
    PutLe(b, wav::kBlockAlign, channels * (bits / 8), 2);
    PutLe(b, wav::kBits, bits, 2);
    std::copy_n("data", 4, b.begin() + wav::kDataTag);
    PutLe(b, wav::kDataSize, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 26-byte VOC file header with a version and its check word.
inline Bytes VocPrefix(uint16_t version = 0x010A) {
    Bytes b(voc::kFileHeaderSize);
    std::copy_n("Creative Voice File\x1a", 20, b.begin() + voc::kSignature);
    PutLe(b, voc::kFirstBlockOffset, 26, 2);
    PutLe(b, voc::kVersion, version, 2);
    PutLe(b, voc::kCheckWord, uint16_t(0x1233 - version), 2);
    return b;
}
// A plain sound block: type 1, length, time constant, pack, data.
inline void AddSoundBlock(Bytes& b, uint8_t timeConstant, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + voc::kSoundHeaderSize);
    b[at + voc::kBlockType] = 1;
    PutLe(b, at + voc::kBlockLength, uint32_t(data.size() + 2), 3);
    b[at + voc::kSoundTimeConstant] = timeConstant;
    b[at + voc::kSoundPack] = 0;
    b.insert(b.end(), data.begin(), data.end());
}
// An extended block (type 8) followed by its sound block.
inline void AddExtendedPair(Bytes& b, uint16_t timeConstant, uint8_t mode, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + voc::kExtendedBlockSize);
    b[at + voc::kBlockType] = 8;
    PutLe(b, at + voc::kBlockLength, 4, 3);
    PutLe(b, at + voc::kExtendedTimeConstant, timeConstant, 2);
    b[at + voc::kExtendedPack] = 0;
    b[at + voc::kExtendedMode] = mode;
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
