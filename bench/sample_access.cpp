// SPDX-License-Identifier: MIT
// Value accessors against memcpy: GetSample/PutSample passes over a 256 MiB
// block in each layout, beside a plain memcpy of the same bytes, in one run.
// Also shows that growing a 1 GiB block to 2 GiB keeps its address.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "memory/sample_memory.h"
#include "paired.h"
#include "platform/win/winapi_test.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Five passes of `pass` over the whole sample and five memcpys of the same
// bytes, alternated so both see the same machine; printed as a row.
template <class Pass>
void Ratio(const char* name, std::vector<uint8_t>& source, std::vector<uint8_t>& target, Pass pass) {
    bench::Pair p = bench::Alternate(
        5,
        [&] {
            auto t0 = std::chrono::steady_clock::now();
            pass();
            return Seconds(t0, std::chrono::steady_clock::now());
        },
        [&] {
            auto t0 = std::chrono::steady_clock::now();
            std::memcpy(target.data(), source.data(), ed.dataBytes);
            return Seconds(t0, std::chrono::steady_clock::now());
        });
    bench::Row(name, "memcpy of the same bytes", p, {});
}

template <uint16_t kChannels>
void Increment() {
    const uint32_t frames = ed.frameCount;
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < kChannels; ++c) PutSample(f, c, uint16_t(GetSample(f, c) + 1));
}

void SetLayout(uint16_t channels, uint16_t bits, uint32_t bytes) {
    ed.channels = channels;
    ed.bitsPerSample = bits;
    ed.frameBytes = uint16_t(channels * bits / 8);
    ed.dataBytes = bytes;
    ed.frameCount = bytes / ed.frameBytes;
    // The clipboard holds frames of the same layout.
    ed.clipChannels = channels;
    ed.clipBits = bits;
}
}  // namespace

int main() {
    SetTestMode(true);
    const uint32_t bytes = 256u << 20;
    if (!AllocSample(bytes) || !AllocClipboard(bytes)) return 1;
    LockSample();
    LockClipboard();
    std::vector<uint8_t> source(bytes), target(bytes);
    for (uint32_t i = 0; i < bytes; i += 4096) source[i] = uint8_t(i), target[i] = 1;
    std::memcpy(sampleBytes, source.data(), bytes);
    std::memcpy(clipBytes, source.data(), bytes);

    // The pass the accessors are measured by: read, change and write back
    // every value of 256 MiB of stereo 16-bit data.
    bench::Header("GetSample/PutSample passes over 256 MiB against memcpy of the same bytes", "pass",
                  "memcpy");
    SetLayout(2, 16, bytes);
    Ratio("stereo 16-bit", source, target, Increment<2>);

    // The other layouts, each with its channel count known to the loop, as a
    // caller that handles mono and stereo apart writes it.
    SetLayout(1, 16, bytes);
    Ratio("mono 16-bit", source, target, Increment<1>);
    SetLayout(2, 8, bytes);
    Ratio("stereo 8-bit", source, target, Increment<2>);
    SetLayout(1, 8, bytes);
    Ratio("mono 8-bit", source, target, Increment<1>);

    // A mix of the clipboard into the sample, value by value.
    SetLayout(2, 16, bytes);
    auto mix = [] {
        const uint32_t frames = ed.frameCount;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t c = 0; c < 2; ++c)
                PutSample(f, c, uint16_t((uint32_t(GetSample(f, c)) + GetClipSample(f, c)) / 2));
    };
    Ratio("clipboard mix, stereo 16-bit", source, target, mix);

    // The channel loop bounded by `channels` itself: GCC vectorises that
    // short inner loop instead of the frames, so the pass runs scalar.
    auto anyChannels = [] {
        const uint32_t frames = ed.frameCount;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t c = 0; c < ed.channels; ++c) PutSample(f, c, uint16_t(GetSample(f, c) + 1));
    };
    Ratio("stereo 16-bit, to ed.channels", source, target, anyChannels);

    // Growth without a copy: a 1 GiB block grown to 2 GiB keeps its address.
    uint8_t* before = nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1u << 30);
    if (h) {
        before = static_cast<uint8_t*>(GlobalLock(h));
        before[(1u << 30) - 1] = 7;
        auto t0 = std::chrono::steady_clock::now();
        bool grown = GlobalReAlloc(h, 2u << 30, GMEM_MOVEABLE) != 0;
        auto t1 = std::chrono::steady_clock::now();
        uint8_t* after = static_cast<uint8_t*>(GlobalLock(h));
        std::printf("grow 1 GiB -> 2 GiB: %s, address %s, %.3f ms, last old byte %d\n",
                    grown ? "ok" : "failed", after == before ? "unchanged" : "MOVED", Seconds(t0, t1) * 1e3,
                    after[(1u << 30) - 1]);
        GlobalFree(h);
    }
    return 0;
}
