// SPDX-License-Identifier: MIT
// Handles, headers and positions: what waveOut and waveIn have in common.
#include "platform/wave/wave_streams.h"

#include <atomic>
#include <map>

namespace {
// Keeps the open streams of both directions in one map keyed by handle, and checks handle,
// arguments and state before a device is called. A stream owns its device, which reports back
// through CompleteBuffer, possibly on another thread. The header flags follow a buffer through
// this: prepared, in the queue, then done.
std::map<UINT, WaveStream> streams;
UINT lastHandle = 0;
// Indexed by WaveCall; MMSYSERR_NOERROR means that no failure is waiting for that call.
MMRESULT injected[5] = {};

bool FormatValid(const PCMWAVEFORMAT& f) {
    const WAVEFORMAT& w = f.wf;
    if (w.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (w.nChannels != 1 && w.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    // For 16-bit stereo this is 2 * (16 / 8) = 4 bytes per block.
    if (w.nBlockAlign != w.nChannels * (f.wBitsPerSample / 8)) return false;
    // SDL resamples any rate; the editor uses 5000 to 44100 Hz and files may
    // bring others. Far beyond that a format is not a sound format.
    if (w.nSamplesPerSec < 1000 || w.nSamplesPerSec > 384000) return false;
    // At 44100 Hz and 4 bytes per block this must be 176400. An accepted format therefore has a
    // nonzero block size and byte rate, and ReadPosition divides by both.
    return w.nAvgBytesPerSec == w.nSamplesPerSec * w.nBlockAlign;
}

// Counts upwards and, after wrapping round, skips 0 and the handles still open.
UINT NewHandle() {
    do {
        lastHandle = UINT(lastHandle + 1);
    } while (lastHandle == 0 || streams.count(lastHandle));
    return lastHandle;
}
}  // namespace

void FailNextWaveCall(WaveCall call, MMRESULT code) {
    injected[int(call)] = code;
}

// Reading a code clears it, so an injected failure hits one call and the next goes through.
MMRESULT TakeInjectedFailure(WaveCall call) {
    MMRESULT r = injected[int(call)];
    injected[int(call)] = MMSYSERR_NOERROR;
    return r;
}

int OpenWaveHandleCount() {
    return int(streams.size());
}

// A handle of the other direction counts as not found. The pointer holds until that stream is
// closed, since a std::map does not move its elements when others come and go.
WaveStream* FindStream(UINT handle, bool capture) {
    auto it = streams.find(handle);
    if (it == streams.end() || it->second.capture != capture) return nullptr;
    return &it->second;
}

MMRESULT OpenStream(UINT* handle, bool capture, UINT deviceId, const PCMWAVEFORMAT* format, DWORD callback,
                    DWORD flags) {
    if (!handle || !format) return MMSYSERR_INVALPARAM;
    if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (!FormatValid(*format)) return WAVERR_BADFORMAT;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Open)) return r;
    WaveOpenRequest request;
    request.capture = capture;
    request.format = *format;
    // Without CALLBACK_WINDOW the window stays 0 and CompleteBuffer posts nothing.
    if (flags & CALLBACK_WINDOW) request.notify.window = HWND(callback);
    request.notify.message = capture ? MM_WIM_DATA : MM_WOM_DONE;
    // Chosen before the device is opened because the device's notices carry it. If the open fails,
    // the number is used up but no stream is entered.
    UINT h = NewHandle();
    request.notify.handle = WPARAM(h);
    MMRESULT error = MMSYSERR_NOERROR;
    std::unique_ptr<WaveDevice> device =
        IsScriptedDevice() ? OpenScriptedDevice(request, &error) : OpenSdlDevice(request, &error);
    if (!device) return error ? error : MMSYSERR_ERROR;
    WaveStream& s = streams[h];
    s.capture = capture;
    s.format = *format;
    s.device = std::move(device);
    *handle = h;
    return MMSYSERR_NOERROR;
}

MMRESULT CloseStream(UINT handle, bool capture) {
    WaveStream* s = FindStream(handle, capture);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (s->device->Held()) return WAVERR_STILLPLAYING;
    streams.erase(handle);  // the device closes with its object
    return MMSYSERR_NOERROR;
}

