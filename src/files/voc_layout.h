// SPDX-License-Identifier: MIT
// Where each field of a VOC file lies: the 26-byte file header, then typed
// blocks, each a type byte and a 24-bit length of what follows the length.
// Multi-byte fields are little-endian. Offsets inside a block count from its
// type byte; the prefixes the editor reads and writes are the file header
// with a sound block (plain) or with an extended block and its sound block.
#pragma once

#include <cstdint>

namespace voc {
// The file header.
constexpr uint32_t kSignature = 0;  // "Creative Voice File"
constexpr uint32_t kSignatureSize = 19;
constexpr uint32_t kEndOfFileMark = 19;     // Ctrl-Z
constexpr uint32_t kFirstBlockOffset = 20;  // 16 bits: where the first block starts
constexpr uint32_t kVersion = 22;           // 16 bits
constexpr uint32_t kCheckWord = 24;         // 16 bits: 0x1233 - version
constexpr uint32_t kFileHeaderSize = 26;    // where the first block starts

// Every block.
constexpr uint32_t kBlockType = 0;
constexpr uint32_t kBlockLength = 1;  // 24 bits

// Block types.
constexpr uint8_t kTerminatorType = 0;
constexpr uint8_t kSoundType = 1;
constexpr uint8_t kExtendedType = 8;

// A sound block: a time constant and a pack byte, then its data.
constexpr uint32_t kSoundTimeConstant = 4;  // 1 byte
constexpr uint32_t kSoundPack = 5;
constexpr uint32_t kSoundHeaderSize = 6;
// What a sound block's length counts besides its data.
constexpr uint32_t kSoundLengthOverData = kSoundHeaderSize - kSoundTimeConstant;

// An extended block: a 16-bit time constant, a pack byte and the mode (the
// channel count less one); its sound block follows.
constexpr uint32_t kExtendedTimeConstant = 4;  // 16 bits
constexpr uint32_t kExtendedPack = 6;
constexpr uint32_t kExtendedMode = 7;
constexpr uint32_t kExtendedBlockSize = 8;
// What an extended block's length counts.
constexpr uint32_t kExtendedLength = kExtendedBlockSize - kExtendedTimeConstant;
// An extended block with its sound block, as each block of an extended file
// begins.
constexpr uint32_t kExtendedPairSize = kExtendedBlockSize + kSoundHeaderSize;

// The two prefixes: the data begin right after them.
constexpr uint32_t kPlainHeaderSize = kFileHeaderSize + kSoundHeaderSize;
constexpr uint32_t kExtendedHeaderSize = kFileHeaderSize + kExtendedPairSize;
}  // namespace voc
