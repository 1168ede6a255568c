// SPDX-License-Identifier: MIT
// The table of open waveOut and waveIn handles, shared by the two sets of
// calls. Handles are small numbers; one that names nothing, or a stream of
// the other direction, is detected and refused.
#pragma once

#include <memory>

#include "platform/wave/wave_device.h"
#include "platform/wave/wave_test.h"

struct WaveStream {
    bool capture = false;
    PCMWAVEFORMAT format = {};
    std::unique_ptr<WaveDevice> device;
    DWORD lastLength = 0;  // length of the buffer last submitted
    bool started = false;  // input: between waveInStart and waveInStop
};

// The open stream behind a handle of the given direction, or null.
WaveStream* FindStream(UINT handle, bool capture);
// Opens a stream on the current device kind and gives it a new handle.
MMRESULT OpenStream(UINT* handle, bool capture, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback,
                    DWORD flags);
MMRESULT CloseStream(UINT handle, bool capture);
MMRESULT PrepareBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size);
MMRESULT UnprepareBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size);
MMRESULT SubmitBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size);
MMRESULT ReadPosition(UINT handle, bool capture, MMTIME* time, UINT size);
// A failure that a test asked for at this call, or MMSYSERR_NOERROR.
MMRESULT TakeInjectedFailure(WaveCall call);
// The text of an error code, shared by both directions.
MMRESULT CopyErrorText(MMRESULT error, char* text, UINT size);
