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
#include "files/voc_layout.h"
#include "memory/sample_memory.h"

namespace {
constexpr const char kSignatureText[] = "Creative Voice File";
// The version the writer gives its files.
constexpr uint16_t kWrittenVersion = 0x010A;

uint32_t PrefixSize() {
    return ed.fileType == VocExtended ? voc::kExtendedHeaderSize : voc::kPlainHeaderSize;
}

// The check word that goes with a version.
uint16_t CheckWord(uint16_t version) {
    return uint16_t(0x1233 - version);
}

// Where the 24-bit length of the sound block lies in a block header (a sound
// block, or an extended block and its sound block) of `size` bytes.
uint32_t SoundLengthIn(uint32_t size) {
    return size - voc::kSoundHeaderSize + voc::kBlockLength;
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
    const uint8_t* block = h + voc::kFileHeaderSize;
    uint16_t version = GetLe16(h + voc::kVersion);
    if (std::memcmp(h + voc::kSignature, kSignatureText, voc::kSignatureSize) != 0 ||
        GetLe16(h + voc::kCheckWord) != CheckWord(version)) {
        ShowError(msg::kNotVoc);
        return 0;
    }
    if (ed.fileType == VocExtended) {
        const uint16_t channels = uint16_t(block[voc::kExtendedMode] + 1);
        uint32_t q = 256000000u / (65536u - GetLe16(block + voc::kExtendedTimeConstant));
        ed.sampleRate = channels == 1 ? q : q / 2;
        SetSampleLayout(channels, 8);
    } else {
        ed.sampleRate = 1000000u / (256u - block[voc::kSoundTimeConstant]);
        SetSampleLayout(1, 8);
    }
    ed.dataBytes = ed.fileLength - PrefixSize();
    return 1;
}

void BuildVocHeader() {
    uint8_t* h = ed.headerBuffer;
    std::memcpy(h + voc::kSignature, kSignatureText, voc::kSignatureSize);
    h[voc::kEndOfFileMark] = 0x1A;
    PutLe16(h + voc::kFirstBlockOffset, voc::kFileHeaderSize);
    PutLe16(h + voc::kVersion, kWrittenVersion);
    PutLe16(h + voc::kCheckWord, CheckWord(kWrittenVersion));
    uint8_t* sound = h + voc::kFileHeaderSize;
    if (ed.fileType == VocExtended) {
        uint64_t rate = ed.channels == 1 ? uint64_t(ed.sampleRate) : 2 * uint64_t(ed.sampleRate);
        uint8_t* extended = sound;
        extended[voc::kBlockType] = voc::kExtendedType;
        PutLe24(extended + voc::kBlockLength, voc::kExtendedLength);
        PutLe16(extended + voc::kExtendedTimeConstant, WordTimeConstant(rate));
        extended[voc::kExtendedPack] = 0;
        extended[voc::kExtendedMode] = uint8_t(ed.channels - 1);
        sound = extended + voc::kExtendedBlockSize;
    }
    // A block length has 24 bits: longer data go on in further blocks of the
    // same layout, which the writer adds after the first block's data.
    sound[voc::kBlockType] = voc::kSoundType;
    PutLe24(sound + voc::kBlockLength, VocFirstBlockData(ed.dataBytes) + voc::kSoundLengthOverData);
    sound[voc::kSoundTimeConstant] = ByteTimeConstant(ed.sampleRate);
    sound[voc::kSoundPack] = 0;
}

// Joins the data of further sound blocks to the first one. The blocks are
// walked with a read position in the bytes read and a write position at the
// end of the joined data; each block's data move down once, so a file of many
// blocks costs one pass over its data.
int MergeVocBlocks() {
    const bool extended = ed.fileType == VocExtended;
    const uint32_t header = VocBlockHeaderSize();
    const char* typeError = extended ? msg::kVocExtendedBlock : msg::kVocPlainBlock;
    uint8_t* data = static_cast<uint8_t*>(sampleData);
    const uint32_t bytesRead = ed.fileLength - PrefixSize();

    uint32_t firstLength = GetLe24(ed.headerBuffer + voc::kFileHeaderSize + SoundLengthIn(header));
    if (firstLength < voc::kSoundLengthOverData) {
        ShowError(msg::kVocPlainBlock);
        return 0;
    }
    uint32_t joined = firstLength - voc::kSoundLengthOverData;
    if (joined > bytesRead) {
        // The first block claims more than the file holds: keep what is there.
        ShowError(msg::kDataCutOff);
        joined = bytesRead;
    }
    uint32_t next = joined;
    while (bytesRead - next >= 2) {
        if (data[next + voc::kBlockType] != (extended ? voc::kExtendedType : voc::kSoundType)) {
            ShowError(typeError);
            return 0;
        }
        // A block cut off before its header ends does not fit in the file.
        if (bytesRead - next < header) {
            ShowError(msg::kVocPlainBlock);
            return 0;
        }
        if (extended && data[next + voc::kExtendedBlockSize + voc::kBlockType] != voc::kSoundType) {
            ShowError(typeError);
            return 0;
        }
        uint32_t length = GetLe24(data + next + SoundLengthIn(header));
        const uint32_t over = voc::kSoundLengthOverData;
        if (length < over || uint64_t(next) + header + (length - over) > bytesRead) {
            ShowError(msg::kVocPlainBlock);
            return 0;
        }
        uint32_t n = length - over;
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
    return ed.fileType == VocExtended ? voc::kExtendedPairSize : voc::kSoundHeaderSize;
}

void BuildVocBlockHeader(uint8_t* out, uint32_t blockData) {
    uint32_t size = VocBlockHeaderSize();
    std::memcpy(out, ed.headerBuffer + voc::kFileHeaderSize, size);
    PutLe24(out + SoundLengthIn(size), blockData + voc::kSoundLengthOverData);
}
