// SPDX-License-Identifier: MIT
// The entry point, the main window, the panel and the About box.
#pragma once

#include "platform/win/shellapi.h"
#include "platform/win/winapi.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* cmdLine, int cmdShow);
BOOL RegisterMainClass(HINSTANCE instance);
void CenterWindow(HWND hwnd);
LRESULT PARENT_WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void OnMainClose(HWND hwnd);
void OnMainDestroy(HWND hwnd);
void OnDropFiles(HDROP drop);
BOOL InitPanel(HWND panel);
// The view's pens and brushes, as the panel's initialisation makes them.
void CreateDrawingObjects();
BOOL KELVARI_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUT_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ShowAboutBox(HWND owner);

// Starts the editor as the entry point does (classes, main window, panel,
// centred and shown) without running the message loop; returns false when
// start-up failed. The driver and the tests use it.
bool StartEditor(int cmdShow);
// The program's start: StartEditor, the window painted, then the sound
// devices probed.
bool ShowEditor(int cmdShow);
// Lets the editor handle every queued message, as an idle loop would.
void PumpMessages();
