// Value accessors against memcpy: a GetSample/PutSample pass over a 256 MiB
// stereo 16-bit block, beside a plain memcpy of the same bytes, in one run.
// Also shows that growing a 1 GiB block to 2 GiB keeps its address.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "memory/sample_memory.h"
#include "shell/win/winapi_test.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
}  // namespace

int main() {
    SetTestMode(true);
    const uint32_t bytes = 256u << 20;
    ed.channels = 2;
    ed.bitsPerSample = 16;
    ed.frameBytes = 4;
    ed.dataBytes = bytes;
    ed.frameCount = bytes / 4;
    if (!AllocSample(bytes)) return 1;
    LockSample();
    std::vector<uint8_t> source(bytes), target(bytes);
    for (uint32_t i = 0; i < bytes; i += 4096) source[i] = uint8_t(i), target[i] = 1;
    std::memcpy(sampleBytes, source.data(), bytes);

    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(target.data(), source.data(), bytes);
        auto t1 = std::chrono::steady_clock::now();
        const uint32_t frames = ed.frameCount;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t c = 0; c < 2; ++c) PutSample(f, c, uint16_t(GetSample(f, c) + 1));
        auto t2 = std::chrono::steady_clock::now();
        best[0] = std::min(best[0], Seconds(t0, t1));
        best[1] = std::min(best[1], Seconds(t1, t2));
    }
    std::printf("memcpy 256 MiB:                 %.1f ms\n", best[0] * 1e3);
    std::printf("GetSample/PutSample pass:       %.1f ms\n", best[1] * 1e3);
    std::printf("ratio accessors / memcpy:       %.2f\n", best[1] / best[0]);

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
