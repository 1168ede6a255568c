// SPDX-License-Identifier: MIT
// Start-up to the first completed paint: the editor as its program starts it
// (platform, main window, panel, shown), from the spawn of a fresh process to
// the moment its whole window is painted and nothing is left to paint,
// against a plain Qt Widgets program showing a window of the same size with
// a label in it, spawned in the same way, in paired, alternated runs. Uses
// the display in DISPLAY, else the offscreen platform.
//
//   bench_startup [--reps N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor_state.h"
#include "paired.h"
#include "platform/win/first_paint.h"
#include "shell/program.h"
#include "shell/shell.h"
#include "spawn.h"

namespace {

constexpr double kGoal = 1.3;

// Child: the editor's start as the program does it, then the time of its
// first completed paint.
int RunEditor(int argc, char** argv) {
    StartPlatform(&argc, argv);
    if (!ShowEditor(SW_SHOWNORMAL)) return 1;
    FirstPaint p = LastFirstPaint();
    if (p.nanos < 0) return 1;
    std::printf("%lld %d %d %d %d\n", (long long)p.nanos, p.paintEvents, p.width, p.height, p.windowPaints);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Start {
    double seconds = -1;
    int paints = 0, width = 0, height = 0, windowPaints = 0;
};

Start Measure(const std::vector<std::string>& cmd) {
    bench::Spawned s = bench::Run(cmd);
    Start r;
    long long nanos = 0;
    if (!s.ok || std::sscanf(s.out.c_str(), "%lld %d %d %d %d", &nanos, &r.paints, &r.width, &r.height,
                             &r.windowPaints) < 2) {
        std::fprintf(stderr, "%s failed\n", cmd[0].c_str());
        std::exit(1);
    }
    r.seconds = double(nanos) / 1e9 - s.start;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--editor") == 0) return RunEditor(argc, argv);
    int reps = 31;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));

    const std::vector<std::string> editor = {"/proc/self/exe", "--editor"};
    Start first = Measure(editor);  // also learns the window's size
    const std::vector<std::string> reference = {bench::SelfDir() + "/qt-reference-window",
                                                std::to_string(first.width), std::to_string(first.height)};
    Start ref = Measure(reference);
    Start last;
    bench::Pair p = bench::Alternate(
        reps, [&] { return (last = Measure(editor)).seconds; },
        [&] { return (ref = Measure(reference)).seconds; });

    std::printf(
        "startup: %s platform, window %dx%d; editor: %d Qt paint events, %d WM_PAINT; reference: %d "
        "Qt paint events\n",
        std::getenv("DISPLAY") ? "display" : "offscreen", first.width, first.height, last.paints,
        last.windowPaints, ref.paints);
    bench::Header("Start-up to the first completed paint, paired runs", "editor", "Qt window with a label");
    bool ok = bench::Row("start to first completed paint", "Qt window + label, same size", p, kGoal);
    (void)ok;
    return 0;
}
