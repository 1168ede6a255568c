// SPDX-License-Identifier: MIT
// A paint reads one value per column and channel, so it should cost the same
// for a short and a long sample. Times many paints of a 1-second and of a
// 1-hour sample (16-bit stereo, 22050 Hz) in paired, alternated rounds and
// prints the minimum and median of each and their ratio against the goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "paired.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Load(uint32_t frames) {
    ed.channels = 2;
    ed.bitsPerSample = 16;
    ed.frameBytes = 4;
    ed.centerValue = 0x8000;
    ed.sampleRate = ed.fileRate = 22050;
    ed.frameCount = frames;
    ed.dataBytes = frames * 4;
    if (!AllocSample(ed.dataBytes)) return false;
    LockSample();
    // A tone that fills the lanes, so every column draws a real stroke.
    for (uint32_t f = 0; f < frames; ++f) {
        uint16_t v = uint16_t((f * 977u) & 0xFFFF);
        sampleWords[2 * f] = SampleWord(v);
        sampleWords[2 * f + 1] = SampleWord(~v);
    }
    ed.haveSample = 1;
    ResetSelection();
    ViewWhole();
    return true;
}

// Seconds per paint over `paints` paints of the sample now loaded.
// The wall and processor time of one paint, over `paints` of them.
bench::Time TimePaints(int paints) {
    const double cpu = bench::CpuNow();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i) RefreshView();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return {spent.count() / paints, (bench::CpuNow() - cpu) / paints};
}

}  // namespace

int main(int argc, char** argv) {
    StartPlatform(&argc, argv);
    SetTestMode(true);
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "BenchParent";
    RegisterClass(&wc);
    RegisterSampleClass(0);
    HWND parent = CreateWindow("BenchParent", "bench", WS_OVERLAPPED, 0, 0, 400, 200, 0, 0, 0);
    CreateWindow("SampleClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 370, 143, parent, HMENU(700), 0);
    CreateDrawingObjects();
    ed.drawMode = MirroredLines;

    const uint32_t second = 22050, hour = 22050u * 3600u;
    const int paints = 200, rounds = 7;
    // Alternates the two samples so that both see the same machine state.
    bench::Pair p = bench::Alternate(
        rounds,
        [&] {
            if (!Load(hour)) std::exit(1);
            TimePaints(10);
            return TimePaints(paints);
        },
        [&] {
            if (!Load(second)) std::exit(1);
            TimePaints(10);
            return TimePaints(paints);
        });
    bench::Header("A paint of the view (times per paint, in ms), long sample against short", "1-hour sample",
                  "1-second sample");
    const bool ok = bench::Row("paint, 16-bit stereo 22050 Hz", "the same paint of a 1 s sample", p, {1.2});
    FreeSample();
    ResetWindowing();
    (void)ok;
    return 0;
}
