// SPDX-License-Identifier: MIT
// The waveIn calls: one input buffer at a time on the open stream.
#include "platform/wave/mmsystem.h"
#include "platform/wave/wave_streams.h"

// Implements the waveIn calls, mostly by handing the shared stream functions a capture flag of
// true, so that an output handle is refused as invalid. Start and stop look up the stream
// themselves and drive its device. A submitted buffer fills only once the stream is started, and
// closing is refused while the device still holds it.
MMRESULT waveInOpen(HWAVEIN* in, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback, DWORD instance,
                    DWORD flags) {
    (void)instance;
    UINT handle = 0;
    MMRESULT r = OpenStream(&handle, true, deviceId, format, callback, flags);
    if (r == MMSYSERR_NOERROR && in) *in = HWAVEIN(handle);
    return r;
}

MMRESULT waveInPrepareHeader(HWAVEIN in, WAVEHDR* hdr, UINT size) {
    return PrepareBuffer(in, true, hdr, size);
}

MMRESULT waveInUnprepareHeader(HWAVEIN in, WAVEHDR* hdr, UINT size) {
    return UnprepareBuffer(in, true, hdr, size);
}

MMRESULT waveInAddBuffer(HWAVEIN in, WAVEHDR* hdr, UINT size) {
    return SubmitBuffer(in, true, hdr, size);
}

MMRESULT waveInStart(HWAVEIN in) {
    WaveStream* s = FindStream(in, true);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Start)) return r;
    // A device that has gone away is reported before `started` is touched, so a refused start
    // leaves the flag as it was.
    if (MMRESULT f = s->device->Failure()) return f;
    s->started = true;
    s->device->Start();
    return MMSYSERR_NOERROR;
}

// Stops capturing and gives the buffer back with the bytes recorded so far.
MMRESULT waveInStop(HWAVEIN in) {
    WaveStream* s = FindStream(in, true);
    if (!s) return MMSYSERR_INVALHANDLE;
    s->started = false;
    s->device->Pause();
    // Whether a buffer was held is ignored: stopping an idle stream succeeds too.
    s->device->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInGetPosition(HWAVEIN in, MMTIME* time, UINT size) {
    return ReadPosition(in, true, time, size);
}

MMRESULT waveInClose(HWAVEIN in) {
    return CloseStream(in, true);
}

MMRESULT waveInGetErrorText(MMRESULT error, char* text, UINT size) {
    return CopyErrorText(error, text, size);
}
