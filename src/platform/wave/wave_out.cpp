// SPDX-License-Identifier: MIT
// The waveOut calls: one output buffer at a time on the open stream.
#include "platform/wave/mmsystem.h"
#include "platform/wave/wave_streams.h"

// Implements the waveOut calls, mostly by handing the shared stream functions a capture flag of
// false, so that an input handle is refused as invalid. Pause, restart and reset look up the
// stream themselves and drive its device. A buffer is prepared, written and, once given back,
// unprepared; a close before that fails, so a caller who wants to end early resets first.
MMRESULT waveOutOpen(HWAVEOUT* out, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback,
                     DWORD instance, DWORD flags) {
    (void)instance;
    UINT handle = 0;
    MMRESULT r = OpenStream(&handle, false, deviceId, format, callback, flags);
    if (r == MMSYSERR_NOERROR && out) *out = HWAVEOUT(handle);
    return r;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT out, WAVEHDR* hdr, UINT size) {
    return PrepareBuffer(out, false, hdr, size);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT out, WAVEHDR* hdr, UINT size) {
    return UnprepareBuffer(out, false, hdr, size);
}

MMRESULT waveOutWrite(HWAVEOUT out, WAVEHDR* hdr, UINT size) {
    return SubmitBuffer(out, false, hdr, size);
}

MMRESULT waveOutPause(HWAVEOUT out) {
    WaveStream* s = FindStream(out, false);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (MMRESULT f = s->device->Failure()) return f;
    s->device->Pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT out) {
    WaveStream* s = FindStream(out, false);
    if (!s) return MMSYSERR_INVALHANDLE;
    // As in waveOutPause, the device's own error code is passed on and the device is left alone.
    if (MMRESULT f = s->device->Failure()) return f;
    s->device->Restart();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT out) {
    WaveStream* s = FindStream(out, false);
    if (!s) return MMSYSERR_INVALHANDLE;
    // Failure is not asked here, so a reset reports success even when the device has gone away or
    // holds no buffer.
    s->device->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT out, MMTIME* time, UINT size) {
    return ReadPosition(out, false, time, size);
}

MMRESULT waveOutClose(HWAVEOUT out) {
    return CloseStream(out, false);
}

MMRESULT waveOutGetErrorText(MMRESULT error, char* text, UINT size) {
    return CopyErrorText(error, text, size);
}
