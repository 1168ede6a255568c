// SPDX-License-Identifier: MIT
// The device behind an open waveOut or waveIn handle: one buffer at a time,
// played (with loops) or filled, and given back with a posted message. Two
// kinds exist: SDL (the product) and the scripted device of the tests.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/wave/mmsystem.h"

// Whom a device tells when it gives a buffer back. Read on any thread.
struct WaveNotify {
    HWND window = 0;    // 0: nobody is told
    UINT message = 0;   // MM_WOM_DONE or MM_WIM_DATA
    WPARAM handle = 0;  // posted as wParam
};

// Marks a buffer as given back (for input with the bytes recorded) and posts
// the notice. Called by a device, on its own thread or on the caller's, at
// most once per buffer, and never while the caller may still touch the
// buffer's header.
void CompleteBuffer(WAVEHDR* hdr, bool capture, DWORD bytesRecorded, const WaveNotify& notify);

class WaveDevice {
  public:
    virtual ~WaveDevice() = default;
    // Takes the one buffer: output plays bytes [0, length) `loops` times
    // (unless paused), input fills it once started.
    virtual void Submit(WAVEHDR* hdr, DWORD loops) = 0;
    // Input: begins capturing into the buffer.
    virtual void Start() = 0;
    // Output: halts and resumes at the same byte. Input: Pause stops
    // capturing without giving the buffer back.
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    // Gives the held buffer back at once (completed, with what was recorded)
    // and reports whether there was one. When it returns, the device no
    // longer touches the buffer.
    virtual bool Reset() = 0;
    // The buffer the device holds now, or null. The check synchronises with
    // the device's own thread: a header it does not hold may be read and
    // written afterwards.
    virtual WAVEHDR* Held() = 0;
    // Bytes played (counting on through loops) or recorded since Submit.
    virtual uint64_t Position() = 0;
    // MMSYSERR_NOERROR while the device works. Once it has gone away (its
    // sound server stopped, or it was unplugged), the code that the calls
    // which would use it give; it gave its buffer back when that happened,
    // as a reset does.
    virtual MMRESULT Failure() = 0;
};

struct WaveOpenRequest {
    bool capture = false;
    PCMWAVEFORMAT format = {};
    WaveNotify notify;
};

// Opens the SDL device or, in tests, the scripted one; on failure returns
// null with the error code in *error.
std::unique_ptr<WaveDevice> OpenSdlDevice(const WaveOpenRequest& request, MMRESULT* error);
std::unique_ptr<WaveDevice> OpenScriptedDevice(const WaveOpenRequest& request, MMRESULT* error);
