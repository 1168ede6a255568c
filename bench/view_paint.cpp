// A paint reads one value per column and channel, so it should cost the same
// for a short and a long sample. Times many paints of a 1-second and of a
// 1-hour sample (16-bit stereo, 22050 Hz) in one run and prints the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/editor_state.h"
#include "memory/sample_memory.h"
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
double TimePaints(int paints) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i) RefreshView();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / paints;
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
    const int paints = 200, rounds = 5;
    double shortBest = 1e9, longBest = 1e9;
    // Alternate the two samples so that both see the same machine state;
    // keep the best round of each.
    for (int r = 0; r < rounds; ++r) {
        if (!Load(second)) return 1;
        TimePaints(10);
        shortBest = std::min(shortBest, TimePaints(paints));
        if (!Load(hour)) return 1;
        TimePaints(10);
        longBest = std::min(longBest, TimePaints(paints));
    }
    std::printf("paint of a 1-second sample: %.1f us\n", shortBest * 1e6);
    std::printf("paint of a 1-hour sample:   %.1f us\n", longBest * 1e6);
    std::printf("ratio 1-hour / 1-second: %.3f (target at most 1.2)\n", longBest / shortBest);
    FreeSample();
    ResetWindowing();
    return longBest / shortBest <= 1.2 ? 0 : 1;
}
