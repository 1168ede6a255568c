// SPDX-License-Identifier: MIT
// Global memory blocks. Each block reserves address space for the largest
// size a 32-bit length can give (4 GiB) once, and commits or releases pages
// as it grows and shrinks: the block never moves, growth copies nothing, and
// memory another thread may still read is never freed by a resize. Under a
// limit of the address space (RLIMIT_AS) a block reserves a share of what the
// limit leaves instead, and grows within that.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/win/memory_limits.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELVARI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARI_ASAN 1
#endif
#endif
#ifdef KELVARI_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr uint64_t kReserve = uint64_t(1) << 32;
// Under an address-space limit, room kept for the rest of the program
// (libraries, threads, pictures) before blocks take their shares.
constexpr uint64_t kAddressMargin = uint64_t(256) << 20;

struct Block {
    uint8_t* base = nullptr;
    DWORD size = 0;
    uint64_t committed = 0;  // bytes of pages made accessible
    uint64_t reserved = 0;   // bytes of address space held for growth
    int locks = 0;
};

std::unordered_map<HGLOBAL, Block> blocks;
HGLOBAL nextHandle = 1;
uint64_t limit = 0;  // test cap on committed bytes; 0 = none
DWORD freeSpaceForTest = 0;

uint64_t PageSize() {
    static uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    return page;
}

uint64_t RoundUp(uint64_t n) {
    return (n + PageSize() - 1) / PageSize() * PageSize();
}

uint64_t TotalCommitted() {
    uint64_t total = 0;
    for (auto& [h, b] : blocks) total += b.committed;
    return total;
}

// The address space a new block of `bytes` reserves: all a 32-bit size can
// need, or, under an address-space limit, half of what the limit leaves
// beyond a margin, and never less than the block needs now.
uint64_t ReserveFor(uint64_t bytes) {
    const uint64_t need = std::max(RoundUp(bytes), PageSize());
    const uint64_t room = AddressSpaceRoom();
    if (room == UINT64_MAX) return kReserve;
    const uint64_t share = room > kAddressMargin ? RoundUp((room - kAddressMargin) / 2) : 0;
    return std::min(kReserve, std::max(need, share));
}

// Makes the first `bytes` bytes of the block usable; false when that needs
// more memory than is available.
bool Commit(Block& b, DWORD bytes) {
    uint64_t want = RoundUp(bytes);
    if (want > b.committed) {
        uint64_t grow = want - b.committed;
        if (limit && TotalCommitted() + grow > limit) return false;
        if (grow > AvailableMemory()) return false;
        if (want > b.reserved) return false;
        // The pages are not faulted in here: whatever grew the block writes
        // them next, and a page the kernel zeroes on that first write is
        // still in the cache when the data arrive, where a populate pass
        // would zero the whole range first and then have it written again.
        if (mprotect(b.base + b.committed, grow, PROT_READ | PROT_WRITE) != 0) return false;
    } else if (want < b.committed) {
        uint64_t drop = b.committed - want;
        // Pages beyond the new end go back to the system; growing again later
        // brings them back as zeros.
        madvise(b.base + want, drop, MADV_DONTNEED);
        mprotect(b.base + want, drop, PROT_NONE);
    }
    b.committed = want;
    b.size = bytes;
    return true;
}

// Under AddressSanitizer the committed bytes past a block's size are
// poisoned, so that a read or write of even one byte past the size that was
// asked for is reported, as it would be past a heap allocation. Pages are
// committed whole; the size is what the caller asked for.
void PoisonTail(const Block& b) {
#ifdef KELVARI_ASAN
    ASAN_UNPOISON_MEMORY_REGION(b.base, b.size);
    if (b.committed > b.size) ASAN_POISON_MEMORY_REGION(b.base + b.size, b.committed - b.size);
#else
    (void)b;
#endif
}

// Before pages go back to the system: their shadow must not outlive them.
void UnpoisonBlock(const Block& b, uint64_t bytes) {
#ifdef KELVARI_ASAN
    ASAN_UNPOISON_MEMORY_REGION(b.base, bytes);
#else
    (void)b;
    (void)bytes;
#endif
}

Block* Find(HGLOBAL h) {
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
    const uint64_t reserve = ReserveFor(bytes);
    void* base = mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return 0;
    // Large pages make both the faults and the page tables of a big sample
    // cheap; the kernel falls back to small pages where it has none.
    madvise(base, reserve, MADV_HUGEPAGE);
    Block b;
    b.base = static_cast<uint8_t*>(base);
    b.reserved = reserve;
    if (!Commit(b, bytes)) {
        munmap(b.base, b.reserved);
        return 0;
    }
    HGLOBAL h = 0;
    for (int tries = 0; tries < 65535 && !h; ++tries) {
        HGLOBAL candidate = nextHandle++;
        if (nextHandle == 0) nextHandle = 1;
        if (candidate && !blocks.count(candidate)) h = candidate;
    }
    if (!h) {
        munmap(b.base, b.reserved);
        return 0;
    }
    PoisonTail(b);
    blocks[h] = b;
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT) {
    Block* b = Find(block);
    if (!b) return 0;
    // A failed resize leaves the block, its contents and its size as they were.
    DWORD oldSize = b->size;
    uint64_t oldCommitted = b->committed;
    UnpoisonBlock(*b, oldCommitted);
    if (!Commit(*b, bytes)) {
        b->size = oldSize;
        b->committed = oldCommitted;
        PoisonTail(*b);
        return 0;
    }
    PoisonTail(*b);
    // Bytes between the old and the new size within a page that stayed
    // committed may hold old data; the platform leaves them undefined, but
    // zeros are kinder to every reader.
    if (bytes > oldSize)
        std::memset(b->base + oldSize, 0, std::min<uint64_t>(RoundUp(oldSize), bytes) - oldSize);
    return block;
}

void* GlobalLock(HGLOBAL block) {
    Block* b = Find(block);
    if (!b) return nullptr;
    ++b->locks;
    return b->base;
}

BOOL GlobalUnlock(HGLOBAL block) {
    Block* b = Find(block);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    Block* b = Find(block);
    if (!b) return block;
    UnpoisonBlock(*b, b->committed);
    munmap(b->base, b->reserved);
    blocks.erase(block);
    return 0;
}

DWORD GlobalSize(HGLOBAL block) {
    Block* b = Find(block);
    return b ? b->size : 0;
}

DWORD GetFreeSpace(UINT) {
    if (freeSpaceForTest) return freeSpaceForTest;
    uint64_t avail = AvailableMemory();
    if (limit) {
        uint64_t used = TotalCommitted();
        uint64_t left = used < limit ? limit - used : 0;
        if (left < avail) avail = left;
    }
    return avail > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(avail);
}

void SetGlobalMemoryLimit(uint64_t bytes) {
    limit = bytes;
}
void SetFreeSpaceForTest(DWORD bytes) {
    freeSpaceForTest = bytes;
}

const void* GlobalAddressForTest(HGLOBAL block) {
    Block* b = Find(block);
    return b ? b->base : nullptr;
}

uint64_t GlobalReservedForTest(HGLOBAL block) {
    Block* b = Find(block);
    return b ? b->reserved : 0;
}
