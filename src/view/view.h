// SPDX-License-Identifier: MIT
// The waveform view: painting, zoom, the mouse, the status texts and the
// scroll bars.
#pragma once

#include <cstdint>

#include "platform/win/winapi.h"

LRESULT SAMPLE_WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterSampleClass(HINSTANCE instance);
void PaintView(HWND hwnd);
void RefreshView();
void ViewWhole();
void ResetSelection();
void ZoomIn();
void ZoomOut();

void OnViewLeftDown(HWND hwnd, int16_t x);
void OnViewMouseMove(HWND hwnd, int16_t x);
void OnViewLeftUp(HWND hwnd, int16_t x);
void OnViewRightDown(HWND hwnd, int16_t x);
void OnViewRightUp(HWND hwnd, int16_t x);
// Ends the drags still under way as their releases at the last pointer
// position would.
void EndDrags();
void InvertColumn(HWND hwnd, int16_t x);
void InvertSpan(HWND hwnd, int16_t from, int16_t to);
// Inverts the play cursor's line at column x, drawn for `frame`, over rows
// 1 .. viewHeight - 2, when the view shows that frame; inverting it again
// takes it away. Playback, recording and the paint all draw it so.
void InvertPlayCursor(HDC dc, uint32_t frame, int16_t x);

// The playback rate's limits and its steps on the rate bar, which shows the
// rate divided by kRateBarScale; without a sample it stands at the idle rate.
constexpr uint32_t kMinPlayRate = 5000;
constexpr uint32_t kMaxPlayRate = 44100;
constexpr uint32_t kIdleRate = 11025;
constexpr uint32_t kRateLineStep = 25;
constexpr uint32_t kRatePageStep = 250;
constexpr int16_t kRateBarScale = 10;
// The view bar shows where the view lies as a percentage, 0 to 99; it starts
// in the middle.
constexpr int16_t kViewBarMax = 99;
constexpr int16_t kViewBarStart = 50;

void UpdateStatus();
void ShowBeginEnd();
void ShowPosition();
// Gives the view its screen-reader name and, as its description, the
// selection and position texts of the panel.
void DescribeView();
void ShowRate();
void SyncViewScroll();
void OnPanelScroll(HWND scrollBar, uint16_t code, int16_t position);
