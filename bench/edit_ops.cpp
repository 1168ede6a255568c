// SPDX-License-Identifier: MIT
// Every edit on a 256 MiB stereo 16-bit sample and on a 64 MiB mono 8-bit
// one (selection = the whole sample), each set against the bare loop of the
// same bytes and the same work written plainly in this file and compiled at
// the same optimisation; both start from fresh blocks on every repetition,
// so committing memory counts on both sides. Where the bare loop writes
// fresh memory it runs twice: on malloc'd blocks on one thread, and tuned as
// the editor is (blocks on large pages, copies into them on two threads).
// Paired runs in rotating order; every run starts from the same memory
// state (memory_state.h). The minimum and the median of each side's wall
// and processor time and the goal. First, the peak resident memory of each
// edit in a fresh process.
//
//   bench_edit_ops [--quick] [--reps N] [--benchmark_min_time=SECONDS]
//   (--quick: 1/16 of the sizes; the minimum time, 0.1 s unless given, is
//   the editor's side's per row)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/editor_state.h"
#include "edit/edits.h"
#include "memory/sample_memory.h"
#include "memory_state.h"
#include "paired.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"
#include "spawn.h"

namespace {

struct Dataset {
    const char* name;
    uint16_t channels, bits;
    uint32_t bytes;
};

uint32_t scaleShift = 0;  // --quick divides the sizes by 16

Dataset Stereo16() {
    return {scaleShift ? "stereo 16-bit 16 MiB" : "stereo 16-bit 256 MiB", 2, 16, (256u << 20) >> scaleShift};
}
Dataset Mono8() {
    return {scaleShift ? "mono 8-bit 4 MiB" : "mono 8-bit 64 MiB", 1, 8, (64u << 20) >> scaleShift};
}

long MaxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void SelectWhole() {
    ed.viewStart = 0;
    ed.viewEnd = ed.frameCount - 1;
    ed.selStart = 0;
    ed.selEnd = ed.frameCount - 1;
    ed.haveSelection = ed.frameCount >= 2;
}

void Mark(uint32_t frame) {
    ed.haveMarker = 1;
    ed.markerFrame = frame;
}

// Frees the sample and the clipboard, so that the next allocation is a new
// block.
void ReleaseBlocks() {
    if (ed.hSample) FreeSample();
    if (ed.hClipboard) FreeClipboard();
    ed.hSample = ed.hClipboard = 0;
    ed.haveClipboard = 0;
    ed.haveSample = 0;
}

// The synthetic waveform both sides start from: not silence.
void Fill(uint8_t* p, size_t bytes) {
    uint32_t x = 12345;
    uint32_t* words = reinterpret_cast<uint32_t*>(p);
    for (size_t i = 0; i < bytes / 4; ++i) {
        x = x * 1664525u + 1013904223u;
        words[i] = x;
    }
}

// A sample as a load leaves it, filled with a waveform that is not silence.
void LoadSynthetic(const Dataset& d) {
    SetSampleLayout(d.channels, d.bits);
    ed.sampleRate = ed.fileRate = 44100;
    ed.dataBytes = d.bytes;
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    // A fresh block, as an open gets: nothing of an earlier repetition is
    // reused.
    ReleaseBlocks();
    if (!AllocSample(ed.dataBytes)) {
        std::fprintf(stderr, "cannot allocate %u bytes\n", d.bytes);
        std::exit(1);
    }
    LockSample();
    Fill(sampleBytes, d.bytes);
    UnlockSample();
    ed.haveSample = 1;
    ed.isModified = 0;
    SelectWhole();
}

volatile uint8_t bareSink;

// The bare side of a row: plain arrays, the data as the edit finds it.
struct Bare {
    uint8_t* data = nullptr;  // the sample, n bytes, filled (committed)
    uint8_t* clip = nullptr;  // the clipboard when the edit needs one, filled
    uint8_t* made = nullptr;  // a block the loop allocated, freed after the timing
    size_t n = 0;
    unsigned channels = 0, bits = 0, frameBytes = 0;
};

// The tuned bare loops: fresh memory on large pages and copies into it on
// two threads, as the editor's blocks and copies are, instead of malloc and
// one thread.
bool tunedBare = false;
std::map<uint8_t*, size_t> mapped;  // the tuned side's blocks and sizes

// A block of fresh memory, as the edit's own allocations get: untouched
// pages that the loop commits as it writes them.
uint8_t* Fresh(size_t bytes) {
    void* p = nullptr;
    if (tunedBare) {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) p = nullptr;
        if (p) madvise(p, bytes, MADV_HUGEPAGE);
        if (p) mapped[static_cast<uint8_t*>(p)] = bytes;
    } else {
        p = std::malloc(bytes);
    }
    if (!p) {
        std::fprintf(stderr, "cannot allocate %zu bytes\n", bytes);
        std::exit(1);
    }
    return static_cast<uint8_t*>(p);
}

