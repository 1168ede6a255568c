// The sample and clipboard blocks: allocation, resizing, locking, release.
#include "memory/sample_memory.h"

#include "core/message_boxes.h"
#include "core/messages.h"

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
