// SPDX-License-Identifier: MIT
// The SDL device. SDL's audio thread calls Callback(), which only copies
// between the one buffer and SDL, counts bytes, notes the time and posts the
// completion; it never calls editor code. Everything the callback shares
// with the user-interface thread and the watch (sdl_watch.cpp) is guarded by
// SDL's device lock, which SDL holds while the callback runs. A device that
// goes away gives its buffer back as a reset would, an input with the bytes
// captured until then.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/wave/wave_device.h"
#include "platform/wave/wave_internal.h"
#include "platform/wave/wave_test.h"

namespace {
using Clock = std::chrono::steady_clock;

// The benchmark's record of output callbacks: a fixed array, so that the
// callback neither allocates nor locks.
constexpr int kMarks = 16384;
CallbackMark marks[kMarks];
std::atomic<int> markCount{0};
std::atomic<bool> tracing{false};
// The tests' stand-in for a driver that stops calling back.
std::atomic<bool> stalled{false};

// A device that runs but has not been called back for this long is taken to
// be gone: some drivers (PipeWire's, ALSA's through PipeWire) say nothing
// when their sound server stops. Many periods, so that a loaded machine is
// not mistaken for a lost device.
constexpr auto kSilentLimit = std::chrono::seconds(3);

void Mark(Clock::time_point now, uint64_t handed) {
    if (!tracing.load(std::memory_order_relaxed)) return;
    int i = markCount.load(std::memory_order_relaxed);
    if (i >= kMarks) return;
    marks[i] = {std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count(), handed};
    markCount.store(i + 1, std::memory_order_release);
}

}  // namespace

// The one place where SDL's failures meet the service's codes, keyed on the
// call that failed (SDL has no error codes, and its messages are for people).
// The format is checked before SDL is asked, so a device that will not open
// is either missing (SDL lists none) or taken by someone else.
// A device that went away before is most likely still away (its sound
// server has not come back yet), whatever SDL still lists.
MMRESULT TranslateSdlFailure(SdlCall call, int devicesListed, bool deviceLost) {
    switch (call) {
        case SdlCall::InitAudio: return MMSYSERR_NODRIVER;
        case SdlCall::OpenDevice:
            if (deviceLost) return WAVERR_DEVICELOST;
            return devicesListed > 0 ? MMSYSERR_ALLOCATED : MMSYSERR_BADDEVICEID;
    }
    return MMSYSERR_ERROR;
}

namespace {

// SDL's period in frames: a power of two near 20 ms (1024 frames at 44100
// Hz). Short, so that a start waits little and a close (which waits up to
// three periods) stays quick; long enough for desktop sound servers.
Uint16 PeriodFrames(DWORD rate) {
    DWORD frames = 128;
    while (frames < rate / 50 && frames < 4096) frames *= 2;
    return Uint16(frames);
}

class SdlDevice : public WaveDevice, public SdlWatched {
  public:
    SdlDevice(const WaveOpenRequest& request) : capture_(request.capture), notify_(request.notify) {
        byteRate_ = request.format.wf.nAvgBytesPerSec;
        silence_ = request.format.wBitsPerSample == 8 ? 0x80 : 0x00;
    }
    // Once paused, SDL no longer calls the callback (the pause waits for one
    // that runs), so this object may go at once while the device is kept for
    // the next playback or closed in the background.
    // A device that went away is closed, never kept.
    ~SdlDevice() override {
        if (slot_) {
            UnwatchSdlDevice(this);
            SDL_LockAudioDevice(dev_);
            hdr_ = nullptr;
            slot_->owner = nullptr;
            bool lost = lost_;
            SDL_UnlockAudioDevice(dev_);
            SDL_PauseAudioDevice(dev_, 1);
            ReleaseSdlDevice(slot_, !capture_ && !lost);
        }
    }

    MMRESULT Open(const PCMWAVEFORMAT& format) {
        if (!EnsureSdlAudio()) return TranslateSdlFailure(SdlCall::InitAudio, 0);
        SdlSlot settings;
        settings.capture = capture_;
        settings.freq = int(format.wf.nSamplesPerSec);
        settings.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        settings.channels = format.wf.nChannels;
        settings.samples = PeriodFrames(format.wf.nSamplesPerSec);
        settings.silence = silence_;
        settings.traced = !capture_ && tracing.load();
        SdlSlot* displaced = nullptr;
        SdlSlot* slot = TakeKeptSdlDevice(settings, &displaced);
        if (!slot) {
            slot = new SdlSlot(settings);
            SDL_AudioSpec want;
            SDL_zero(want);
            want.freq = settings.freq;
            want.format = SDL_AudioFormat(settings.format);
            want.channels = Uint8(settings.channels);
            want.samples = Uint16(settings.samples);
            // The benchmark's trace wraps the callback; the product's is plain.
            want.callback = settings.traced ? &SdlDevice::TracedCallback : &SdlDevice::Callback;
            want.userdata = slot;
            SDL_AudioSpec have;
            // No changes allowed: SDL converts to whatever the hardware takes,
            // so the callback always sees the editor's own format.
            slot->id = SDL_OpenAudioDevice(nullptr, capture_ ? 1 : 0, &want, &have, 0);
            if (!slot->id && displaced) {
                // Drivers with one output device (dummy, disk) open it once
                // at a time: the displaced one goes first, then a new try.
                ReleaseSdlDevice(displaced, false);
                displaced = nullptr;
                TakeKeptSdlDevice(settings);
                slot->id = SDL_OpenAudioDevice(nullptr, capture_ ? 1 : 0, &want, &have, 0);
            }
            if (displaced) ReleaseSdlDevice(displaced, false);
            if (!slot->id) {
                MMRESULT error = TranslateSdlFailure(
                    SdlCall::OpenDevice, SDL_GetNumAudioDevices(capture_ ? 1 : 0), SdlDeviceLostSinceOpen());
                delete slot;
                return error;
            }
        }
        slot_ = slot;
        dev_ = slot->id;
        SDL_LockAudioDevice(dev_);
        slot_->owner = this;
        SDL_UnlockAudioDevice(dev_);
        NoteSdlDeviceOpened();
        WatchSdlDevice(this, dev_, capture_);
        return MMSYSERR_NOERROR;
    }

