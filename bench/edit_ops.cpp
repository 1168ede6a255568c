// Every edit on a 256 MiB stereo 16-bit sample and on a 64 MiB mono 8-bit
// one (selection = the whole sample), each timed beside memcpy of the
// sample's bytes; the peak resident memory of each edit in a fresh process;
// and open + edit + save beside sox doing the nearest equivalent file to
// file. Prints tables of ratios.
//
//   bench_edit_ops [--quick]      (--quick: 1/16 of the sizes)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/editor_state.h"
#include "edit/edits.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "memory/sample_memory.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"

extern char** environ;

namespace {

struct Dataset {
    const char* name;
    uint16_t channels, bits;
    uint32_t bytes;
};

uint32_t scaleShift = 0;  // --quick divides the sizes by 16

Dataset Stereo16() {
    return {"stereo 16-bit 256 MiB", 2, 16, (256u << 20) >> scaleShift};
}
Dataset Mono8() {
    return {"mono 8-bit 64 MiB", 1, 8, (64u << 20) >> scaleShift};
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

// A sample as a load leaves it, filled with a waveform that is not silence.
void LoadSynthetic(const Dataset& d) {
    ed.channels = d.channels;
    ed.bitsPerSample = d.bits;
    ed.frameBytes = uint16_t(d.channels * d.bits / 8);
    ed.centerValue = d.bits == 8 ? 128 : 0x8000;
    ed.sampleRate = ed.fileRate = 44100;
    ed.dataBytes = d.bytes;
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    if (!AllocSample(ed.dataBytes)) {
        std::fprintf(stderr, "cannot allocate %u bytes\n", d.bytes);
        std::exit(1);
    }
    LockSample();
    uint32_t x = 12345;
    uint32_t* words = reinterpret_cast<uint32_t*>(sampleBytes);
    for (uint32_t i = 0; i < d.bytes / 4; ++i) {
        x = x * 1664525u + 1013904223u;
        words[i] = x;
    }
    UnlockSample();
    ed.haveSample = 1;
    ed.isModified = 0;
    SelectWhole();
}

// One row of the tables: what to prepare, the edit, and for sox the nearest
// equivalent effect ("" when there is none).
struct Row {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<bool(const Dataset&)> applies;
    std::function<std::vector<std::string>(uint32_t frames)> sox;
};

std::vector<std::string> Args(std::initializer_list<const char*> a) {
    return {a.begin(), a.end()};
}

bool Any(const Dataset&) {
    return true;
}
bool StereoOnly(const Dataset& d) {
    return d.channels == 2;
}

std::vector<Row> Rows() {
    auto none = [](uint32_t) { return std::vector<std::string>{}; };
    auto copyWhole = [] {
        SelectWhole();
        CopyBlock();
        Mark(0);
    };
    return {
        {"Copy", SelectWhole, CopyBlock, Any, none},
        {"Cut", SelectWhole, CutBlock, Any, none},
        {"Paste insert", copyWhole, PasteInsert, Any, none},
        {"Paste overwrite", copyWhole, PasteOverwrite, Any, none},
        {"Paste mix", copyWhole, PasteMix, Any, none},
        {"Trim", SelectWhole, TrimToBlock, Any,
         [](uint32_t) {
             return Args({"trim", "0"});
         }},
        // The whole sample but its first frame: every frame moves down.
        {"Trim from frame 1",
         [] {
             SelectWhole();
             ed.selStart = 1;
         },
         TrimToBlock, Any,
         [](uint32_t) {
             return Args({"trim", "1s"});
         }},
        {"Reverse", SelectWhole, ReverseBlock, Any, [](uint32_t) { return Args({"reverse"}); }},
        {"Mute", SelectWhole, MuteBlock, Any,
         [](uint32_t) {
             return Args({"vol", "0"});
         }},
        {"Fade in", SelectWhole, [] { FadeBlock(true); }, Any,
         [](uint32_t n) {
             return std::vector<std::string>{"fade", "t", std::to_string(n) + "s"};
         }},
        {"Fade out", SelectWhole, [] { FadeBlock(false); }, Any,
         [](uint32_t n) {
             std::string len = std::to_string(n) + "s";
             return std::vector<std::string>{"fade", "t", "0", len, len};
         }},
        {"Swap channels", SelectWhole, SwapChannels, StereoOnly,
         [](uint32_t) {
             return Args({"remix", "2", "1"});
         }},
        {"Mono/stereo", SelectWhole, ConvertChannels, Any,
         [](uint32_t) {
             return ed.channels == 1 ? Args({"remix", "1", "1"}) : Args({"remix", "1,2"});
         }},
        {"8/16 bits", SelectWhole, ConvertBits, Any,
         [](uint32_t) {
             return ed.bitsPerSample == 8 ? Args({"-b", "16"}) : Args({"-b", "8"});
         }},
        {"Halve sample rate", SelectWhole, HalveSampleRate, Any,
         [](uint32_t) {
             return Args({"downsample", "2"});
         }},
    };
}

// The direction a conversion takes from the dataset's format.
std::string RowName(const Row& row, const Dataset& d) {
    std::string name = row.name;
    if (name == "Mono/stereo") return d.channels == 1 ? "Mono to stereo" : "Stereo to mono";
    if (name == "8/16 bits") return d.bits == 8 ? "8 to 16 bits" : "16 to 8 bits";
    return name;
}

double TimeMemcpy(size_t bytes, std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        double t0 = Now();
        std::memcpy(b.data(), a.data(), bytes);
        best = std::min(best, Now() - t0);
    }
    return best;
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

// Runs a program to its end, its error output discarded; the wall time in
// seconds, or -1.
double RunTimed(const std::vector<std::string>& argv, std::string* out = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (out) {
        if (pipe(pipefd) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    }
    double t0 = Now();
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) close(pipefd[1]);
    if (rc != 0) return -1;
    if (out) {
        char buf[256];
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
        close(pipefd[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double t = Now() - t0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

void WriteWav(const std::string& path) {
    uint8_t h[44] = {};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](int at, uint16_t v) {
        h[at] = uint8_t(v);
        h[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(h, "RIFF", 4);
    put32(4, 36 + ed.dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, ed.channels);
    put32(24, ed.sampleRate);
    put32(28, ed.sampleRate * ed.frameBytes);
    put16(32, ed.frameBytes);
    put16(34, ed.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    put32(40, ed.dataBytes);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(h, 1, 44, f);
    LockSample();
    std::fwrite(sampleBytes, 1, ed.dataBytes, f);
    UnlockSample();
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        std::string runtime = "/tmp/kelvari-bench-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0) scaleShift = 4;
    StartPlatform(&argc, argv);
    SetTestMode(true);
    // sox does not flush what it writes, so neither does the editor's save
    // here: both rows time the same work.
    SetFileSyncForTest(false);
    if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0)
        return PeakChild(std::atoi(argv[2]), std::atoi(argv[3]));

    const std::vector<Row> rows = Rows();
    const Dataset sets[] = {Stereo16(), Mono8()};
    const char* self = "/proc/self/exe";

    // 1. Peak resident memory of each edit in a fresh process. This comes
    // first: a spawned process's maximum starts from its parent's resident
    // size, which is small only before the large buffers exist.
    std::printf("Peak resident memory above the process's own, against sample + clipboard + 64 MiB\n");
    std::printf("%-24s %-18s %10s %10s %6s\n", "sample", "edit", "peak MiB", "budget MiB", "ok");
    for (int di = 0; di < 2; ++di) {
        for (size_t ri = 0; ri < rows.size(); ++ri) {
            if (!rows[ri].applies(sets[di])) continue;
            std::string out;
            std::vector<std::string> cmd = {self, "--peak", std::to_string(di), std::to_string(ri)};
            if (scaleShift) cmd.push_back("--quick");
            if (RunTimed(cmd, &out) < 0) {
                std::printf("%-24s %-18s failed\n", sets[di].name, rows[ri].name);
                continue;
            }
            long peak = 0, base = 0;
            unsigned long long sample = 0, clip = 0;
            std::sscanf(out.c_str(), "%ld %ld %llu %llu", &peak, &base, &sample, &clip);
            double peakMiB = double(peak - base) / 1024.0;
            double budgetMiB = double(sample + clip) / 1048576.0 + 64.0;
            std::printf("%-24s %-18s %10.1f %10.1f %6s\n", sets[di].name, RowName(rows[ri], sets[di]).c_str(),
                        peakMiB, budgetMiB, peakMiB <= budgetMiB ? "yes" : "NO");
            std::fflush(stdout);
        }
    }

    // 2. Each edit beside memcpy of the sample's bytes, the best of three.
    std::vector<uint8_t> a(sets[0].bytes, 1), b(sets[0].bytes, 2);
    std::printf("\nEdits in memory (best of 3), beside memcpy of the sample's bytes\n");
    std::printf("%-24s %-18s %10s %10s %7s\n", "sample", "edit", "edit ms", "memcpy ms", "ratio");
    for (const Dataset& d : sets) {
        for (const Row& row : rows) {
            if (!row.applies(d)) continue;
            double best = 1e9, ref = 1e9;
            for (int rep = 0; rep < 3; ++rep) {
                LoadSynthetic(d);
                row.prepare();
                size_t bytes = ed.dataBytes;
                double t0 = Now();
                row.run();
                best = std::min(best, Now() - t0);
                ref = std::min(ref, TimeMemcpy(bytes, a, b));
            }
            std::printf("%-24s %-18s %10.1f %10.1f %7.2f\n", d.name, RowName(row, d).c_str(), best * 1e3,
                        ref * 1e3, best / ref);
            std::fflush(stdout);
        }
    }
    a.clear();
    a.shrink_to_fit();
    b.clear();
    b.shrink_to_fit();

    // 3. Open + edit + save beside sox, file to file, the better of two.
    std::string dir = "/tmp/kelvari-bench-" + std::to_string(getpid());
    std::string mkdir = "mkdir -p " + dir;
    if (std::system(mkdir.c_str()) != 0) return 1;
    std::printf("\nOpen + edit + save beside sox (better of 2)\n");
    std::printf("%-24s %-18s %-28s %10s %10s %7s\n", "file", "edit", "sox effect", "editor ms", "sox ms",
                "ratio");
    for (const Dataset& d : sets) {
        LoadSynthetic(d);
        std::string in = dir + "/in.wav", outEd = dir + "/editor.wav", outSox = dir + "/sox.wav";
        WriteWav(in);
        const uint32_t frames = ed.frameCount;
        for (const Row& row : rows) {
            if (!row.applies(d)) continue;
            // The sample block stays: a load resizes it.
            ed.channels = d.channels;
            ed.bitsPerSample = d.bits;
            std::vector<std::string> effect = row.sox(frames);
            if (effect.empty()) continue;
            double editor = 1e9, sox = 1e9;
            bool filesWork = true;
            for (int rep = 0; rep < 2 && filesWork; ++rep) {
                double t0 = Now();
                ed.filePath = in;
                ed.fileType = Wav;
                if (!ReadSampleFile()) {
                    filesWork = false;
                    break;
                }
                ed.haveSample = 1;
                row.prepare();
                row.run();
                ed.filePath = outEd;
                if (!WriteSampleFile()) filesWork = false;
                editor = std::min(editor, Now() - t0);
                TakeBoxRecords();
            }
            std::vector<std::string> cmd = {"sox", "-D", in};
            std::string effectText;
            // An output format option goes before the output file, an effect
            // after it.
            if (effect[0][0] == '-') {
                cmd.insert(cmd.end(), effect.begin(), effect.end());
                cmd.push_back(outSox);
            } else {
                cmd.push_back(outSox);
                cmd.insert(cmd.end(), effect.begin(), effect.end());
            }
            for (const std::string& e : effect) effectText += (effectText.empty() ? "" : " ") + e;
            for (int rep = 0; rep < 2; ++rep) {
                double t = RunTimed(cmd);
                if (t >= 0) sox = std::min(sox, t);
            }
            std::string name = RowName(row, d);
            if (!filesWork)
                std::printf("%-24s %-18s %-28s %10s %10.1f %7s\n", d.name, name.c_str(), effectText.c_str(),
                            "no reader", sox * 1e3, "-");
            else
                std::printf("%-24s %-18s %-28s %10.1f %10.1f %7.2f\n", d.name, name.c_str(),
                            effectText.c_str(), editor * 1e3, sox * 1e3, editor / sox);
            std::fflush(stdout);
        }
        std::remove(in.c_str());
        std::remove(outEd.c_str());
        std::remove(outSox.c_str());
    }
    std::string rmdir = "rmdir " + dir;
    if (std::system(rmdir.c_str()) != 0) return 1;
    return 0;
}
