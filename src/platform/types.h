// SPDX-License-Identifier: MIT
// The platform's base types, shared by the windowing and the waveform-audio
// services: integers of the platform's widths, handles and the word macros.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using BOOL = int16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

// Handles are small integers looked up in tables; 0 is none, and a handle
// that names nothing is detected instead of followed.
using HANDLE = uint16_t;
using HWND = uint16_t;
using HMENU = uint16_t;
using HINSTANCE = uint16_t;
using HGDIOBJ = uint16_t;
using HPEN = uint16_t;
using HBRUSH = uint16_t;
using HDC = uint16_t;
using HCURSOR = uint16_t;
using HICON = uint16_t;
using HGLOBAL = uint16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

inline constexpr WORD LOWORD(DWORD l) {
    return WORD(l & 0xFFFF);
}
inline constexpr WORD HIWORD(DWORD l) {
    return WORD(l >> 16);
}
inline constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return LONG(DWORD(lo) | (DWORD(hi) << 16));
}