MMRESULT PrepareBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size) {
    WaveStream* s = FindStream(handle, capture);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!hdr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Prepare)) return r;
    if (!hdr->lpData || hdr->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
    // While the device holds the header, its thread may write the flags, so they are changed only
    // after this check.
    if (s->device->Held() == hdr) return WAVERR_STILLPLAYING;
    hdr->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT UnprepareBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size) {
    WaveStream* s = FindStream(handle, capture);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!hdr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (s->device->Held() == hdr) return WAVERR_STILLPLAYING;
    hdr->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT SubmitBuffer(UINT handle, bool capture, WAVEHDR* hdr, UINT size) {
    WaveStream* s = FindStream(handle, capture);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!hdr || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (MMRESULT r = TakeInjectedFailure(WaveCall::Write)) return r;
    if (!(hdr->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (MMRESULT f = s->device->Failure()) return f;
    // One buffer at a time: the editor never queues a second one.
    if (s->device->Held()) return WAVERR_STILLPLAYING;
    if (!hdr->lpData || hdr->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
    DWORD loops = 1;
    // With a single buffer, the loop must both begin and end in it. A dwLoops of 3 plays it three
    // times; 0 or 1 plays it once.
    if (!capture && (hdr->dwFlags & WHDR_BEGINLOOP) && (hdr->dwFlags & WHDR_ENDLOOP) && hdr->dwLoops > 1)
        loops = hdr->dwLoops;
    // The flags must be set before Submit: the device may complete the buffer from its own thread,
    // and a later write here could wipe out WHDR_DONE.
    hdr->dwFlags = (hdr->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (capture) hdr->dwBytesRecorded = 0;
    s->lastLength = hdr->dwBufferLength;
    s->device->Submit(hdr, loops);
    return MMSYSERR_NOERROR;
}

MMRESULT ReadPosition(UINT handle, bool capture, MMTIME* time, UINT size) {
    WaveStream* s = FindStream(handle, capture);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    uint64_t bytes = s->device->Position();
    if (bytes > 0xFFFFFFFFu) {
        // A long loop counts past 32 bits. Fold it by a whole number of
        // buffers, so that position modulo the buffer stays right.
        uint64_t len = s->lastLength ? s->lastLength : 1;
        // With a 1000-byte buffer the modulus is 1000 * 4294967 = 4294967000, so position
        // 4294967300 becomes 300, the same offset within the buffer.
        bytes %= len * (0xFFFFFFFFu / len);
    }
    const WAVEFORMAT& f = s->format.wf;
    switch (time->wType) {
        case TIME_SAMPLES: time->u.sample = DWORD(bytes / f.nBlockAlign); break;
        // The product is formed in 64 bits and so does not overflow. At 176400 bytes per second,
        // 88200 bytes give 500 ms.
        case TIME_MS: time->u.ms = DWORD(bytes * 1000 / f.nAvgBytesPerSec); break;
        default:
            // Any other time type is answered in bytes, and wType is rewritten to say so; callers
            // must look at it before reading the union.
            time->wType = TIME_BYTES;
            time->u.cb = DWORD(bytes);
            break;
    }
    return MMSYSERR_NOERROR;
}

namespace {
// Atomic because a device may complete a buffer on its own thread while the procedure is being
// replaced.
std::atomic<WAVEPOSTPROC> postProc{nullptr};
}  // namespace

void waveSetPostProc(WAVEPOSTPROC post) {
    postProc.store(post);
}

// The header is finished before the notice is posted, so whoever receives it finds WHDR_DONE and
// the byte count in place. Without a window or a post procedure, the flags alone show the
// completion.
void CompleteBuffer(WAVEHDR* hdr, bool capture, DWORD bytesRecorded, const WaveNotify& notify) {
    if (capture) hdr->dwBytesRecorded = bytesRecorded;
    hdr->dwFlags = (hdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    WAVEPOSTPROC post = postProc.load();
    if (notify.window && post) post(notify.window, notify.message, notify.handle, 0);
}
