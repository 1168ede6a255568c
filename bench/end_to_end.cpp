// SPDX-License-Identifier: MIT
// Whole processes, as a user meets them: tools/kelvari-driver starting the
// editor, opening a 256 MiB stereo 16-bit WAV file, doing one operation on
// the whole sample and saving it to a new file (with its flush, as shipped),
// against sox doing the same file to file; against sox followed by a flush
// of its output (the same durability); and against the floor, a process that
// reads the file into fresh memory, does the bare loop of the operation and
// writes and flushes the result. Paired runs in rotating order; every output
// is a new file, flushed and removed between runs outside the timing.
//
//   bench_end_to_end [--reps N] [--mib N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/wav_layout.h"
#include "paired.h"
#include "spawn.h"
#include "write_all.h"

namespace {

constexpr double kGoalPerRow = 1.0 / 3.0;   // at least 3x faster than sox on every operation
constexpr double kGoalMedian = 1.0 / 4.0;   // at least 4x on the median
constexpr double kGoalDurable = 1.0 / 5.0;  // at least 5x on the median against sox + flush
constexpr double kGoalFloor = 1.15;         // else within 1.15x of the floor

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
    std::vector<std::string> sox;    // options before the output file, "|", effects after it
    std::vector<std::string> floor;  // the floor's operation and its arguments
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

}  // namespace

