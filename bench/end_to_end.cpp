// SPDX-License-Identifier: MIT
// Whole processes, as a user meets them: the editor (the scripted driver's
// program) starting, opening a 256 MiB stereo 16-bit WAV file, doing one
// operation on the whole sample and saving it to a new file (with its flush,
// as shipped), against sox doing exactly the same work file to file; against
// sox followed by a flush of its output (the same durability); and against
// two floors, processes that read the file into fresh memory, do the bare
// loop of the operation and write and flush the result: the plain one (one
// read, malloc, one write) and the tuned one (large pages, write-back
// started every 2 MiB, as many threads as the editor uses). Every side is
// timed by its wall time and its processor time (user + system of the whole
// process). Paired rounds in rotating order; every output is a new file,
// flushed and removed between runs outside the timing, and every run starts
// from the same memory state (memory_state.h). Two more sides, timed in the
// same rounds, show how much of the editor's time is the start of Qt rather
// than the work: the editor's start alone (the driver running a script that
// only ends it), and the Qt floor, the tuned floor in a Qt Widgets program
// that has shown a window with a label first.
//
// With --check, the same processes run once on a 1 MiB file instead, and
// every output is compared with the editor's: the same format and the same
// samples, or samples at most one step apart where the arithmetic differs
// (rounding of a fade, a mix or a narrowing). The status is 1 when any
// differs: the benchmark then compares unlike work. Every timed run checks
// this first.
//
//   bench_end_to_end [--reps N] [--mib N] [--ops NAME,NAME...] [--check]
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files/wav_layout.h"
#include "memory_state.h"
#include "paired.h"
#include "spawn.h"
#include "write_all.h"

namespace {

constexpr double kGoalPerRow = 1.0 / 3.0;   // at least 3x faster than sox on every operation
constexpr double kGoalMedian = 1.0 / 4.0;   // at least 4x on the median
constexpr double kGoalDurable = 1.0 / 5.0;  // at least 5x on the median against sox + flush
// Against the plain floor: no slower, and at most 1.25x its processor time;
// against the tuned floor: within 1.15x of its wall time and 1.25x of its
// processor time. Each on the median of the rounds' own ratios.
constexpr double kGoalPlainWall = 1.0;
constexpr double kGoalTunedWall = 1.15;
constexpr double kGoalFloorCpu = 1.25;
// The threads the editor's long reads and copies into fresh memory use, and
// so the tuned floor's.
constexpr int kEditorThreads = 2;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_end_to_end: %s\n", what.c_str());
    std::exit(1);
}

void Flush(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fdatasync(fd);
        close(fd);
    }
}

// Flushes what a run wrote (outside the timing) and removes it.
void Discard(const std::string& path) {
    Flush(path);
    std::remove(path.c_str());
}

