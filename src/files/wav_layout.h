// SPDX-License-Identifier: MIT
// Where each field of the canonical 44-byte WAV header lies: the RIFF chunk
// header, a 16-byte "fmt " chunk and the "data" chunk header, each field at
// its fixed offset, multi-byte fields little-endian. The data follow at once.
#pragma once

#include <cstdint>

namespace wav {
constexpr uint32_t kRiffTag = 0;      // "RIFF"
constexpr uint32_t kRiffSize = 4;     // 32 bits: the bytes after this field
constexpr uint32_t kWaveTag = 8;      // "WAVE"
constexpr uint32_t kFormatTag = 12;   // "fmt "
constexpr uint32_t kFormatSize = 16;  // 32 bits: 16
constexpr uint32_t kFormatCode = 20;  // 16 bits: 1 for PCM
constexpr uint32_t kChannels = 22;    // 16 bits
constexpr uint32_t kRate = 24;        // 32 bits: samples per second
constexpr uint32_t kByteRate = 28;    // 32 bits: bytes per second
constexpr uint32_t kBlockAlign = 32;  // 16 bits: bytes per frame
constexpr uint32_t kBits = 34;        // 16 bits: bits per sample
constexpr uint32_t kDataTag = 36;     // "data"
constexpr uint32_t kDataSize = 40;    // 32 bits: bytes of sample data
constexpr uint32_t kHeaderSize = 44;  // where the data begin
// The RIFF size counts what follows its own field: the rest of the header,
// then the data.
constexpr uint32_t kRiffSizeOverData = kHeaderSize - kWaveTag;
// The "fmt " chunk's size counts the fields after its own, up to "data".
constexpr uint32_t kFormatBytes = kDataTag - kFormatCode;
}  // namespace wav
