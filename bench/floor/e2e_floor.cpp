// SPDX-License-Identifier: MIT
// The floor of a whole-process edit: starts, reads a 16-bit stereo WAV file
// into fresh memory, does the bare loop of one operation, writes the result
// to a new file and flushes it. The end-to-end benchmark sets the editor's
// process against this one, in two forms:
//
//   plain: the file read with one read() into malloc'd memory, written with
//          one write(), then fdatasync();
//   tuned: the best this machine gives a plain program: buffers on large
//          pages, the read and the copies into fresh memory split between
//          THREADS threads (pieces of whole large pages), the write in 2 MiB
//          runs whose write-back starts as soon as each is written, then
//          fdatasync().
//
//   kelvari-e2e-floor [--tuned THREADS] OP IN OUT [FROM TO]
//   OP: copy reverse fadein swap mono bits8 halve cut mix (cut: frames FROM..TO)
//
// kelvari-e2e-floor-qt (a Qt window first, then this) takes the same words.
#include "e2e_floor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../write_all.h"

namespace {

bool tuned = false;
unsigned threads = 1;
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kRun = size_t(2) << 20;

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Fresh memory: malloc, or for the tuned floor an anonymous mapping on
// large pages.
uint8_t* Fresh(size_t bytes) {
    if (!tuned) {
        auto* p = static_cast<uint8_t*>(std::malloc(bytes));
        if (!p) Fail("malloc");
        return p;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) Fail("mmap");
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}

// work(from, to) over 0 .. bytes - 1 in `threads` pieces of whole large
// pages (this thread takes the first).
template <class Work>
void Split(size_t bytes, Work work) {
    if (threads < 2 || bytes < (size_t(32) << 20)) {
        work(size_t(0), bytes);
        return;
    }
    const size_t piece = (bytes / threads + kLargePage - 1) / kLargePage * kLargePage;
    std::vector<std::thread> others;
    for (unsigned i = 1; i < threads; ++i) {
        const size_t from = std::min(bytes, i * piece), to = std::min(bytes, from + piece);
        if (from < to) others.emplace_back([&work, from, to] { work(from, to); });
    }
    work(size_t(0), std::min(bytes, piece));
    for (std::thread& t : others) t.join();
}

void ReadWhole(int fd, uint8_t* p, size_t size) {
    if (!tuned) {
        for (size_t done = 0; done < size;) {
            ssize_t n = read(fd, p + done, size - done);
            if (n <= 0) Fail("read");
            done += size_t(n);
        }
        return;
    }
    Split(size, [fd, p](size_t from, size_t to) {
        while (from < to) {
            ssize_t n = pread(fd, p + from, to - from, off_t(from));
            if (n <= 0) Fail("read");
            from += size_t(n);
        }
    });
}

void WriteWhole(int fd, const uint8_t* p, size_t n, size_t* offset) {
    if (!tuned) {
        if (!WriteAll(fd, p, n)) Fail("write");
        *offset += n;
        return;
    }
    // Runs end on 2 MiB boundaries of the file; each full run's write-back
    // starts at once.
    while (n > 0) {
        const size_t run = std::min(n, kRun - *offset % kRun);
        if (!WriteAll(fd, p, run)) Fail("write");
        p += run;
        n -= run;
        *offset += run;
        if (*offset % kRun == 0)
            sync_file_range(fd, off_t(*offset - kRun), off_t(kRun), SYNC_FILE_RANGE_WRITE);
    }
}

// Mixes `from` into `to`, value by value, on the unsigned scale.
void MixInto(int16_t* __restrict to, const int16_t* __restrict from, size_t values) {
    for (size_t i = 0; i < values; ++i) {
        uint32_t a = uint16_t(to[i]) ^ 0x8000u, b = uint16_t(from[i]) ^ 0x8000u;
        to[i] = int16_t(uint16_t((a + b) / 2) ^ 0x8000u);
    }
}

}  // namespace