void Release(uint8_t* p) {
    auto it = mapped.find(p);
    if (it == mapped.end()) {
        std::free(p);
        return;
    }
    munmap(p, it->second);
    mapped.erase(it);
}

// memcpy into fresh memory; the tuned side splits it at a large page
// between two threads.
void CopyFresh(uint8_t* to, const uint8_t* from, size_t n) {
    constexpr size_t kPage = size_t(2) << 20;
    if (!tunedBare || n < (size_t(32) << 20)) {
        std::memcpy(to, from, n);
        return;
    }
    const size_t half = (n / 2 + kPage - 1) / kPage * kPage;
    std::thread other([=] { std::memcpy(to + half, from + half, n - half); });
    std::memcpy(to, from, half);
    other.join();
}

// Reverses frames eight bytes at a time from both ends: within a word the
// frames' order turns over by a byte swap (1-byte frames), a swap of the
// 16-bit halves' order (2-byte frames) or a rotation (4-byte frames).
uint64_t TurnWord(uint64_t w, unsigned frameBytes) {
    if (frameBytes == 1) return __builtin_bswap64(w);
    if (frameBytes == 2)
        return (w >> 48) | ((w >> 16) & 0xFFFF0000ull) | ((w << 16) & 0xFFFF00000000ull) | (w << 48);
    return w >> 32 | w << 32;
}

void BareReverse(Bare& b) {
    const size_t words = b.n / 8;
    if (b.n % 8 != 0) {  // not a whole number of words: frame by frame
        std::reverse(b.data, b.data + b.n);
        return;
    }
    uint64_t* w = reinterpret_cast<uint64_t*>(b.data);
    for (size_t i = 0, j = words - 1; i < j; ++i, --j) {
        uint64_t a = TurnWord(w[i], b.frameBytes), z = TurnWord(w[j], b.frameBytes);
        w[i] = z;
        w[j] = a;
    }
    if (words % 2) w[words / 2] = TurnWord(w[words / 2], b.frameBytes);
}

// Frame i keeps (i + 1) / frames of its amplitude fading in and
// (frames - i - 1) / frames fading out, in single precision. The loops work
// on local copies of the pointers and counts: a store through a byte
// pointer could otherwise change them, and no loop would vectorise.
template <unsigned kChannels>
void BareFadeLayout(Bare& b, bool in) {
    const int32_t values = int32_t(b.n / (b.bits / 8));
    const float step = 1.0f / float(values / int32_t(kChannels));
    const float last = float(values / int32_t(kChannels));
    const float first = in ? 1.0f : last - 1.0f, sign = in ? 1.0f : -1.0f;
    if (b.bits == 16) {
        int16_t* v = reinterpret_cast<int16_t*>(b.data);
        for (int32_t j = 0; j < values; ++j) {
            const float k = (first + sign * float(j / int32_t(kChannels))) * step;
            v[j] = int16_t(float(v[j]) * k);
        }
    } else {
        uint8_t* v = b.data;
        for (int32_t j = 0; j < values; ++j) {
            const float k = (first + sign * float(j / int32_t(kChannels))) * step;
            v[j] = uint8_t(128 + int32_t(float(int32_t(v[j]) - 128) * k));
        }
    }
}

void BareFade(Bare& b, bool in) {
    if (b.channels == 2)
        BareFadeLayout<2>(b, in);
    else
        BareFadeLayout<1>(b, in);
}

// (a + b) / 2 without overflow on the unsigned scale.
void BareMix(Bare& b) {
    const size_t n = b.n;
    if (b.bits == 16) {
        uint16_t* d = reinterpret_cast<uint16_t*>(b.data);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(b.clip);
        for (size_t i = 0; i < n / 2; ++i) {
            uint16_t x = d[i] ^ 0x8000u, y = s[i] ^ 0x8000u;
            d[i] = uint16_t(((x & y) + ((x ^ y) >> 1)) ^ 0x8000u);
        }
    } else {
        uint8_t* d = b.data;
        const uint8_t* s = b.clip;
        for (size_t i = 0; i < n; ++i) d[i] = uint8_t((d[i] & s[i]) + ((d[i] ^ s[i]) >> 1));
    }
}

