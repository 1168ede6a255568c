// SPDX-License-Identifier: MIT
// The two VOC layouts the editor uses: a plain sound block (type 1) or an
// extended block (type 8) followed by a sound block, after the 26-byte file
// header. Further sound blocks of the same layout are joined in place.
#include "files/voc_format.h"

#include <cstring>

#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "files/le_bytes.h"
#include "files/voc_blocks.h"
#include "memory/sample_memory.h"

namespace {
constexpr const char kSignature[] = "Creative Voice File";
constexpr uint32_t kPlainPrefix = 32;
constexpr uint32_t kExtendedPrefix = 40;
constexpr uint32_t kPlainBlockHeader = 6;
constexpr uint32_t kExtendedBlockHeader = 14;
// The file header before the first block.
constexpr uint32_t kFileHeaderSize = 26;
// Block types: sound data, and the extended block that goes before a sound
// block and gives its rate and channels.
constexpr uint8_t kSoundBlockType = 1;
constexpr uint8_t kExtendedBlockType = 8;
// An extended block's own bytes; the type of its sound block follows them.
constexpr uint32_t kExtendedBlockSize = 8;
// A sound block's 24-bit length starts this many bytes before its data
// (length, time constant, pack byte).
constexpr uint32_t kLengthBeforeData = 5;

uint32_t PrefixSize() {
    return ed.fileType == VocExtended ? kExtendedPrefix : kPlainPrefix;
}

// The 8-bit time constant of a rate: 256 - 1000000 / rate. Rates the byte
// cannot express (below 3892 Hz, a rate of 0 included, or above 1 MHz) get
// the nearest one it can, instead of a value that wraps to a far-off rate.
uint8_t ByteTimeConstant(uint64_t rate) {
    uint64_t period = rate ? 1000000 / rate : 256;
    if (period > 256) period = 256;
    if (period < 1) period = 1;
    return uint8_t(256 - period);
}

// The 16-bit time constant of the extended block: 65536 - 256000000 / rate,
// limited in the same way.
uint16_t WordTimeConstant(uint64_t rate) {
    uint64_t period = rate ? 256000000 / rate : 65536;
    if (period > 65536) period = 65536;
    if (period < 1) period = 1;
    return uint16_t(65536 - period);
}
}  // namespace

int ParseVocHeader() {
    const uint8_t* h = ed.headerBuffer;
    uint16_t version = GetLe16(h + 22);
    if (std::memcmp(h, kSignature, 19) != 0 || GetLe16(h + 24) != uint16_t(0x1233 - version)) {
        ShowError(msg::kNotVoc);
        return 0;
    }
    if (ed.fileType == VocExtended) {
        const uint16_t channels = uint16_t(h[33] + 1);
        uint32_t q = 256000000u / (65536u - GetLe16(h + 30));
        ed.sampleRate = channels == 1 ? q : q / 2;
        SetSampleLayout(channels, 8);
    } else {
        ed.sampleRate = 1000000u / (256u - h[30]);
        SetSampleLayout(1, 8);
    }
    ed.dataBytes = ed.fileLength - PrefixSize();
    return 1;
}

void BuildVocHeader() {
    uint8_t* h = ed.headerBuffer;
    std::memcpy(h, kSignature, 19);
    h[19] = 0x1A;
    PutLe16(h + 20, 26);
    PutLe16(h + 22, 0x010A);
    PutLe16(h + 24, 0x1129);
    uint8_t* sound = h + kFileHeaderSize;
    if (ed.fileType == VocExtended) {
        uint64_t rate = ed.channels == 1 ? uint64_t(ed.sampleRate) : 2 * uint64_t(ed.sampleRate);
        h[kFileHeaderSize] = kExtendedBlockType;
        PutLe24(h + 27, 4);
        PutLe16(h + 30, WordTimeConstant(rate));
        h[32] = 0;
        h[33] = uint8_t(ed.channels - 1);
        sound = h + kFileHeaderSize + kExtendedBlockSize;
    }
    // A block length has 24 bits: longer data go on in further blocks of the
    // same layout, which the writer adds after the first block's data.
    sound[0] = kSoundBlockType;
    PutLe24(sound + 1, VocFirstBlockData(ed.dataBytes) + 2);
    sound[4] = ByteTimeConstant(ed.sampleRate);
    sound[5] = 0;
}

// Joins the data of further sound blocks to the first one. The blocks are
// walked with a read position in the bytes read and a write position at the
// end of the joined data; each block's data move down once, so a file of many
// blocks costs one pass over its data.
int MergeVocBlocks() {
    const bool extended = ed.fileType == VocExtended;
    const uint32_t header = extended ? kExtendedBlockHeader : kPlainBlockHeader;
    const char* typeError = extended ? msg::kVocExtendedBlock : msg::kVocPlainBlock;
    uint8_t* data = static_cast<uint8_t*>(sampleData);
    const uint32_t bytesRead = ed.fileLength - PrefixSize();

    uint32_t firstLength = GetLe24(ed.headerBuffer + PrefixSize() - kLengthBeforeData);
    if (firstLength < 2) {
        ShowError(msg::kVocPlainBlock);
        return 0;
    }
    uint32_t joined = firstLength - 2;
    if (joined > bytesRead) {
        // The first block claims more than the file holds: keep what is there.
        ShowError(msg::kDataCutOff);
        joined = bytesRead;
    }
    uint32_t next = joined;
    while (bytesRead - next >= 2) {
        if (data[next] != (extended ? kExtendedBlockType : kSoundBlockType)) {
            ShowError(typeError);
            return 0;
        }
        // A block cut off before its header ends does not fit in the file.
        if (bytesRead - next < header) {
            ShowError(msg::kVocPlainBlock);
            return 0;
        }
        if (extended && data[next + kExtendedBlockSize] != kSoundBlockType) {
            ShowError(typeError);
            return 0;
        }
        uint32_t length = GetLe24(data + next + header - kLengthBeforeData);
        if (length < 2 || uint64_t(next) + header + (length - 2) > bytesRead) {
            ShowError(msg::kVocPlainBlock);
            return 0;
        }
        uint32_t n = length - 2;
        std::memmove(data + joined, data + next + header, n);
        joined += n;
        next += header + n;
        ed.fileLength -= header;
    }
    ed.dataBytes = joined;
    AllocSample(joined);
    return 1;
}

uint32_t VocBlockHeaderSize() {
    return ed.fileType == VocExtended ? kExtendedBlockHeader : kPlainBlockHeader;
}

void BuildVocBlockHeader(uint8_t* out, uint32_t blockData) {
    uint32_t size = VocBlockHeaderSize();
    std::memcpy(out, ed.headerBuffer + kFileHeaderSize, size);
    PutLe24(out + size - kLengthBeforeData, blockData + 2);
}
