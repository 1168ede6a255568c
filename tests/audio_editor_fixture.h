// SPDX-License-Identifier: MIT
// The editor started as for a person, with a loaded sample made by hand, a
// view window of our own whose pixels show the play cursor, and the
// scripted sound device.
#pragma once

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "audio/playback.h"
#include "audio/recording.h"
#include "editor_fixture.h"
#include "memory/sample_memory.h"
#include "platform/wave/mmsystem.h"
#include "platform/wave/wave_test.h"
#include "resources/resource.h"
#include "sample_fixture.h"

// The view's pixels can be checked only once the layer draws; until then the
// pixel checks are skipped and the state checks still run.
inline bool GdiDraws(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    SetPixel(dc, 5, 5, RGB(1, 2, 3));
    bool drawn = ViewPixel(hwnd, 5, 5) == 0x010203u;
    SetPixel(dc, 5, 5, RGB(0, 0, 0));
    ReleaseDC(hwnd, dc);
    return drawn;
}

class AudioEditorFixture : public EditorFixture {
  protected:
    static constexpr int16_t kViewW = 370, kViewH = 143;

    void SetUp() override {
        ResetScriptedDevice();
        EditorFixture::SetUp();
        for (int i = 0; i < 4; i++) ed.outMaxRate[i] = ed.inMaxRate[i] = 44100;
        ed.maxPlayRate = 44100;
        ed.canPlay = 1;
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "AudioTestView";
        RegisterClass(&wc);
        ed.hSampleWnd =
            CreateWindow("AudioTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, kViewW, kViewH, ed.hPanel, 0, 0);
        ed.viewWidth = kViewW + 1;
        ed.viewHeight = kViewH + 1;
        UpdateWindow(ed.hSampleWnd);  // its first paint erases it
        PumpMessages();
        HDC dc = GetDC(ed.hSampleWnd);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, kViewW + 1, kViewH + 1);
        // A few marks, so that an inversion shows on any background.
        for (int16_t x = 0; x < kViewW; x += 7) SetPixel(dc, x, int16_t(x % kViewH), RGB(0, 200, 0));
        ReleaseDC(ed.hSampleWnd, dc);
        baseline = Pixels();
    }

    // A sample of `frames` frames (mono 8-bit unless told), whole view, no
    // selection; byte i holds i * 7 mod 120.
    void LoadPattern(uint32_t frames, uint16_t channels = 1, uint16_t bits = 8, uint32_t rate = 11025) {
        Bytes data(size_t(frames) * channels * (bits / 8));
        for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t((i * 7) % 120);
        LoadSampleBytes(data, channels, bits, rate);
        ShowRange(0, frames - 1);
    }

    // The editor's own view in the panel takes the place of the fixture's,
    // so that its paint draws; false when the layer does not draw it.
    bool UsePanelView() {
        HWND view = GetDlgItem(ed.hPanel, ID_VIEW);
        if (!view || !GdiDraws(view)) return false;
        ed.hSampleWnd = view;
        RECT r;
        GetClientRect(view, &r);
        ed.viewWidth = int16_t(r.right + 1);
        ed.viewHeight = int16_t(r.bottom + 1);
        return true;
    }

    // What the view shows, as its paint leaves the geometry.
    void ShowRange(uint32_t first, uint32_t last) {
        ed.viewStart = first;
        ed.viewEnd = last;
        ed.framesPerPixel = (last - first + 1) / uint32_t(ed.viewWidth) + 1;
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> p;
        for (int y = 0; y < kViewH; y++)
            for (int x = 0; x < kViewW; x++) p.push_back(ViewPixel(ed.hSampleWnd, x, y));
        return p;
    }

    // Columns that differ from the starting picture. Each must be inverted
    // exactly over rows 1 .. viewHeight - 2 and untouched elsewhere.
    std::set<int> InvertedColumns() {
        std::vector<uint32_t> now = Pixels();
        std::set<int> columns;
        for (int x = 0; x < kViewW; x++) {
            bool any = false;
            for (int y = 0; y < kViewH; y++)
                if (now[size_t(y * kViewW + x)] != baseline[size_t(y * kViewW + x)]) any = true;
            if (!any) continue;
            columns.insert(x);
            for (int y = 0; y < kViewH; y++) {
                uint32_t was = baseline[size_t(y * kViewW + x)], is = now[size_t(y * kViewW + x)];
                bool inRows = y >= 1 && y <= ed.viewHeight - 2;
                EXPECT_EQ(is, inRows ? (~was & 0xFFFFFFu) : was) << "column " << x << " row " << y;
            }
        }
        return columns;
    }

    // The sample block's lock count is above 0.
    bool SampleLocked() {
        GlobalLock(ed.hSample);
        return GlobalUnlock(ed.hSample) != FALSE;
    }

    // The position timer fires once and the queue runs.
    void Tick() {
        TickTimers();
        PumpMessages();
    }

    std::vector<uint8_t> SampleCopy() {
        LockSample();
        std::vector<uint8_t> v(sampleBytes, sampleBytes + ed.dataBytes);
        UnlockSample();
        return v;
    }

    std::vector<uint32_t> baseline;
};

// The text that the service gives for an error code.
inline std::string ErrorText(MMRESULT r) {
    char text[200];
    waveOutGetErrorText(r, text, sizeof text);
    return text;
}

// The same editor on SDL itself (the driver that SDL_AUDIODRIVER names)
// instead of the scripted device.
class SdlEditorFixture : public AudioEditorFixture {
  protected:
    void SetUp() override {
        AudioEditorFixture::SetUp();
        SetScriptedDevice(false);
    }
    void TearDown() override {
        ShutdownAudio();
        EXPECT_EQ(OpenWaveHandleCount(), 0);
        SetScriptedDevice(true);
        AudioEditorFixture::TearDown();
    }
    // Lets the editor run, with its timer ticking, until `done` or timeout.
    template <class Done>
    bool RunUntil(Done done, int timeoutMs = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        auto nextTick = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (std::chrono::steady_clock::now() >= nextTick) {
                TickTimers();
                nextTick += std::chrono::milliseconds(20);
            }
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