// A stereo 16-bit WAV of `bytes` data bytes: a sweep with noise, not silence.
void WriteSource(const std::string& path, uint32_t bytes) {
    std::vector<uint8_t> buf(bytes + wav::kHeaderSize);
    uint8_t* h = buf.data();
    auto put32 = [&](uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
    };
    std::memcpy(h + wav::kRiffTag, "RIFF", 4);
    put32(wav::kRiffSize, 36 + bytes);
    std::memcpy(h + wav::kWaveTag, "WAVE", 4);
    std::memcpy(h + wav::kFormatTag, "fmt ", 4);
    put32(wav::kFormatSize, 16);
    h[wav::kFormatCode] = 1, h[wav::kChannels] = 2;
    put32(wav::kRate, 44100);
    put32(wav::kByteRate, 44100 * 4);
    h[wav::kBlockAlign] = 4, h[wav::kBits] = 16;
    std::memcpy(h + wav::kDataTag, "data", 4);
    put32(wav::kDataSize, bytes);
    auto* v = reinterpret_cast<int16_t*>(h + wav::kHeaderSize);
    uint32_t x = 1;
    for (uint32_t i = 0; i < bytes / 2; ++i) {
        x = x * 1664525u + 1013904223u;
        v[i] = int16_t(int32_t((i * 37u) & 0x3FFF) - 0x2000 + int32_t(x >> 22) - 512);
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create " + path);
    if (!WriteAll(fd, buf.data(), buf.size())) Fail("cannot write " + path);
    fdatasync(fd);
    close(fd);
}

struct Op {
    std::string name;
    std::string script;              // driver lines after the open
    std::vector<std::string> sox;    // output format options, "|", the effects after the output file
    std::vector<std::string> floor;  // the floor's operation and its arguments
    int tolerance = 0;               // steps a sample may differ from the editor's
    bool mix = false;                // sox takes the input twice (-m)
};

std::vector<std::string> SoxCommand(const Op& op, const std::string& in, const std::string& out) {
    std::vector<std::string> cmd = {"sox", "-D"};
    if (op.mix)
        cmd.insert(cmd.end(), {"-m", in, in});
    else
        cmd.push_back(in);
    size_t bar = 0;
    while (bar < op.sox.size() && op.sox[bar] != "|") ++bar;
    cmd.insert(cmd.end(), op.sox.begin(), op.sox.begin() + long(bar));
    cmd.push_back(out);
    if (bar < op.sox.size()) cmd.insert(cmd.end(), op.sox.begin() + long(bar) + 1, op.sox.end());
    return cmd;
}

std::string Joined(const std::vector<std::string>& words, size_t from) {
    std::string s;
    for (size_t i = from; i < words.size(); ++i) s += (s.empty() ? "" : " ") + words[i];
    return s;
}

// A WAV file's format and data, whatever chunks it holds.
struct Wav {
    bool ok = false;
    unsigned channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<uint8_t> data;
};

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

Wav ReadWav(const std::string& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return w;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t n = Le32(b.data() + at + 4);
        const uint8_t* body = b.data() + at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && n >= 16 && at + 8 + n <= b.size()) {
            w.channels = unsigned(body[2] | body[3] << 8);
            w.rate = Le32(body + 4);
            w.bits = unsigned(body[14] | body[15] << 8);
            fmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            const size_t len = std::min<size_t>(n, b.size() - at - 8);
            w.data.assign(body, body + len);
            w.ok = fmt;
            return w;
        }
        at += 8 + n + (n & 1);
    }
    return w;
}

// The largest difference between two files' samples, or -1 when their
// formats or lengths differ.
long MaxDifference(const Wav& a, const Wav& b) {
    if (!a.ok || !b.ok || a.channels != b.channels || a.bits != b.bits || a.rate != b.rate ||
        a.data.size() != b.data.size())
        return -1;
    long worst = 0;
    if (a.bits == 8) {
        for (size_t i = 0; i < a.data.size(); ++i)
            worst = std::max(worst, std::labs(long(a.data[i]) - b.data[i]));
    } else {
        for (size_t i = 0; i + 1 < a.data.size(); i += 2) {
            const long x = int16_t(a.data[i] | a.data[i + 1] << 8),
                       y = int16_t(b.data[i] | b.data[i + 1] << 8);
            worst = std::max(worst, std::labs(x - y));
        }
    }
    return worst;
}

std::string Describe(const Wav& w) {
    if (!w.ok) return "no WAV data";
    return std::to_string(w.channels) + " ch " + std::to_string(w.bits) + " bit " + std::to_string(w.rate) +
           " Hz " + std::to_string(w.data.size()) + " bytes";
}

// One side's runs: wall and processor seconds.
struct Side {
    std::vector<double> wall, cpu;
    void Add(double w, double c) {
        wall.push_back(w);
        cpu.push_back(c);
    }
};

// The processors this process may run on (taskset gives fewer).
unsigned UsableProcessors() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set))
                                                       : std::thread::hardware_concurrency();
}

// Whether `s` is within `wall` times `of`'s wall time and `cpu` times its
// processor time, each on the median of the rounds' own ratios.
bool Within(const Side& s, const Side& of, double wall, double cpu) {
    return bench::PairedMedian(s.wall, of.wall) <= wall && bench::PairedMedian(s.cpu, of.cpu) <= cpu;
}

