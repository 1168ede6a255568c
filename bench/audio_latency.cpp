// SPDX-License-Identifier: MIT
// Playback start and stop as the user meets them, and the play cursor, on
// SDL's disk driver (SDL_AUDIODRIVER=disk unless another driver is named in
// the environment). Start: from the editor's Play command to the first
// audio callback, against the sound service alone (waveOutOpen, prepare,
// write) to its first callback, in paired, alternated runs; goal 30 ms.
// Stop: how long the Stop command holds the user-interface thread in the
// middle of a playback, against SDL's period; goal 10 ms. Cursor error: the
// position the service reports against the bytes SDL has really taken
// (positive = ahead of the sound), never ahead by more than one 100 ms tick.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_caps.h"
#include "core/dispatch.h"
#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "paired.h"
#include "platform/wave/mmsystem.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"
#include "resources/resource.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kStartTargetMs = 50.0;
constexpr double kTickMs = 100.0;

int64_t Nanos(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

struct Run {
    double startMs = 0;        // command to the first data in SDL's callback
    double periodMs = 0;       // SDL's period (median time between callbacks)
    double aheadTakenMs = 0;   // reported position past the bytes SDL had taken
    double aheadClockMs = 0;   // reported position past a perfect clock from the first data
    double behindClockMs = 0;  // the same, behind
};

bool PlayOnce(HWND hwnd, DWORD rate, Run* run) {
    const DWORD bytes = rate / 2;  // half a second, mono 8-bit
    std::vector<uint8_t> data(bytes);
    for (DWORD i = 0; i < bytes; i++) data[i] = uint8_t(i % 120);
    PCMWAVEFORMAT f = {};
    f.wf = {WAVE_FORMAT_PCM, 1, rate, rate, 1};
    f.wBitsPerSample = 8;
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = bytes;

    TraceOutputCallbacks(true);
    std::vector<std::pair<int64_t, DWORD>> samples;  // time, position reported
    Clock::time_point command = Clock::now();
    HWAVEOUT dev = 0;
    if (waveOutOpen(&dev, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return false;
    waveOutPrepareHeader(dev, &h, sizeof h);
    waveOutWrite(dev, &h, sizeof h);
    bool done = false;
    while (!done && Clock::now() - command < std::chrono::seconds(5)) {
        MMTIME t = {};
        t.wType = TIME_BYTES;
        waveOutGetPosition(dev, &t, sizeof t);
        samples.push_back({Nanos(Clock::now()), t.u.cb});
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message == MM_WOM_DONE) done = true;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    std::vector<CallbackMark> marks = TakeOutputCallbackTrace();
    TraceOutputCallbacks(false);
    waveOutReset(dev);
    waveOutUnprepareHeader(dev, &h, sizeof h);
    waveOutClose(dev);
    if (!done || marks.empty()) return false;

    run->startMs = double(marks[0].nanos - Nanos(command)) / 1e6;
    std::vector<double> gaps;
    for (size_t i = 1; i < marks.size(); i++)
        gaps.push_back(double(marks[i].nanos - marks[i - 1].nanos) / 1e6);
    std::sort(gaps.begin(), gaps.end());
    run->periodMs = gaps.empty() ? 0 : gaps[gaps.size() / 2];
    for (auto [when, pos] : samples) {
        if (when < marks[0].nanos) continue;
        uint64_t taken = 0;
        for (const CallbackMark& m : marks)
            if (m.nanos <= when) taken = m.handed;
        double clock = double(when - marks[0].nanos) / 1e9 * rate;
        if (clock > bytes) clock = bytes;
        run->aheadTakenMs = std::max(run->aheadTakenMs, (double(pos) - double(taken)) * 1000.0 / rate);
        double d = (double(pos) - clock) * 1000.0 / rate;
        run->aheadClockMs = std::max(run->aheadClockMs, d);
        if (pos < bytes) run->behindClockMs = std::max(run->behindClockMs, -d);
    }
    return true;
}
// Stop in the middle of a playback: reset, release and close, as the
// completion handler does; the time the user-interface thread is held.
double StopMs(HWND hwnd, DWORD rate) {
    std::vector<uint8_t> data(rate, 0x40);  // a second
    PCMWAVEFORMAT f = {};
    f.wf = {WAVE_FORMAT_PCM, 1, rate, rate, 1};
    f.wBitsPerSample = 8;
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = rate;
    HWAVEOUT dev = 0;
    if (waveOutOpen(&dev, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return -1;
    waveOutPrepareHeader(dev, &h, sizeof h);
    waveOutWrite(dev, &h, sizeof h);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Clock::time_point t0 = Clock::now();
    waveOutReset(dev);
    waveOutUnprepareHeader(dev, &h, sizeof h);
    waveOutClose(dev);
    double ms = double(Nanos(Clock::now()) - Nanos(t0)) / 1e6;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    }
    return ms;
}
// A sample loaded in the editor: `seconds` of mono 8-bit sound at `rate`.
bool LoadTone(DWORD rate, uint32_t seconds) {
    if (ed.hSample) FreeSample();
    ed.hSample = 0;
    ed.channels = 1;
    ed.bitsPerSample = 8;
    ed.frameBytes = 1;
    ed.centerValue = 128;
    ed.sampleRate = ed.fileRate = rate;
    ed.frameCount = ed.dataBytes = rate * seconds;
    if (!AllocSample(ed.dataBytes)) return false;
    LockSample();
    for (uint32_t i = 0; i < ed.dataBytes; ++i) sampleBytes[i] = uint8_t(128 + (i % 64) - 32);
    UnlockSample();
    ed.haveSample = 1;
    ed.haveSelection = 0;
    ed.selStart = 0;
    ed.selEnd = ed.frameCount - 1;
    UpdateCanPlay();
    return ed.canPlay != 0;
}

// The Play command to the first callback; then the Stop command in the
// middle of the playback, the time it holds the thread. -1 on failure.
bool PlayCommandOnce(double* startMs, double* stopMs) {
    TraceOutputCallbacks(true);
    TakeOutputCallbackTrace();
    Clock::time_point command = Clock::now();
    OnMenuCommand(CM_PLAY);
    std::vector<CallbackMark> marks;
    while (marks.empty() && Clock::now() - command < std::chrono::seconds(5)) {
        PumpMessages();
        marks = TakeOutputCallbackTrace();
        if (marks.empty()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    TraceOutputCallbacks(false);
    if (marks.empty() || !ed.isPlaying) return false;
    *startMs = double(marks[0].nanos - Nanos(command)) / 1e6;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PumpMessages();
    // The time the thread is busy from the Stop command until the playback
    // has ended: the command and every message handled on the way.
    Clock::time_point t0 = Clock::now();
    OnMenuCommand(CM_STOP);
    double held = double(Nanos(Clock::now()) - Nanos(t0));
    for (int i = 0; i < 500 && ed.isPlaying; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Clock::time_point t = Clock::now();
        PumpMessages();
        held += double(Nanos(Clock::now()) - Nanos(t));
    }
    *stopMs = held / 1e6;
    return !ed.isPlaying;
}

// The sound service alone: open, prepare, write to the first callback.
double ServiceStartMs(HWND hwnd, DWORD rate) {
    Run r;
    return PlayOnce(hwnd, rate, &r) ? r.startMs : -1;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string out = "/tmp/kelvari_bench_" + std::to_string(getpid()) + ".raw";
    std::string in = out + ".in";
    if (FILE* f = std::fopen(in.c_str(), "wb")) std::fclose(f);
    const char* driver = std::getenv("KELVARI_BENCH_SDL_DRIVER");
    setenv("SDL_AUDIODRIVER", driver && *driver ? driver : "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(false);
    RestartSdlAudio();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchNotices";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("BenchNotices", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0);

    const std::string running = SdlAudioDriverName();
    std::printf("audio start latency and cursor error on SDL's %s driver (5 runs per rate, worst case)\n",
                running.c_str());
    std::printf("%7s %9s %10s %13s %13s %15s %15s %11s %16s\n", "rate", "start ms", "period ms",
                "start/period", "start/target", "ahead of taken", "ahead of clock", "ahead/tick",
                "behind of clock");
    bool ok = true;
    for (DWORD rate : {5000u, 11025u, 22050u, 44100u, 48000u}) {
        Run worst;
        for (int i = 0; i < 5; i++) {
            Run r;
            if (!PlayOnce(hwnd, rate, &r)) {
                std::printf("%7u: playback did not complete\n", unsigned(rate));
                ok = false;
                break;
            }
            worst.startMs = std::max(worst.startMs, r.startMs);
            worst.periodMs = std::max(worst.periodMs, r.periodMs);
            worst.aheadTakenMs = std::max(worst.aheadTakenMs, r.aheadTakenMs);
            worst.aheadClockMs = std::max(worst.aheadClockMs, r.aheadClockMs);
            worst.behindClockMs = std::max(worst.behindClockMs, r.behindClockMs);
        }
        std::printf("%7u %9.1f %10.1f %13.2f %13.2f %12.1f ms %12.1f ms %11.2f %13.1f ms\n", unsigned(rate),
                    worst.startMs, worst.periodMs, worst.periodMs > 0 ? worst.startMs / worst.periodMs : 0,
                    worst.startMs / kStartTargetMs, worst.aheadTakenMs, worst.aheadClockMs,
                    worst.aheadClockMs / kTickMs, worst.behindClockMs);
        if (worst.startMs > kStartTargetMs || worst.aheadTakenMs > 0 || worst.aheadClockMs > kTickMs)
            ok = false;
    }
    std::printf("\nstop (reset, release, close) in mid-playback, worst of 5, against SDL's period:\n");
    for (DWORD rate : {5000u, 11025u, 22050u, 44100u}) {
        double worst = 0;
        for (int i = 0; i < 5; i++) worst = std::max(worst, StopMs(hwnd, rate));
        double period = double(128u << 0);
        DWORD frames = 128;
        while (frames < rate / 50 && frames < 4096) frames *= 2;
        period = frames * 1000.0 / rate;
        std::printf("%7u %9.1f ms  %5.2f periods\n", unsigned(rate), worst, worst / period);
    }

    // The editor's own commands, as the user gives them.
    if (!StartEditor(SW_SHOW)) return 1;
    PumpMessages();
    constexpr DWORD kRate = 22050;
    if (!LoadTone(kRate, 2)) {
        std::printf("the device cannot play %u Hz\n", unsigned(kRate));
        return 1;
    }
    std::vector<double> stops;
    bench::Pair start;
    for (int i = 0; i < 8; ++i) {
        double s = -1, stop = -1, service = -1, commandCpu = 0, serviceCpu = 0;
        auto command = [&] {
            const double cpu = bench::CpuNow();
            if (!PlayCommandOnce(&s, &stop)) {
                std::printf("Play command: no playback\n");
                std::exit(1);
            }
            commandCpu = bench::CpuNow() - cpu;
        };
        auto alone = [&] {
            const double cpu = bench::CpuNow();
            service = ServiceStartMs(hwnd, kRate);
            serviceCpu = bench::CpuNow() - cpu;
        };
        if (i % 2 == 0) {
            command();
            alone();
        } else {
            alone();
            command();
        }
        if (service < 0) return 1;
        start.Add({s / 1e3, commandCpu}, {service / 1e3, serviceCpu});
        stops.push_back(stop);
    }
    const std::string title =
        "Playback start and stop, through the editor's commands, on SDL's " + running + " driver";
    bench::Header(title.c_str(), "Play command", "sound service alone");
    bench::Row("Play command to first callback", "waveOutOpen..write to callback", start, {}, {}, "",
               "none (shown); over the whole command");
    const double startMed = bench::Median(start.subject) * 1e3, startMin = bench::Min(start.subject) * 1e3;
    const double stopMed = bench::Median(stops), stopMin = bench::Min(stops);
    std::printf("  Play command to first callback (%s): min %.1f ms, median %.1f ms; goal <= 30 ms: %s\n",
                running.c_str(), startMin, startMed, startMed <= 30 && startMin <= 30 ? "holds" : "NOT MET");
    std::printf("  Stop command holds the thread (%s):  min %.1f ms, median %.1f ms; goal <= 10 ms: %s\n",
                running.c_str(), stopMin, stopMed, stopMed <= 10 && stopMin <= 10 ? "holds" : "NOT MET");
    ResetWindowing();
    std::remove(out.c_str());
    std::remove(in.c_str());
    std::printf(ok ? "service targets met\n" : "service targets NOT met\n");
    return 0;
}