// Turns `count` wide items at p into narrow ones written from p up, in
// place: a chunk at a time through a local buffer, so that each chunk's loop
// is free of overlap and vectorises.
template <class Narrow, class Wide, class Fn>
void Narrowed(uint8_t* p, size_t count, Fn fn) {
    constexpr size_t kChunk = 256;
    Wide in[kChunk];
    Narrow out[kChunk];
    for (size_t i = 0; i < count; i += kChunk) {
        const size_t n = std::min(kChunk, count - i);
        std::memcpy(in, p + i * sizeof(Wide), n * sizeof(Wide));
        for (size_t k = 0; k < n; ++k) out[k] = fn(in[k]);
        std::memcpy(p + i * sizeof(Narrow), out, n * sizeof(Narrow));
    }
}

void BareChannels(Bare& b) {
    if (b.channels == 2) {  // stereo to mono, in place
        if (b.bits == 16) {
            Narrowed<int16_t, uint32_t>(
                b.data, b.n / 4, [](uint32_t f) { return int16_t(int16_t(f) / 2 + int16_t(f >> 16) / 2); });
        } else {
            Narrowed<uint8_t, uint16_t>(b.data, b.n / 2,
                                        [](uint16_t f) { return uint8_t((f & 0xFF) / 2 + (f >> 8) / 2); });
        }
        return;
    }
    b.made = Fresh(2 * b.n);  // mono to stereo: twice the bytes
    if (b.bits == 16) {
        auto* s = reinterpret_cast<const uint16_t*>(b.data);
        auto* d = reinterpret_cast<uint16_t*>(b.made);
        for (size_t i = 0; i < b.n / 2; ++i) d[2 * i] = d[2 * i + 1] = s[i];
    } else {
        uint16_t* d = reinterpret_cast<uint16_t*>(b.made);
        const uint8_t* v = b.data;
        const size_t n = b.n;
        for (size_t i = 0; i < n; ++i) d[i] = uint16_t(v[i] * 0x0101u);
    }
}

void BareBits(Bare& b) {
    if (b.bits == 16) {  // to 8 bits, in place
        // The high byte of each value, moved to the unsigned scale.
        Narrowed<uint8_t, uint16_t>(b.data, b.n / 2, [](uint16_t v) { return uint8_t((v >> 8) ^ 0x80u); });
        return;
    }
    b.made = Fresh(2 * b.n);  // to 16 bits: twice the bytes
    uint16_t* d = reinterpret_cast<uint16_t*>(b.made);
    const uint8_t* v = b.data;
    const size_t n = b.n;
    for (size_t i = 0; i < n; ++i) d[i] = uint16_t((v[i] << 8) ^ 0x8000u);
}

void BareHalve(Bare& b) {
    const size_t frames = b.n / b.frameBytes / 2;
    if (b.frameBytes == 4) {
        auto* f = reinterpret_cast<uint32_t*>(b.data);
        for (size_t i = 0; i < frames; ++i) f[i] = f[2 * i];
    } else if (b.frameBytes == 2) {
        auto* f = reinterpret_cast<uint16_t*>(b.data);
        for (size_t i = 0; i < frames; ++i) f[i] = f[2 * i];
    } else {
        uint8_t* v = b.data;
        for (size_t i = 0; i < frames; ++i) v[i] = v[2 * i];
    }
}

// One row: the editor's preparation and edit, and the bare loop with
// whether it starts with a clipboard.
struct Row {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
    bool (*applies)(const Dataset&);
    bool bareNeedsClip;
    std::function<void(Bare&)> bare;
    bool fresh = false;  // the bare loop writes fresh memory: a tuned side too
};

bool Any(const Dataset&) {
    return true;
}
bool StereoOnly(const Dataset& d) {
    return d.channels == 2;
}

