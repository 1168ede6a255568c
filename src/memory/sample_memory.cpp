// SPDX-License-Identifier: MIT
// The sample and clipboard blocks: allocation, resizing, locking, release.
#include "memory/sample_memory.h"

#include "core/message_boxes.h"
#include "core/messages.h"

// Keeps the sample and clipboard blocks behind handles in `ed` and records their addresses for the
// value accessors. Both allocators share one helper, which makes a block for a zero handle and
// resizes it otherwise. A block must be allocated and then locked before values are read, since
// these pointers start null and the lock functions fill them.
uint8_t* sampleBytes = nullptr;
SampleWord* sampleWords = nullptr;
void* sampleData = nullptr;
uint8_t* clipBytes = nullptr;
SampleWord* clipWords = nullptr;

namespace {

// The first call allocates; later calls resize the same block, which keeps
// its contents up to the smaller size and, on failure, stays as it was.
int AllocBlock(HGLOBAL& handle, uint32_t size, const char* message) {
    HGLOBAL h = handle == 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size)
                            : GlobalReAlloc(handle, size, GMEM_MOVEABLE);
    if (h == 0) {
        ShowError(message);
        return 0;
    }
    // Stored only on success, so a failed resize leaves the caller's old handle in place.
    handle = h;
    return 1;
}

}  // namespace

int AllocSample(uint32_t size) {
    return AllocBlock(ed.hSample, size, msg::kSampleMemory);
}

void LockSample() {
    void* p = GlobalLock(ed.hSample);
    sampleBytes = static_cast<uint8_t*>(p);
    sampleWords = static_cast<SampleWord*>(p);
    sampleData = p;
}

void UnlockSample() {
    GlobalUnlock(ed.hSample);
}

void FreeSample() {
    GlobalFree(ed.hSample);
}

int AllocClipboard(uint32_t size) {
    return AllocBlock(ed.hClipboard, size, msg::kClipboardMemory);
}

void LockClipboard() {
    void* p = GlobalLock(ed.hClipboard);
    clipBytes = static_cast<uint8_t*>(p);
    clipWords = static_cast<SampleWord*>(p);
}

void UnlockClipboard() {
    GlobalUnlock(ed.hClipboard);
}

void FreeClipboard() {
    GlobalFree(ed.hClipboard);
}

uint32_t GetClipValue(uint32_t frame, uint16_t channel) {
    const unsigned clipWidth = SampleWidth(ed.clipBits), width = SampleWidth(ed.bitsPerSample);
    const unsigned clipShift = ValueBits(clipWidth), shift = ValueBits(width);
    const unsigned wide = clipShift > shift ? clipShift : shift;
    const uint8_t* clipFrame = clipBytes + size_t(frame) * FrameSize(ed.clipChannels, ed.clipBits);
    auto read = [&](unsigned c) -> uint64_t {
        // Scaling up keeps silence in the middle: 8-bit 0x80 read for a 16-bit sample becomes
        // 0x8000.
        return uint64_t(LoadValue(clipFrame + size_t(c) * clipWidth, clipWidth)) << (wide - clipShift);
    };
    uint64_t v = 0;
    if (ed.clipChannels == ed.channels) {
        v = read(channel);
    } else if (ed.channels == 1) {
        // Each value is divided before it is added, so remainders drop out per channel: 201 and
        // 101 give 100 + 50 = 150.
        for (unsigned c = 0; c < ed.clipChannels; ++c) v += read(c) / ed.clipChannels;
    } else {
        v = read(channel % ed.clipChannels);
    }
    // Back to the sample's width: a 16-bit 0x8000 ends as 0x80 in an 8-bit sample.
    return uint32_t(v >> (wide - shift));
}
