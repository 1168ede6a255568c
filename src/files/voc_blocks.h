// SPDX-License-Identifier: MIT
// Sound data too long for one VOC block: the writer splits them into blocks
// of the layout in `headerBuffer`, each with the header the reader joins.
#pragma once

#include <cstdint>

// Most data bytes one block holds: its 24-bit length counts 2 more bytes, and
// an even amount keeps stereo frames whole in every block.
constexpr uint32_t kVocMaxBlockData = 0xFFFFFC;
// Most data bytes of a sample that is written as one block: its length field
// is then 0xFFFFFF, the largest 24 bits hold.
constexpr uint32_t kVocMaxSingleBlock = 0xFFFFFD;

// Data bytes of the first block a sample of `dataBytes` bytes is written with.
constexpr uint32_t VocFirstBlockData(uint32_t dataBytes) {
    return dataBytes <= kVocMaxSingleBlock ? dataBytes : kVocMaxBlockData;
}

// Header bytes in front of every further block: 6 plain, 14 extended.
uint32_t VocBlockHeaderSize();
// Writes the header of a further block of `blockData` data bytes, copied from
// the first block in `headerBuffer` (BuildVocHeader has run).
void BuildVocBlockHeader(uint8_t* out, uint32_t blockData);
