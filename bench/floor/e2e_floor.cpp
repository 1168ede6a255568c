// SPDX-License-Identifier: MIT
// The floor of a whole-process edit: starts, reads a 16-bit stereo WAV file
// into fresh memory, does the bare loop of one operation, writes the result
// to a new file and flushes it. The end-to-end benchmark sets the editor's
// process against this one.
//
//   kelvari-e2e-floor OP IN OUT [FROM TO]
//   OP: copy reverse fadein swap mono bits8 halve cut mix (cut: frames FROM..TO)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../write_all.h"

namespace {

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

// Mixes `from` into `to`, value by value, on the unsigned scale.
void MixInto(int16_t* __restrict to, const int16_t* __restrict from, size_t values) {
    for (size_t i = 0; i < values; ++i) {
        uint32_t a = uint16_t(to[i]) ^ 0x8000u, b = uint16_t(from[i]) ^ 0x8000u;
        to[i] = int16_t(uint16_t((a + b) / 2) ^ 0x8000u);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string op = argv[1];
    int in = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("open");
    struct stat st;
    if (fstat(in, &st) != 0 || st.st_size < 44) Fail("fstat");
    const size_t size = size_t(st.st_size);
    auto* file = static_cast<uint8_t*>(std::malloc(size));
    if (!file) Fail("malloc");
    for (size_t done = 0; done < size;) {
        ssize_t n = read(in, file + done, size - done);
        if (n <= 0) Fail("read");
        done += size_t(n);
    }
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
        for (size_t i = 0; i < frames; ++i) v[i] = int16_t(v[2 * i] / 2 + v[2 * i + 1] / 2);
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
    } else if (op == "cut" && argc >= 6) {
        size_t from = std::strtoull(argv[4], nullptr, 10), to = std::strtoull(argv[5], nullptr, 10);
        if (from > to || to >= frames) return 2;
        std::memmove(f + from, f + to + 1, (frames - to - 1) * 4);
        bytes = (frames - (to - from + 1)) * 4;
    } else if (op == "mix") {
        // What the editor does: the whole sample copied into fresh memory (its
        // clipboard), then mixed back in at the start, on the unsigned scale.
        // The copy's address goes through an empty asm statement, so that the
        // compiler cannot see that both operands are equal and drop the loop.
        auto* copy = static_cast<int16_t*>(std::malloc(bytes));
        if (!copy) Fail("malloc");
        std::memcpy(copy, v, bytes);
        asm volatile("" : "+r"(copy) : : "memory");
        MixInto(v, copy, bytes / 2);
        std::free(copy);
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
    int out = open(argv[3], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) Fail("create");
    if (!WriteAll(out, h, 44) || !WriteAll(out, data, bytes)) Fail("write");
    if (fdatasync(out) != 0) Fail("fdatasync");
    if (close(out) != 0) Fail("close");
    return 0;
}