    void Submit(WAVEHDR* hdr, DWORD loops) override {
        SDL_LockAudioDevice(dev_);
        hdr_ = hdr;
        data_ = reinterpret_cast<uint8_t*>(hdr->lpData);
        length_ = hdr->dwBufferLength;
        total_ = uint64_t(length_) * loops;
        handed_ = 0;
        base_ = 0;
        recorded_ = 0;
        clockRunning_ = false;
        lastSeen_ = Clock::now();
        SDL_UnlockAudioDevice(dev_);
        if (!capture_ && !paused_) SDL_PauseAudioDevice(dev_, 0);
    }

    void Start() override {
        SDL_LockAudioDevice(dev_);
        capturing_ = true;
        lastSeen_ = Clock::now();
        SDL_UnlockAudioDevice(dev_);
        SDL_PauseAudioDevice(dev_, 0);
    }

    void Pause() override {
        SDL_PauseAudioDevice(dev_, 1);  // waits for a running callback
        SDL_LockAudioDevice(dev_);
        if (capture_) {
            capturing_ = false;
        } else {
            base_ = EstimateLocked(Clock::now());
            clockRunning_ = false;
        }
        paused_ = true;
        SDL_UnlockAudioDevice(dev_);
    }

    void Restart() override {
        SDL_LockAudioDevice(dev_);
        bool wasPaused = paused_;
        paused_ = false;
        lastSeen_ = Clock::now();
        if (!capture_ && hdr_ && wasPaused) {
            lastCallback_ = Clock::now();
            clockRunning_ = handed_ > base_;
        }
        bool run = capture_ ? capturing_ : hdr_ != nullptr;
        SDL_UnlockAudioDevice(dev_);
        if (run) SDL_PauseAudioDevice(dev_, 0);
    }

    bool Reset() override {
        if (!capture_) SDL_PauseAudioDevice(dev_, 1);
        SDL_LockAudioDevice(dev_);
        bool held = hdr_ != nullptr;
        if (held) {
            if (!capture_) {
                base_ = EstimateLocked(Clock::now());
                handed_ = base_;
                clockRunning_ = false;
            }
            CompleteLocked();
        }
        SDL_UnlockAudioDevice(dev_);
        return held;
    }

    WAVEHDR* Held() override {
        SDL_LockAudioDevice(dev_);
        WAVEHDR* h = hdr_;
        SDL_UnlockAudioDevice(dev_);
        return h;
    }

    uint64_t Position() override {
        SDL_LockAudioDevice(dev_);
        uint64_t p = capture_ ? recorded_ : EstimateLocked(Clock::now());
        SDL_UnlockAudioDevice(dev_);
        return p;
    }

    MMRESULT Failure() override {
        SDL_LockAudioDevice(dev_);
        bool lost = lost_;
        SDL_UnlockAudioDevice(dev_);
        return lost ? WAVERR_DEVICELOST : MMSYSERR_NOERROR;
    }

    // On the watch's thread: a removal event, a status that SDL has turned
    // to stopped, or a running device that is no longer called back.
    void Check(bool removed) override {
        SDL_LockAudioDevice(dev_);
        bool running = hdr_ && (capture_ ? capturing_ : !paused_);
        bool silent = running && Clock::now() - lastSeen_ > kSilentLimit;
        if (removed || silent || SDL_GetAudioDeviceStatus(dev_) == SDL_AUDIO_STOPPED) LoseLocked();
        SDL_UnlockAudioDevice(dev_);
    }

  private:
    // Bytes handed to SDL before the latest callback, plus the time since
    // it at the byte rate, never past what was handed over.
    uint64_t EstimateLocked(Clock::time_point now) const {
        if (!clockRunning_) return base_;
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - lastCallback_).count();
        if (us < 0) us = 0;
        uint64_t est = base_ + uint64_t(us) * byteRate_ / 1000000u;
        return std::min(est, handed_);
    }

