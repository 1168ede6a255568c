// SPDX-License-Identifier: MIT
// The same memory state before every timed run. A virtual machine that
// reports free memory to its host (free page reporting) lets the host take
// back memory that has lain free for a moment (two seconds here); the first
// touch of such memory after it is allocated again then costs several times
// the kernel's own clearing of it. Which side of a benchmark got that memory
// depended on what ran just before it: a side that followed a large release
// found memory still backed, one that followed a small one often did not, so
// one side's times were steady and the other's twice as slow in most rounds.
// SettleMemory gives every run the same start, whatever ran before it: the
// memory it will take, allocated, touched and freed just before it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace bench {

// Allocates `bytes` on large pages, touches every page and frees them.
inline void SettleMemory(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    madvise(p, bytes, MADV_HUGEPAGE);
    auto* b = static_cast<volatile uint8_t*>(p);
    for (size_t at = 0; at < bytes; at += 4096) b[at] = 1;
    munmap(p, bytes);
}

// What the benchmarks' headers say of free page reporting: its order and
// delay where the kernel has it, or that it has none.
inline std::string PageReportingNote() {
    const std::string dir = "/sys/module/page_reporting/parameters/";
    std::string order, delay;
    std::ifstream(dir + "page_reporting_order") >> order;
    std::ifstream(dir + "page_reporting_delay_ms") >> delay;
    if (order.empty()) return "no free page reporting";
    return "free page reporting on (blocks of order " + order + ", after " +
           (delay.empty() ? std::string("?") : delay) + " ms)";
}

}  // namespace bench