std::vector<Row> Rows() {
    auto copyWhole = [] {
        SelectWhole();
        CopyBlock();
        Mark(0);
    };
    auto copyOut = [](Bare& b) {
        b.made = Fresh(b.n);
        CopyFresh(b.made, b.data, b.n);
    };
    return {
        {"Copy", SelectWhole, CopyBlock, Any, false, copyOut, true},
        // The whole sample goes to the clipboard; nothing is left to move.
        {"Cut", SelectWhole, CutBlock, Any, false, copyOut, true},
        // At frame 0: the sample grows to twice its size.
        {"Paste insert", copyWhole, PasteInsert, Any, true,
         [](Bare& b) {
             b.made = Fresh(2 * b.n);
             CopyFresh(b.made, b.clip, b.n);
             CopyFresh(b.made + b.n, b.data, b.n);
         },
         true},
        {"Paste overwrite", copyWhole, PasteOverwrite, Any, true,
         [](Bare& b) { std::memcpy(b.data, b.clip, b.n); }},
        {"Paste mix", copyWhole, PasteMix, Any, true, BareMix},
        // The whole sample but its first frame: every frame moves down.
        {"Trim from frame 1",
         [] {
             SelectWhole();
             ed.selStart = 1;
         },
         TrimToBlock, Any, false,
         [](Bare& b) { std::memmove(b.data, b.data + b.frameBytes, b.n - b.frameBytes); }},
        {"Reverse", SelectWhole, ReverseBlock, Any, false, BareReverse},
        {"Mute", SelectWhole, MuteBlock, Any, false,
         [](Bare& b) { std::memset(b.data, b.bits == 8 ? 128 : 0, b.n); }},
        {"Fade in", SelectWhole, [] { FadeBlock(true); }, Any, false, [](Bare& b) { BareFade(b, true); }},
        {"Fade out", SelectWhole, [] { FadeBlock(false); }, Any, false, [](Bare& b) { BareFade(b, false); }},
        {"Swap channels", SelectWhole, SwapChannels, StereoOnly, false,
         [](Bare& b) {
             auto* f = reinterpret_cast<uint32_t*>(b.data);
             for (size_t i = 0; i < b.n / 4; ++i) f[i] = f[i] << 16 | f[i] >> 16;
         }},
        {"Mono/stereo", SelectWhole, ConvertChannels, Any, false, BareChannels, true},
        {"8/16 bits", SelectWhole, ConvertBits, Any, false, BareBits, true},
        {"Halve sample rate", SelectWhole, HalveSampleRate, Any, false, BareHalve},
    };
}

// The direction a conversion takes from the dataset's format.
std::string RowName(const Row& row, const Dataset& d) {
    std::string name = row.name;
    if (name == "Mono/stereo") return d.channels == 1 ? "Mono to stereo" : "Stereo to mono";
    if (name == "8/16 bits") return d.bits == 8 ? "8 to 16 bits" : "16 to 8 bits";
    return name;
}

bench::Time TimeEditor(const Dataset& d, const Row& row) {
    LoadSynthetic(d);
    row.prepare();
    const double c0 = bench::CpuNow(), t0 = bench::Now();
    row.run();
    bench::Time t{bench::Now() - t0, bench::CpuNow() - c0};
    ReleaseBlocks();
    return t;
}

bench::Time TimeBare(const Dataset& d, const Row& row, bool tuned) {
    tunedBare = tuned;
    Bare b;
    b.n = d.bytes;
    b.channels = d.channels;
    b.bits = d.bits;
    b.frameBytes = d.channels * d.bits / 8;
    b.data = Fresh(b.n);
    Fill(b.data, b.n);
    if (row.bareNeedsClip) {
        b.clip = Fresh(b.n);
        std::memcpy(b.clip, b.data, b.n);
    }
    const double c0 = bench::CpuNow(), t0 = bench::Now();
    row.bare(b);
    bench::Time t{bench::Now() - t0, bench::CpuNow() - c0};
    // Keeps the result observable, so the loop is not optimised away.
    bareSink = b.made ? b.made[b.n / 2] : b.data[b.n / 3];
    if (b.made) Release(b.made);
    if (b.clip) Release(b.clip);
    Release(b.data);
    tunedBare = false;
    return t;
}