int main(int argc, char** argv) {
    int reps = 3;
    uint32_t mib = 256;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--mib") == 0) mib = uint32_t(std::max(1, std::atoi(argv[i + 1])));
    }
    const std::string build = bench::SelfDir();
    const std::string root = std::filesystem::path(build).parent_path().string();
    std::string driver = root + "/tools/kelvari-driver";
    if (access(driver.c_str(), X_OK) != 0) Fail("no " + driver);
    setenv("KELVARI_DRIVER_BIN", (build + "/kelvari-driver-bin").c_str(), 1);
    const std::string floorBin = build + "/kelvari-e2e-floor";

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

    const std::string whole = "drag 0 30000\n";
    const std::vector<Op> ops = {
        {"copy", "", {}, {"copy"}},
        {"reverse", whole + "menu 120\n", {"|", "reverse"}, {"reverse"}},
        {"fade in", whole + "menu 123\n", {"|", "fade", "t", std::to_string(frames) + "s"}, {"fadein"}},
        {"swap", whole + "menu 127\n", {"|", "remix", "2", "1"}, {"swap"}},
        {"to mono", "menu 126\n", {"|", "remix", "1v0.5,2v0.5"}, {"mono"}},
        {"to 8 bits", "menu 128\n", {"-b", "8"}, {"bits8"}},
        {"halve", "menu 129\n", {"|", "downsample", "2"}, {"halve"}},
        {"cut",
         "drag 90 270\nmenu 111\n",
         {"|", "trim", "0", "=" + std::to_string(cutFrom) + "s", "=" + std::to_string(cutTo + 1) + "s"},
         {"cut", std::to_string(cutFrom), std::to_string(cutTo)}},
        {"mix", whole + "menu 112\nmarker 0\nmenu 206\nmenu 114\n", {}, {"mix"}, true},
    };

    std::printf("end to end: %u MiB stereo 16-bit WAV in %s, %d paired runs in rotating order\n", mib,
                dir.c_str(), reps);
    std::printf(
        "  editor = tools/kelvari-driver: start, open, the operation, Save As a new file (flushed)\n");
    std::printf(
        "  sox = sox -D IN [format options] OUT [effects]; sox + flush = that run, then sync --data OUT\n");
    std::printf("  floor = kelvari-e2e-floor: read into fresh memory, the bare loop, write, fdatasync\n");
    std::printf(
        "  goals: editor / sox <= %.2f on every row (3x) and <= %.2f on the median (4x); editor /\n"
        "  (sox + flush) <= %.2f on the median (5x); where the floor itself is above %.2f of sox,\n"
        "  editor / floor <= %.2f instead\n",
        kGoalPerRow, kGoalMedian, kGoalDurable, kGoalPerRow, kGoalFloor);
    std::printf("\n  %-10s %-34s %9s %9s | %9s %9s | %9s %9s | %9s %9s | %-11s %-11s %-11s %s\n", "operation",
                "sox arguments", "ed min", "ed med", "sox min", "sox med", "sx+f min", "sx+f med", "fl min",
                "fl med", "ed/sox", "ed/sox+f", "ed/floor", "goal");

    std::vector<double> soxRatios, durableRatios, floorSox, floorDurable;
    bool allRows = true;
    for (const Op& op : ops) {
        const std::string script = dir + "/op.kvs";
        std::ofstream(script) << "answer open " << in << "\nmenu 100\n"
                              << op.script << "answer save " << out << " 1\nmenu 103\nprint boxes\n";
        std::vector<std::string> floorCmd = {floorBin, op.floor[0], in, out};
        floorCmd.insert(floorCmd.end(), op.floor.begin() + 1, op.floor.end());
        const std::vector<std::string> sox = SoxCommand(op, in, out);
        std::vector<double> ed, sx, sxf, fl;
        std::remove(out.c_str());
        for (int r = 0; r < reps; ++r) {
            for (int k = 0; k < 3; ++k) {
                switch ((r + k) % 3) {
                    case 0: {
                        bench::Spawned s = bench::Run({driver, script}, true);
                        if (!s.ok || s.out.find("box ") != std::string::npos ||
                            access(out.c_str(), F_OK) != 0)
                            Fail("the editor's run of " + op.name + " failed: " + s.out);
                        ed.push_back(s.seconds);
                        break;
                    }
                    case 1: {
                        // sox alone, and the same run followed by the flush
                        // of its output.
                        bench::Spawned s = bench::Run(sox);
                        bench::Spawned f = bench::Run({"sync", "--data", out});
                        if (!s.ok || !f.ok) Fail("sox failed: " + Joined(sox, 0));
                        sx.push_back(s.seconds);
                        sxf.push_back(f.start + f.seconds - s.start);
                        break;
                    }
                    case 2: {
                        bench::Spawned s = bench::Run(floorCmd, true);
                        if (!s.ok) Fail("the floor failed on " + op.name);
                        fl.push_back(s.seconds);
                        break;
                    }
                }
                Discard(out);
            }
        }
        const double rSox[2] = {bench::Min(ed) / bench::Min(sx), bench::Median(ed) / bench::Median(sx)};
        const double rDur[2] = {bench::Min(ed) / bench::Min(sxf), bench::Median(ed) / bench::Median(sxf)};
        const double rFl[2] = {bench::Min(ed) / bench::Min(fl), bench::Median(ed) / bench::Median(fl)};
        const double floorVsSox = bench::Median(fl) / bench::Median(sx);
        bool holds;
        std::string goal;
        if (floorVsSox > kGoalPerRow) {
            holds = rFl[0] <= kGoalFloor && rFl[1] <= kGoalFloor;
            goal = "floor " + std::to_string(floorVsSox).substr(0, 4) + " of sox: ed/floor <= 1.15";
        } else {
            holds = rSox[0] <= kGoalPerRow && rSox[1] <= kGoalPerRow;
            goal = "ed/sox <= 0.33";
        }
        allRows = allRows && holds;
        soxRatios.push_back(rSox[1]);
        durableRatios.push_back(rDur[1]);
        floorSox.push_back(floorVsSox);
        floorDurable.push_back(bench::Median(fl) / bench::Median(sxf));
        std::string soxText = Joined(op.sox, 0);
        if (op.mix) soxText.insert(0, "-m IN IN");
        const char* soxShown = soxText.empty() ? "-" : soxText.c_str();
        char a[16], b[16], c[16];
        std::snprintf(a, sizeof a, "%.2f/%.2f", rSox[0], rSox[1]);
        std::snprintf(b, sizeof b, "%.2f/%.2f", rDur[0], rDur[1]);
        std::snprintf(c, sizeof c, "%.2f/%.2f", rFl[0], rFl[1]);
        std::printf(
            "  %-10s %-34s %9.0f %9.0f | %9.0f %9.0f | %9.0f %9.0f | %9.0f %9.0f | %-11s %-11s %-11s %s %s\n",
            op.name.c_str(), soxShown, bench::Min(ed) * 1e3, bench::Median(ed) * 1e3, bench::Min(sx) * 1e3,
            bench::Median(sx) * 1e3, bench::Min(sxf) * 1e3, bench::Median(sxf) * 1e3, bench::Min(fl) * 1e3,
            bench::Median(fl) * 1e3, a, b, c, goal.c_str(), holds ? "holds" : "NOT MET");
        std::fflush(stdout);
    }
    const double medSox = bench::Median(soxRatios), medDurable = bench::Median(durableRatios);
    std::printf("\n  ratios are min/median; the medians below are over the operations' median ratios\n");
    std::printf("  every row meets its goal:                        %s\n", allRows ? "holds" : "NOT MET");
    // A median goal that even the floor misses (the floor's own median ratio
    // is above it) cannot be met on this disk; as on the rows, the goal is
    // then to come within 1.15x of the floor: the editor's median ratio at
    // most 1.15 times the floor's.
    auto median = [&](const char* what, double ratio, double goal, double floorRatio) {
        std::printf("  median %-22s %.2f (%.1fx)  goal <= %.2f: ", what, ratio, 1 / ratio, goal);
        if (ratio <= goal) {
            std::printf("holds\n");
        } else if (floorRatio > goal) {
            const double instead = kGoalFloor * floorRatio;
            std::printf(
                "out of reach here, the floor's own median is %.2f;\n"
                "  %-29s instead <= %.2fx the floor's = %.2f: %s\n",
                floorRatio, "", kGoalFloor, instead, ratio <= instead ? "holds" : "NOT MET");
        } else {
            std::printf("NOT MET (the floor's median is %.2f)\n", floorRatio);
        }
    };
    median("editor / sox", medSox, kGoalMedian, bench::Median(floorSox));
    median("editor / (sox + flush)", medDurable, kGoalDurable, bench::Median(floorDurable));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
