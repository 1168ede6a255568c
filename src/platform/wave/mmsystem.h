// SPDX-License-Identifier: MIT
// The waveform-audio service: output and input of one buffer at a time, with
// completion messages posted to a window. The names and meanings are those of
// the platform; the implementation sits on SDL2 (the product) or a scripted
// device (tests and the driver), and is the only code that includes SDL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

using MMRESULT = uint16_t;
using HWAVEOUT = uint16_t;
using HWAVEIN = uint16_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_BADERRNUM = 8;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
// The service's own code: the device went away while it was open (its sound
// server stopped, or it was unplugged). The calls on its handle that would
// use it give this from then on, and so do the opens that fail before one
// succeeds again.
constexpr MMRESULT WAVERR_DEVICELOST = 40;

constexpr UINT WAVE_MAPPER = 0xFFFF;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;

constexpr UINT MM_WOM_DONE = 0x3BD;
constexpr UINT MM_WIM_DATA = 0x3C0;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD reserved;
};

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;
struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
    } u;
};

constexpr DWORD WAVE_FORMAT_1M08 = 0x001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x800;

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    WORD vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    DWORD dwSupport;
};
struct WAVEINCAPS {
    WORD wMid;
    WORD wPid;
    WORD vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
};

// Completion messages (MM_WOM_DONE, MM_WIM_DATA) go to the callback window
// through the window system's PostMessage, which the program hands the
// service at start-up; until then they are dropped. Safe from any thread.
using WAVEPOSTPROC = BOOL (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void waveSetPostProc(WAVEPOSTPROC post);

// Asks the service, on a thread of its own, which devices it has, so that
// the capability queries that follow find the answer ready instead of
// waiting while the service starts (SDL's library, a sound server). Every
// other call of the service waits for that answer first; a call made before
// waveStartDeviceQuery, or with the scripted device, asks on the caller's
// thread as usual. waveDeviceQueryDone is false while the answer is still
// being sought.
void waveStartDeviceQuery();
bool waveDeviceQueryDone();

UINT waveOutGetNumDevs();
UINT waveInGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT size);
MMRESULT waveInGetDevCaps(UINT deviceId, WAVEINCAPS* caps, UINT size);

MMRESULT waveOutOpen(HWAVEOUT* out, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback,
                     DWORD instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT out, WAVEHDR* hdr, UINT size);
MMRESULT waveOutWrite(HWAVEOUT out, WAVEHDR* hdr, UINT size);
MMRESULT waveOutPause(HWAVEOUT out);
MMRESULT waveOutRestart(HWAVEOUT out);
MMRESULT waveOutReset(HWAVEOUT out);
MMRESULT waveOutGetPosition(HWAVEOUT out, MMTIME* time, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT out, WAVEHDR* hdr, UINT size);
MMRESULT waveOutClose(HWAVEOUT out);
MMRESULT waveOutGetErrorText(MMRESULT error, char* text, UINT size);

MMRESULT waveInOpen(HWAVEIN* in, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback, DWORD instance,
                    DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN in, WAVEHDR* hdr, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN in, WAVEHDR* hdr, UINT size);
MMRESULT waveInStart(HWAVEIN in);
MMRESULT waveInStop(HWAVEIN in);
MMRESULT waveInGetPosition(HWAVEIN in, MMTIME* time, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN in, WAVEHDR* hdr, UINT size);
MMRESULT waveInClose(HWAVEIN in);
MMRESULT waveInGetErrorText(MMRESULT error, char* text, UINT size);