// Child mode: one edit in a fresh process, reporting its peak resident
// memory above the process's own, and the largest sample and clipboard.
int PeakChild(int datasetIndex, int rowIndex) {
    Dataset d = datasetIndex == 0 ? Stereo16() : Mono8();
    Row row = Rows()[size_t(rowIndex)];
    long base = MaxRssKiB();
    LoadSynthetic(d);
    row.prepare();
    uint64_t before = ed.dataBytes;
    row.run();
    uint64_t sampleMax = std::max<uint64_t>(before, ed.dataBytes);
    uint64_t clip = ed.haveClipboard ? uint64_t(ed.clipFrames) * ed.frameBytes : 0;
    std::printf("%ld %ld %llu %llu\n", MaxRssKiB(), base, (unsigned long long)sampleMax,
                (unsigned long long)clip);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        std::string runtime = "/tmp/kelvari-bench-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    int reps = 5;
    // An edit of a few milliseconds runs until it has taken this long, so
    // that its median is not that of five runs on a noisy machine.
    double minTime = 0.1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) scaleShift = 4;
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::max(1, std::atoi(argv[i + 1]));
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) minTime = std::atof(argv[i] + 21);
    }
    StartPlatform(&argc, argv);
    SetTestMode(true);
    if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0)
        return PeakChild(std::atoi(argv[2]), std::atoi(argv[3]));

    const std::vector<Row> rows = Rows();
    const Dataset sets[] = {Stereo16(), Mono8()};

    // 1. Peak resident memory of each edit in a fresh process. This comes
    // first: a spawned process's maximum starts from its parent's resident
    // size, which is small only before the large buffers exist.
    std::printf("Peak resident memory above the process's own, against sample + clipboard + 64 MiB\n");
    std::printf("%-24s %-18s %10s %10s %6s\n", "sample", "edit", "peak MiB", "budget MiB", "ok");
    for (int di = 0; di < 2; ++di) {
        for (size_t ri = 0; ri < rows.size(); ++ri) {
            if (!rows[ri].applies(sets[di])) continue;
            std::vector<std::string> cmd = {"/proc/self/exe", "--peak", std::to_string(di),
                                            std::to_string(ri)};
            if (scaleShift) cmd.push_back("--quick");
            bench::Spawned s = bench::Run(cmd);
            if (!s.ok) {
                std::printf("%-24s %-18s failed\n", sets[di].name, rows[ri].name);
                continue;
            }
            long peak = 0, base = 0;
            unsigned long long sample = 0, clip = 0;
            std::sscanf(s.out.c_str(), "%ld %ld %llu %llu", &peak, &base, &sample, &clip);
            double peakMiB = double(peak - base) / 1024.0;
            double budgetMiB = double(sample + clip) / 1048576.0 + 64.0;
            std::printf("%-24s %-18s %10.1f %10.1f %6s\n", sets[di].name, RowName(rows[ri], sets[di]).c_str(),
                        peakMiB, budgetMiB, peakMiB <= budgetMiB ? "yes" : "NO");
            std::fflush(stdout);
        }
    }

    // 2. Each edit against its bare loop, paired and alternated, fresh
    // blocks on both sides every time.
    // Judged on the median of the rounds' own ratios: at a few milliseconds a
    // side's minimum can be one run that found its data still in the cache or
    // its pages already cleared (a tuned copy of 256 MiB once took 10 ms
    // against its median of 16), which says nothing of the edit.
    constexpr bench::Goal kGoal{1.5, true};
    bool all = true;
    std::printf(
        "\nBefore every run of either side, twice the sample's bytes (four times where the edit takes\n"
        "fresh memory) are taken on large pages, touched and freed: %s\n",
        bench::PageReportingNote().c_str());
    for (const Dataset& d : sets) {
        char title[160];
        std::snprintf(title, sizeof title,
                      "Edits on the whole of a %s sample against the bare loop of the same bytes and work, "
                      "fresh blocks each time",
                      d.name);
        bench::Header(title, "edit", "bare loop");
        for (const Row& row : rows) {
            if (!row.applies(d)) continue;
            bench::Pair p, tuned;
            double spent = 0;
            for (int i = 0; i < reps || spent < minTime; ++i) {
                // The sides in rotating order.
                bench::Time e, b, t;
                for (int k = 0; k < 3; ++k) {
                    // The sample and the clipboard, and where the edit takes
                    // fresh memory a new block of twice the sample, with room
                    // to spare: also the blocks an in-place edit works on are
                    // then on large pages in every run.
                    bench::SettleMemory(size_t(row.fresh ? 4 : 2) * d.bytes + (size_t(64) << 20));
                    switch ((i + k) % 3) {
                        case 0: e = TimeEditor(d, row); break;
                        case 1: b = TimeBare(d, row, false); break;
                        case 2:
                            if (row.fresh) t = TimeBare(d, row, true);
                            break;
                    }
                }
                p.Add(e, b);
                if (row.fresh) tuned.Add(e, t);
                spent += e.wall;
                if (i > 1000) break;
            }
            all = bench::Row(RowName(row, d), "bare loop, malloc'd blocks", p, kGoal, kGoal) && all;
            if (row.fresh) all = bench::Row("", "tuned: large pages, 2 threads", tuned, kGoal, kGoal) && all;
        }
    }
    std::printf("\nevery edit within %.2fx of its bare loop (paired): %s\n", kGoal.limit,
                all ? "holds" : "NOT MET");
    return 0;
}
