// Playback start latency and play-cursor error of the waveform-audio
// service on SDL's disk driver, which writes what SDL takes from the
// callback to a file. Start latency: from the start of the command (open,
// prepare, write) to the first data byte in the file. Cursor error: the
// position the service reports against the bytes SDL has really taken
// (positive = ahead of the sound). Figures are given against SDL's period
// measured in the same run and against the targets: start within 50 ms,
// cursor never ahead by more than one 100 ms timer tick.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/wave/mmsystem.h"
#include "audio/wave/wave_test.h"
#include "shell/win/winapi.h"
#include "shell/win/winapi_test.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kStartTargetMs = 50.0;
constexpr double kTickMs = 100.0;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// Offset of the first byte that is not 8-bit silence, or -1.
long FirstData(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    long at = 0;
    int c;
    while ((c = std::fgetc(f)) != EOF && c == 0x80) at++;
    std::fclose(f);
    return c == EOF ? -1 : at;
}

struct Run {
    double startMs = 0;      // command to first data byte in the file
    double maxAheadMs = 0;   // reported position past the bytes taken
    double maxBehindMs = 0;  // bytes taken past the reported position
    double periodMs = 0;     // SDL's period at this rate
};

bool PlayOnce(HWND hwnd, const std::string& out, DWORD rate, Run* run) {
    const DWORD bytes = rate / 2;  // half a second, mono 8-bit
    std::vector<uint8_t> data(bytes);
    for (DWORD i = 0; i < bytes; i++) data[i] = uint8_t(i % 120);
    PCMWAVEFORMAT f = {};
    f.wf = {WAVE_FORMAT_PCM, 1, rate, rate, 1};
    f.wBitsPerSample = 8;
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = bytes;

    Clock::time_point command = Clock::now();
    HWAVEOUT dev = 0;
    if (waveOutOpen(&dev, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return false;
    waveOutPrepareHeader(dev, &h, sizeof h);
    waveOutWrite(dev, &h, sizeof h);
    long first = -1;
    while ((first = FirstData(out)) < 0 && Ms(Clock::now() - command) < 2000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    run->startMs = Ms(Clock::now() - command);

    // Sample the position against the bytes in the file until the end.
    long lastSize = FileSize(out);
    Clock::time_point lastGrowth = Clock::now();
    std::vector<double> periods;
    bool done = false;
    while (!done && Ms(Clock::now() - command) < 5000) {
        MMTIME t = {};
        t.wType = TIME_BYTES;
        waveOutGetPosition(dev, &t, sizeof t);
        long size = FileSize(out);
        if (size != lastSize) {
            periods.push_back(Ms(Clock::now() - lastGrowth));
            lastGrowth = Clock::now();
            lastSize = size;
        }
        double taken = double(std::min<long>(size - first, long(bytes)));
        double diffMs = (double(t.u.cb) - taken) * 1000.0 / rate;
        run->maxAheadMs = std::max(run->maxAheadMs, diffMs);
        if (t.u.cb < bytes) run->maxBehindMs = std::max(run->maxBehindMs, -diffMs);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message == MM_WOM_DONE) done = true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::sort(periods.begin(), periods.end());
    run->periodMs = periods.empty() ? 0 : periods[periods.size() / 2];
    waveOutReset(dev);
    waveOutUnprepareHeader(dev, &h, sizeof h);
    waveOutClose(dev);
    return done;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string out = "/tmp/kelvari_bench_" + std::to_string(getpid()) + ".raw";
    std::string in = out + ".in";
    if (FILE* f = std::fopen(in.c_str(), "wb")) std::fclose(f);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    InitWindowing(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(false);
    RestartSdlAudio();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchNotices";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("BenchNotices", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0);

    std::printf("audio latency on SDL's disk driver (5 runs per rate, worst case)\n");
    std::printf("%8s %10s %9s %13s %14s %12s %13s\n", "rate", "start ms", "period ms", "start/period",
                "start/target", "ahead ms", "ahead/tick");
    bool ok = true;
    for (DWORD rate : {5000u, 11025u, 22050u, 44100u, 48000u}) {
        Run worst;
        for (int i = 0; i < 5; i++) {
            Run r;
            if (!PlayOnce(hwnd, out, rate, &r)) {
                std::printf("%8u: playback did not complete\n", unsigned(rate));
                ok = false;
                break;
            }
            worst.startMs = std::max(worst.startMs, r.startMs);
            worst.maxAheadMs = std::max(worst.maxAheadMs, r.maxAheadMs);
            worst.maxBehindMs = std::max(worst.maxBehindMs, r.maxBehindMs);
            worst.periodMs = std::max(worst.periodMs, r.periodMs);
        }
        std::printf("%8u %10.1f %9.1f %13.2f %14.2f %12.1f %13.2f   (behind at most %.1f ms)\n",
                    unsigned(rate), worst.startMs, worst.periodMs,
                    worst.periodMs > 0 ? worst.startMs / worst.periodMs : 0, worst.startMs / kStartTargetMs,
                    worst.maxAheadMs, worst.maxAheadMs / kTickMs, worst.maxBehindMs);
        if (worst.startMs > kStartTargetMs || worst.maxAheadMs > kTickMs) ok = false;
    }
    std::remove(out.c_str());
    std::remove(in.c_str());
    std::printf(ok ? "targets met\n" : "targets NOT met\n");
    return ok ? 0 : 1;
}