int FloorMain(int argc, char** argv) {
    int a = 1;
    if (argc > 2 && std::strcmp(argv[1], "--tuned") == 0) {
        tuned = true;
        threads = unsigned(std::max(1, std::atoi(argv[2])));
        a = 3;
    }
    if (argc - a < 3) return 2;
    const std::string op = argv[a];
    int in = open(argv[a + 1], O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("open");
    struct stat st;
    if (fstat(in, &st) != 0 || st.st_size < 44) Fail("fstat");
    const size_t size = size_t(st.st_size);
    uint8_t* file = Fresh(size);
    ReadWhole(in, file, size);
    close(in);
    // A canonical 44-byte header: 16-bit stereo.
    uint32_t rate =
        uint32_t(file[24]) | uint32_t(file[25]) << 8 | uint32_t(file[26]) << 16 | uint32_t(file[27]) << 24;
    uint8_t* data = file + 44;
    size_t bytes = size - 44;
    size_t frames = bytes / 4;
    unsigned channels = 2, bits = 16;
    auto* v = reinterpret_cast<int16_t*>(data);
    auto* f = reinterpret_cast<uint32_t*>(data);

    if (op == "reverse") {
        std::reverse(f, f + frames);
    } else if (op == "fadein") {
        const double step = 1.0 / double(frames);
        for (size_t i = 0; i < frames; ++i) {
            const double k = double(i + 1) * step;
            v[2 * i] = int16_t(double(v[2 * i]) * k);
            v[2 * i + 1] = int16_t(double(v[2 * i + 1]) * k);
        }
    } else if (op == "swap") {
        for (size_t i = 0; i < frames; ++i) f[i] = f[i] << 16 | f[i] >> 16;
    } else if (op == "mono") {
        // Half of each value on the unsigned scale, added.
        for (size_t i = 0; i < frames; ++i) {
            const uint32_t l = (uint16_t(v[2 * i]) ^ 0x8000u) >> 1,
                           r = (uint16_t(v[2 * i + 1]) ^ 0x8000u) >> 1;
            v[i] = int16_t(uint16_t(l + r) ^ 0x8000u);
        }
        channels = 1;
        bytes /= 2;
    } else if (op == "bits8") {
        for (size_t i = 0; i < bytes / 2; ++i) data[i] = uint8_t((uint16_t(v[i]) ^ 0x8000) >> 8);
        bits = 8;
        bytes /= 2;
    } else if (op == "halve") {
        for (size_t i = 0; i < frames / 2; ++i) f[i] = f[2 * i];
        bytes = frames / 2 * 4;
        rate /= 2;
    } else if (op == "cut" && argc - a >= 5) {
        size_t from = std::strtoull(argv[a + 3], nullptr, 10), to = std::strtoull(argv[a + 4], nullptr, 10);
        if (from > to || to >= frames) return 2;
        // What the editor does: the block copied into fresh memory (its
        // clipboard) first.
        const size_t blockBytes = (to - from + 1) * 4;
        uint8_t* clip = Fresh(blockBytes);
        Split(blockBytes, [clip, f, from](size_t a, size_t b) {
            std::memcpy(clip + a, reinterpret_cast<uint8_t*>(f + from) + a, b - a);
        });
        asm volatile("" : "+r"(clip) : : "memory");
        std::memmove(f + from, f + to + 1, (frames - to - 1) * 4);
        bytes = (frames - (to - from + 1)) * 4;
    } else if (op == "mix") {
        // What the editor does: the whole sample copied into fresh memory (its
        // clipboard), then mixed back in at the start, on the unsigned scale.
        // The copy's address goes through an empty asm statement, so that the
        // compiler cannot see that both operands are equal and drop the loop.
        auto* copy = reinterpret_cast<int16_t*>(Fresh(bytes));
        Split(bytes, [copy, v](size_t from, size_t to) {
            std::memcpy(reinterpret_cast<uint8_t*>(copy) + from, reinterpret_cast<uint8_t*>(v) + from,
                        to - from);
        });
        asm volatile("" : "+r"(copy) : : "memory");
        MixInto(v, copy, bytes / 2);
        if (!tuned) std::free(copy);
    } else if (op != "copy") {
        return 2;
    }

    uint8_t* h = file;
    const unsigned frameBytes = channels * bits / 8;
    Put32(h + 4, uint32_t(36 + bytes));
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * frameBytes);
    Put16(h + 32, frameBytes);
    Put16(h + 34, bits);
    Put32(h + 40, uint32_t(bytes));
    int out = open(argv[a + 2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) Fail("create");
    size_t offset = 0;
    WriteWhole(out, h, 44, &offset);
    WriteWhole(out, data, bytes, &offset);
    if (fdatasync(out) != 0) Fail("fdatasync");
    if (close(out) != 0) Fail("close");
    return 0;
}