void PrintSide(const char* name, const Side& s, const Side* editor) {
    std::printf("    %-13s %8.0f %8.0f %8.0f %8.0f", name, bench::Min(s.wall) * 1e3,
                bench::Median(s.wall) * 1e3, bench::Min(s.cpu) * 1e3, bench::Median(s.cpu) * 1e3);
    if (editor)
        std::printf(" | %5.2f %5.2f %5.2f | %5.2f %5.2f %5.2f", bench::Min(editor->wall) / bench::Min(s.wall),
                    bench::Median(editor->wall) / bench::Median(s.wall),
                    bench::PairedMedian(editor->wall, s.wall), bench::Min(editor->cpu) / bench::Min(s.cpu),
                    bench::Median(editor->cpu) / bench::Median(s.cpu),
                    bench::PairedMedian(editor->cpu, s.cpu));
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 11;
    uint32_t mib = 256;
    bool check = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        if (i + 1 >= argc) continue;
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--mib") == 0) mib = uint32_t(std::max(1, std::atoi(argv[i + 1])));
        if (std::strcmp(argv[i], "--ops") == 0) (only = ",").append(argv[i + 1]).append(",");
    }
    if (check) mib = 1, reps = 1;
    const std::string build = bench::SelfDir();
    // No figure for work that differs: the self-check runs first.
    if (!check) {
        bench::Spawned c = bench::Run({"/proc/self/exe", "--check"}, true);
        std::fputs(c.out.c_str(), stdout);
        if (!c.ok) Fail("the self-check failed: a side does other work than the editor");
        std::printf("\n");
    }
    const std::string driver = build + "/kelvari-driver-bin";
    if (access(driver.c_str(), X_OK) != 0) Fail("no " + driver);
    const std::string floorBin = build + "/kelvari-e2e-floor", qtFloorBin = build + "/kelvari-e2e-floor-qt";

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-e2e-XXXXXX";
    if (!mkdtemp(dir.data())) Fail("mkdtemp");
    std::string runtime = dir + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string in = dir + "/in.wav", out = dir + "/out.wav";
    const uint32_t bytes = mib << 20, frames = bytes / 4;
    WriteSource(in, bytes);

    // The block Cut removes: what a drag over the middle of the view selects.
    const std::string probe = dir + "/probe.kvs";
    std::ofstream(probe) << "answer open " << in << "\nmenu 100\ndrag 90 270\nprint selStart selEnd\n";
    bench::Spawned sel = bench::Run({driver, probe});
    unsigned long cutFrom = 0, cutTo = 0;
    if (!sel.ok || std::sscanf(sel.out.c_str(), "selStart=%lu\nselEnd=%lu", &cutFrom, &cutTo) != 2)
        Fail("the driver did not open the file: " + sel.out);

    // sox's output format is given before the output file, as the editor's
    // result has it, so that sox converts nothing it was not asked to.
    const std::string whole = "drag 0 30000\n";
    const std::vector<std::string> stereo16 = {"-b", "16", "-c", "2"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Op> all = {
        {"copy", "", stereo16, {"copy"}},
        {"reverse", whole + "menu 120\n", with(stereo16, {"|", "reverse"}), {"reverse"}},
        {"fade in",
         whole + "menu 123\n",
         with(stereo16, {"|", "fade", "t", std::to_string(frames) + "s"}),
         {"fadein"},
         1},
        {"swap", whole + "menu 127\n", with(stereo16, {"|", "swap"}), {"swap"}},
        {"to mono", "menu 126\n", {"-b", "16", "-c", "1", "|", "remix", "1v0.5,2v0.5"}, {"mono"}, 1},
        {"to 8 bits", "menu 128\n", {"-b", "8", "-e", "unsigned-integer", "-c", "2"}, {"bits8"}, 1},
        {"halve", "menu 129\n", with(stereo16, {"-r", "22050", "|", "downsample", "2"}), {"halve"}},
        {"cut",
         "drag 90 270\nmenu 111\n",
         with(stereo16,
              {"|", "trim", "0", "=" + std::to_string(cutFrom) + "s", "=" + std::to_string(cutTo + 1) + "s"}),
         {"cut", std::to_string(cutFrom), std::to_string(cutTo)}},
        {"mix", whole + "menu 112\nmarker 0\nmenu 206\nmenu 114\n", stereo16, {"mix"}, 1, true},
    };
    std::vector<Op> ops;
    for (const Op& op : all) {
        std::string key = op.name;
        for (char& c : key)
            if (c == ' ') c = '-';
        if (only.empty() || only.find("," + key + ",") != std::string::npos) ops.push_back(op);
    }

    // The editor started and ended at once, with nothing opened.
    const std::string startOnly = dir + "/start.kvs";
    std::ofstream(startOnly) << "print boxes\n";
    // The most any side takes: the sample, its copy (mix) and the output's
    // pages in the cache, with room to spare.
    const size_t settle = size_t(3) * bytes + (size_t(64) << 20);

    auto scriptFor = [&](const Op& op) {
        const std::string script = dir + "/op.kvs";
        std::ofstream(script) << "answer open " << in << "\nmenu 100\n"
                              << op.script << "answer save " << out << " 1\nmenu 103\nprint boxes\n";
        return script;
    };
    auto floorCommand = [&](const Op& op, bool tuned, const std::string& to, bool qt = false) {
        std::vector<std::string> cmd = {qt ? qtFloorBin : floorBin};
        if (tuned) cmd.insert(cmd.end(), {"--tuned", std::to_string(kEditorThreads)});
        cmd.insert(cmd.end(), {op.floor[0], in, to});
        cmd.insert(cmd.end(), op.floor.begin() + 1, op.floor.end());
        return cmd;
    };
    auto runEditor = [&](const Op& op, const std::string& script) {
        bench::Spawned s = bench::Run({driver, script}, true);
        if (!s.ok || s.out.find("box ") != std::string::npos || access(out.c_str(), F_OK) != 0)
            Fail("the editor's run of " + op.name + " failed: " + s.out);
        return s;
    };

    if (check) {
        // Every side once on the small file; each output against the editor's.
        std::printf("end to end, self-check: every side's output against the editor's, %u MiB\n", mib);
        bool same = true;
        for (const Op& op : ops) {
            runEditor(op, scriptFor(op));
            const Wav editor = ReadWav(out);
            std::remove(out.c_str());
            const std::string others[4] = {"sox", "plain floor", "tuned floor", "Qt floor"};
            for (int k = 0; k < 4; ++k) {
                bench::Spawned s = k == 0 ? bench::Run(SoxCommand(op, in, out))
                                          : bench::Run(floorCommand(op, k >= 2, out, k == 3));
                const Wav w = s.ok ? ReadWav(out) : Wav{};
                std::remove(out.c_str());
                const long d = MaxDifference(editor, w);
                // The floors do the editor's own arithmetic: their samples
                // are the same.
                const int allowed = k == 0 ? op.tolerance : 0;
                const bool ok = s.ok && d >= 0 && d <= allowed;
                same = same && ok;
                std::printf("  %-10s %-12s %s; editor: %s, largest difference %ld step(s), allowed %d: %s\n",
                            op.name.c_str(), others[k].c_str(), Describe(w).c_str(), Describe(editor).c_str(),
                            d, allowed, ok ? "ok" : "DIFFERS");
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::printf("%s\n", same ? "every side does the editor's work" : "SOME SIDE DOES OTHER WORK");
        return same ? 0 : 1;
    }

    std::printf(
        "end to end: %u MiB stereo 16-bit WAV in %s, %d paired rounds in rotating order, on %u cores\n", mib,
        dir.c_str(), reps, UsableProcessors());
    std::printf("  editor = kelvari-driver-bin: start, open, the operation, Save As a new file (flushed)\n");
    std::printf(
        "  sox = sox -D IN [output format] OUT [effects]; sox + flush = that run, then sync --data OUT\n");
    std::printf(
        "  plain floor = kelvari-e2e-floor: one read into malloc'd memory, the bare loop, one write,\n");
    std::printf(
        "    fdatasync; tuned floor = the same on large pages, %d thread(s), write-back every 2 MiB\n",
        kEditorThreads);
    std::printf(
        "  wall and cpu (user + system of the whole process) in ms, min and median; ed/x = editor over\n");
    std::printf("  that side: min over min, median over median, and the median of the rounds' own ratios\n");
    std::printf(
        "  goals, on the median of the rounds' own ratios: editor / plain floor: wall <= %.2f, cpu <=\n",
        kGoalPlainWall);
    std::printf(
        "  %.2f; editor / tuned floor: wall <= %.2f, cpu <= %.2f; and editor / sox <= %.2f (min and\n",
        kGoalFloorCpu, kGoalTunedWall, kGoalFloorCpu, kGoalPerRow);
    std::printf(
        "  median, 3x) on every row, <= %.2f on the median of the rows (4x); editor / (sox + flush) <=\n",
        kGoalMedian);
    std::printf(
        "  %.2f on that median (5x); where the tuned floor itself is above %.2f of sox, the sox goal\n",
        kGoalDurable, kGoalPerRow);
    std::printf("  is the tuned floor's instead; editor start = the driver started and ended at once;\n");
    std::printf(
        "  Qt floor = kelvari-e2e-floor-qt: a Qt Widgets program that shows a window with a label,\n");
    std::printf("    waits for its first paint, then does the tuned floor's work (shown, no goal)\n");
    std::printf("  before every run, %zu MiB are taken on large pages, touched and freed: %s\n", settle >> 20,
                bench::PageReportingNote().c_str());

    std::vector<double> soxRatios, durableRatios, floorSox, floorDurable;
    bool allRows = true, allPlain = true, allTuned = true, withinQt = true, qtWithinTuned = true;
    for (const Op& op : ops) {
        const std::string script = scriptFor(op);
        const std::vector<std::string> plainCmd = floorCommand(op, false, out),
                                       tunedCmd = floorCommand(op, true, out),
                                       qtCmd = floorCommand(op, true, out, true);
        const std::vector<std::string> sox = SoxCommand(op, in, out);
        Side ed, sx, sxf, plain, tuned, qt, start;
        // Sides 2, 3 and 4 of the rotation.
        const std::vector<std::string>* floorCmds[3] = {&plainCmd, &tunedCmd, &qtCmd};
        Side* floors[3] = {&plain, &tuned, &qt};
        std::remove(out.c_str());
        constexpr int kSides = 6;
        for (int r = 0; r < reps; ++r) {
            for (int k = 0; k < kSides; ++k) {
                bench::SettleMemory(settle);
                switch ((r + k) % kSides) {
                    case 0: {
                        bench::Spawned s = runEditor(op, script);
                        ed.Add(s.seconds, s.cpu);
                        break;
                    }
                    case 1: {
                        // sox alone, and the same run followed by the flush
                        // of its output.
                        bench::Spawned s = bench::Run(sox);
                        bench::Spawned f = bench::Run({"sync", "--data", out});
                        if (!s.ok || !f.ok) Fail("sox failed: " + Joined(sox, 0));
                        sx.Add(s.seconds, s.cpu);
                        sxf.Add(f.start + f.seconds - s.start, s.cpu + f.cpu);
                        break;
                    }
                    case 2:
                    case 3:
                    case 4: {
                        const int which = (r + k) % kSides - 2;
                        bench::Spawned s = bench::Run(*floorCmds[which], true);
                        if (!s.ok) Fail("the floor failed on " + op.name);
                        floors[which]->Add(s.seconds, s.cpu);
                        break;
                    }
                    case 5: {
                        bench::Spawned s = bench::Run({driver, startOnly}, true);
                        if (!s.ok) Fail("the editor's start failed: " + s.out);
                        start.Add(s.seconds, s.cpu);
                        break;
                    }
                }
                Discard(out);
            }
        }
        // The pairs are by round: every side must have run once in each.
        for (const Side* s : {&ed, &sx, &sxf, &plain, &tuned, &qt, &start})
            if (s->wall.size() != size_t(reps)) Fail("a side did not run once in every round");
        const double rSox[2] = {bench::Min(ed.wall) / bench::Min(sx.wall),
                                bench::Median(ed.wall) / bench::Median(sx.wall)};
        const double floorVsSox = bench::Median(tuned.wall) / bench::Median(sx.wall);
        const bool plainHolds = Within(ed, plain, kGoalPlainWall, kGoalFloorCpu);
        const bool tunedHolds = Within(ed, tuned, kGoalTunedWall, kGoalFloorCpu);
        const bool soxHolds = floorVsSox > kGoalPerRow || (rSox[0] <= kGoalPerRow && rSox[1] <= kGoalPerRow);
        allRows = allRows && soxHolds && plainHolds && tunedHolds;
        allPlain = allPlain && plainHolds;
        allTuned = allTuned && tunedHolds;
        withinQt = withinQt && Within(ed, qt, kGoalTunedWall, kGoalFloorCpu);
        qtWithinTuned = qtWithinTuned && Within(qt, tuned, kGoalTunedWall, kGoalFloorCpu);
        soxRatios.push_back(rSox[1]);
        durableRatios.push_back(bench::Median(ed.wall) / bench::Median(sxf.wall));
        floorSox.push_back(floorVsSox);
        floorDurable.push_back(bench::Median(tuned.wall) / bench::Median(sxf.wall));

        std::printf("\n  %s: sox %s\n", op.name.c_str(), Joined(sox, 1).c_str());
        std::printf("    %-13s %8s %8s %8s %8s | %-17s | %s\n", "", "wall min", "wall med", "cpu min",
                    "cpu med", "ed/x wall min med pair", "ed/x cpu min med pair");
        PrintSide("editor", ed, nullptr);
        std::printf("\n");
        PrintSide("sox", sx, &ed);
        if (floorVsSox > kGoalPerRow)
            std::printf("  the tuned floor is %.2f of sox: the floor goal stands instead\n", floorVsSox);
        else
            std::printf("  wall <= %.2f (min, median): %s\n", kGoalPerRow, soxHolds ? "holds" : "NOT MET");
        PrintSide("sox + flush", sxf, &ed);
        std::printf("\n");
        PrintSide("plain floor", plain, &ed);
        std::printf("  wall pair <= %.2f, cpu pair <= %.2f: %s\n", kGoalPlainWall, kGoalFloorCpu,
                    plainHolds ? "holds" : "NOT MET");
        PrintSide("tuned floor", tuned, &ed);
        std::printf("  wall pair <= %.2f, cpu pair <= %.2f: %s\n", kGoalTunedWall, kGoalFloorCpu,
                    tunedHolds ? "holds" : "NOT MET");
        PrintSide("Qt floor", qt, &ed);
        std::printf("  no goal; Qt floor / tuned floor: wall pair %.2f, cpu pair %.2f\n",
                    bench::PairedMedian(qt.wall, tuned.wall), bench::PairedMedian(qt.cpu, tuned.cpu));
        PrintSide("editor start", start, nullptr);
        const double work = bench::Median(ed.wall) - bench::Median(start.wall);
        std::printf(" | the editor's median less its start's: %.0f ms, %.2f of the tuned floor's median\n",
                    work * 1e3, work / bench::Median(tuned.wall));
        std::fflush(stdout);
    }
    const double medSox = bench::Median(soxRatios), medDurable = bench::Median(durableRatios);
    std::printf("\n  the medians below are over the operations' median wall ratios\n");
    std::printf("  every row at or below the plain floor's wall, within 1.25x its cpu: %s\n",
                allPlain ? "holds" : "NOT MET");
    std::printf("  every row within 1.15x the tuned floor's wall and 1.25x its cpu:   %s\n",
                allTuned ? "holds" : "NOT MET");
    std::printf("  every row meets all its goals:                                     %s\n",
                allRows ? "holds" : "NOT MET");
    // Shown, not judged: how the tuned floor's goal compares with what a Qt
    // program can reach at all, and how far the editor is from that.
    std::printf("  shown, no goal: every row of the Qt floor within %.2fx the tuned floor's wall and %.2fx\n",
                kGoalTunedWall, kGoalFloorCpu);
    std::printf("  its cpu: %s; every row of the editor within the same of the Qt floor: %s\n",
                qtWithinTuned ? "yes" : "no", withinQt ? "yes" : "no");
    // A median goal that even the floor misses (the floor's own median ratio
    // is above it) cannot be met on this disk; as on the rows, the goal is
    // then to come within the floor's: the editor's median ratio at most the
    // floor's.
    auto median = [&](const char* what, double ratio, double goal, double floorRatio) {
        std::printf("  median %-22s %.2f (%.1fx)  goal <= %.2f: ", what, ratio, 1 / ratio, goal);
        if (ratio <= goal) {
            std::printf("holds\n");
        } else if (floorRatio > goal) {
            const double instead = kGoalTunedWall * floorRatio;
            std::printf(
                "out of reach here, the tuned floor's own median is %.2f;\n"
                "  %-29s instead <= %.2fx the floor's = %.2f: %s\n",
                floorRatio, "", kGoalTunedWall, instead, ratio <= instead ? "holds" : "NOT MET");
        } else {
            std::printf("NOT MET (the tuned floor's median is %.2f)\n", floorRatio);
        }
    };
    median("editor / sox", medSox, kGoalMedian, bench::Median(floorSox));
    median("editor / (sox + flush)", medDurable, kGoalDurable, bench::Median(floorDurable));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
