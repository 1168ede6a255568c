// SPDX-License-Identifier: MIT
// Long copies and passes split between threads.
#include "memory/in_pieces.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {
constexpr size_t kParallelBytes = size_t(32) << 20;
// Two threads: a second one halves the kernel's work of giving fresh pages
// and most of a copy's, also on a two-core machine; more cost processor
// time for little more speed, since the memory bus is then the limit.
constexpr unsigned kThreads = 2;
// Pieces of whole large pages, so that no two threads fault in the same one.
constexpr size_t kAlign = size_t(2) << 20;
// The processors this process may run on (taskset, a container's share).
unsigned UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::max(1, CPU_COUNT(&set)));
}
}  // namespace

void InPieces(size_t count, size_t itemBytes, const std::function<void(size_t from, size_t to)>& work) {
    static const unsigned threads = std::min(kThreads, UsableProcessors());
    if (count == 0) return;
    if (itemBytes == 0 || count * itemBytes < kParallelBytes || threads < 2 || kAlign % itemBytes != 0) {
        work(0, count);
        return;
    }
    const size_t alignItems = kAlign / itemBytes;
    const size_t piece = (count / threads + alignItems - 1) / alignItems * alignItems;
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) {
        const size_t from = std::min(count, i * piece), to = std::min(count, from + piece);
        if (from < to) workers.emplace_back([&work, from, to] { work(from, to); });
    }
    work(0, std::min(count, piece));
    for (std::thread& t : workers) t.join();
}

void CopyIntoFresh(void* dst, const void* src, size_t bytes) {
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    InPieces(bytes, 1, [d, s](size_t from, size_t to) { std::memcpy(d + from, s + from, to - from); });
}