    void CompleteLocked() {
        WAVEHDR* hdr = hdr_;
        hdr_ = nullptr;
        data_ = nullptr;
        CompleteBuffer(hdr, capture_, recorded_, notify_);
    }

    // The device has gone away: its buffer comes back with what was played
    // or recorded until now, and it takes no other.
    void LoseLocked() {
        if (lost_) return;
        lost_ = true;
        NoteSdlDeviceLost();
        if (!hdr_) return;
        if (!capture_) {
            base_ = EstimateLocked(Clock::now());
            clockRunning_ = false;
        }
        CompleteLocked();
    }

    static void Callback(void* userdata, Uint8* stream, int len) {
        auto* slot = static_cast<SdlSlot*>(userdata);
        auto* self = static_cast<SdlDevice*>(slot->owner);
        if (!self || stalled.load(std::memory_order_relaxed)) {
            if (!slot->capture) std::memset(stream, slot->silence, size_t(len));
            return;
        }
        self->lastSeen_ = Clock::now();
        // Drivers that notice a loss go on calling back, with silence: what
        // comes after the device stopped was never played or recorded.
        if (!self->lost_ && SDL_GetAudioDeviceStatus(self->dev_) == SDL_AUDIO_STOPPED) self->LoseLocked();
        if (self->capture_)
            self->Capture(stream, len);
        else
            self->Play(stream, len);
    }

    // Marks each callback that hands data over, with the time the callback
    // noted and the bytes handed over in all.
    static void TracedCallback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlDevice*>(static_cast<SdlSlot*>(userdata)->owner);
        const Clock::time_point before = self ? self->lastCallback_ : Clock::time_point();
        Callback(userdata, stream, len);
        if (self && self->lastCallback_ != before) Mark(self->lastCallback_, self->handed_);
    }

    void Play(Uint8* stream, int len) {
        if (!hdr_) {
            std::memset(stream, silence_, size_t(len));
            return;
        }
        Clock::time_point now = Clock::now();
        if (handed_ == total_) {
            // Everything was handed over one period ago and has now played.
            std::memset(stream, silence_, size_t(len));
            base_ = handed_;
            clockRunning_ = false;
            CompleteLocked();
            return;
        }
        base_ = handed_;
        lastCallback_ = now;
        clockRunning_ = true;
        size_t done = 0;
        while (done < size_t(len) && handed_ < total_) {
            DWORD offset = DWORD(handed_ % length_);
            size_t n = std::min<size_t>(size_t(len) - done, length_ - offset);
            n = size_t(std::min<uint64_t>(n, total_ - handed_));
            std::memcpy(stream + done, data_ + offset, n);
            done += n;
            handed_ += n;
        }
        if (done < size_t(len)) std::memset(stream + done, silence_, size_t(len) - done);
    }

    void Capture(Uint8* stream, int len) {
        if (!hdr_ || !capturing_) return;
        size_t n = std::min<size_t>(size_t(len), length_ - recorded_);
        std::memcpy(data_ + recorded_, stream, n);
        recorded_ += DWORD(n);
        if (recorded_ == length_) CompleteLocked();
    }

    const bool capture_;
    const WaveNotify notify_;
    DWORD byteRate_ = 1;
    uint8_t silence_ = 0;
    SdlSlot* slot_ = nullptr;
    SDL_AudioDeviceID dev_ = 0;
    // Shared with the callback, under SDL's device lock.
    WAVEHDR* hdr_ = nullptr;
    uint8_t* data_ = nullptr;
    DWORD length_ = 0;
    uint64_t total_ = 0;
    uint64_t handed_ = 0;
    uint64_t base_ = 0;
    Clock::time_point lastCallback_;
    bool clockRunning_ = false;
    bool paused_ = false;
    bool capturing_ = false;
    DWORD recorded_ = 0;
    Clock::time_point lastSeen_;  // the latest callback, or the start
    bool lost_ = false;
};
}  // namespace

void StallSdlCallbacks(bool on) {
    stalled = on;
}

void TraceOutputCallbacks(bool on) {
    tracing = false;
    markCount = 0;
    tracing = on;
}

std::vector<CallbackMark> TakeOutputCallbackTrace() {
    int n = markCount.load(std::memory_order_acquire);
    std::vector<CallbackMark> v(marks, marks + n);
    return v;
}

// After a device went away, an open that fails starts SDL's audio afresh
// and tries again, once no device is in use: some drivers keep one
// connection to the sound server for all their devices, and one that could
// not start while the server was away must be asked again once it is back.
std::unique_ptr<WaveDevice> OpenSdlDevice(const WaveOpenRequest& request, MMRESULT* error) {
    auto device = std::make_unique<SdlDevice>(request);
    *error = device->Open(request.format);
    if (*error != MMSYSERR_NOERROR && SdlDeviceLostSinceOpen() && !SdlDevicesWatched()) {
        RestartSdlAudio();
        *error = device->Open(request.format);
        if (*error == MMSYSERR_NODRIVER) *error = WAVERR_DEVICELOST;
    }
    if (*error != MMSYSERR_NOERROR) return nullptr;
    return device;
}
