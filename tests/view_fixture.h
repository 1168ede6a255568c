// SPDX-License-Identifier: MIT
// A waveform view on its own: a parent window of a plain class with a view
// of class "SampleClass" (370 x 143, as the panel makes it), the editor's
// pens and brushes, and a sample put in place through the sample memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"
#include "sample_fixture.h"
#include "shell/program.h"
#include "shell/shell.h"
#include "view/view.h"

namespace viewtest {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                   kGray = 0xC0C0C0;  // the selection band

// Puts a sample of the given format in place with every value at silence,
// and shows it whole with nothing selected.
inline void LoadSilence(uint16_t channels, uint16_t bits, uint32_t frames, uint32_t rate = 11025) {
    LoadSampleBytes(Bytes(size_t(frames) * channels * (bits / 8), bits == 8 ? 0x80 : 0x00), channels, bits,
                    rate);
    ResetSelection();
    ViewWhole();
}

// The same with the given values on GetSample's scale, channels interleaved.
inline void LoadSample(uint16_t channels, uint16_t bits, const std::vector<uint16_t>& values) {
    const uint32_t frames = uint32_t(values.size() / channels);
    LoadSilence(channels, bits, frames);
    LockSample();
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c) PutSample(f, c, values[f * channels + c]);
    UnlockSample();
}

// Shows frames first .. last and repaints.
inline void Show(uint32_t first, uint32_t last) {
    ed.viewStart = first;
    ed.viewEnd = last;
    RefreshView();
}

inline LRESULT PlainParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ViewFixture : public testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kelvari_tests";
        static char* argv[] = {name, nullptr};
        StartPlatform(&argc, argv);
        SetTestMode(true);
        ResetWindowing();
        ResetEditorState();

        WNDCLASS wc;
        wc.lpfnWndProc = PlainParentProc;
        wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "ViewTestParent";
        ASSERT_TRUE(RegisterClass(&wc));
        ASSERT_TRUE(RegisterSampleClass(0));
        parent = CreateWindow("ViewTestParent", "Kelvari", WS_OVERLAPPED, 0, 0, 400, 200, 0, 0, 0);
        ASSERT_NE(parent, 0);
        ed.hMainWnd = parent;
        view =
            CreateWindow("SampleClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 370, 143, parent, HMENU(700), 0);
        ASSERT_NE(view, 0);

        CreateDrawingObjects();
    }

    void TearDown() override {
        DeleteObject(ed.penWave);
        DeleteObject(ed.penCenterLine);
        DeleteObject(ed.penEndLine);
        FreeSample();
        ResetWindowing();
        ResetEditorState();
    }

    void LoadSample(uint16_t channels, uint16_t bits, const std::vector<uint16_t>& values) {
        viewtest::LoadSample(channels, bits, values);
    }
    void LoadSilence(uint16_t channels, uint16_t bits, uint32_t frames, uint32_t rate = 11025) {
        viewtest::LoadSilence(channels, bits, frames, rate);
    }
    void Show(uint32_t first, uint32_t last) { viewtest::Show(first, last); }

    uint32_t Pixel(int x, int y) const { return ViewPixel(view, x, y) & 0xFFFFFF; }
    // The colours of column x from row 0 to the bottom of the client area.
    std::vector<uint32_t> Column(int x) const {
        std::vector<uint32_t> column;
        for (int y = 0; y < 143; ++y) column.push_back(Pixel(x, y));
        return column;
    }
    // A column of a silent mono lane: black with the red centre line.
    static std::vector<uint32_t> FlatMono() {
        std::vector<uint32_t> column(143, kBlack);
        column[72] = kRed;
        return column;
    }
    // All pixels of the client area, row by row.
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> all;
        for (int y = 0; y < 143; ++y)
            for (int x = 0; x < 370; ++x) all.push_back(Pixel(x, y));
        return all;
    }

    LRESULT Mouse(UINT message, int16_t x, int16_t y = 50) {
        return SendMessage(view, message, 0, MAKELPARAM(WORD(x), WORD(y)));
    }

    HWND parent = 0;
    HWND view = 0;
};

}  // namespace viewtest
