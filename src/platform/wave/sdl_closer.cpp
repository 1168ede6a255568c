// SPDX-License-Identifier: MIT
// Closing SDL devices off the caller's thread, and keeping the last output
// open for a while for the next playback. One thread closes the devices
// handed to it in turn, and the kept output once it has been idle for
// kKeepOutput; the callers' threads never wait for SDL_CloseAudioDevice,
// except an open while a close is under way, and the audio subsystem's end.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/wave/wave_internal.h"

namespace {
using Clock = std::chrono::steady_clock;
// Long enough for a playback started again at once (the rate bar, Play
// during playback, the next Play after a completion); short enough that a
// sound server soon sees the stream of silence end.
constexpr auto kKeepOutput = std::chrono::seconds(2);

bool SameSettings(const SdlSlot& a, const SdlSlot& b) {
    return a.capture == b.capture && a.freq == b.freq && a.format == b.format && a.channels == b.channels &&
           a.samples == b.samples && a.traced == b.traced;
}

class Closer {
  public:
    ~Closer() {
        CloseAll();
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Release(SdlSlot* slot, bool keep) {
        std::lock_guard<std::mutex> hold(lock_);
        if (keep) {
            if (kept_) queue_.push_back(kept_);
            kept_ = slot;
            keptUntil_ = Clock::now() + kKeepOutput;
        } else {
            queue_.push_back(slot);
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }

    SdlSlot* Take(const SdlSlot& want, SdlSlot** displaced) {
        std::unique_lock<std::mutex> hold(lock_);
        // A kept output whose sound server went away meanwhile is closed.
        if (kept_ && SDL_GetAudioDeviceStatus(kept_->id) == SDL_AUDIO_STOPPED) {
            queue_.push_back(kept_);
            kept_ = nullptr;
            wake_.notify_all();
        }
        if (kept_ && SameSettings(*kept_, want)) {
            SdlSlot* slot = kept_;
            kept_ = nullptr;
            return slot;
        }
        // A kept output of another format gives way to the new one: handed
        // to the caller, who lets it go once the open is done (an idle
        // device does not race an open), or closed first.
        if (kept_ && !want.capture) {
            if (displaced) {
                *displaced = kept_;
            } else {
                queue_.push_back(kept_);
                wake_.notify_all();
            }
            kept_ = nullptr;
        }
        idle_.wait(hold, [this] { return queue_.empty() && !busy_; });
        return nullptr;
    }

    void CloseAll() {
        std::unique_lock<std::mutex> hold(lock_);
        if (kept_) queue_.push_back(kept_);
        kept_ = nullptr;
        wake_.notify_all();
        idle_.wait(hold, [this] { return queue_.empty() && !busy_; });
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!stop_) {
            if (queue_.empty() && kept_ && Clock::now() >= keptUntil_) {
                queue_.push_back(kept_);
                kept_ = nullptr;
            }
            if (queue_.empty()) {
                if (kept_)
                    wake_.wait_until(hold, keptUntil_);
                else
                    wake_.wait(hold);
                continue;
            }
            SdlSlot* slot = queue_.front();
            queue_.pop_front();
            busy_ = true;
            hold.unlock();
            SDL_CloseAudioDevice(slot->id);
            delete slot;
            hold.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<SdlSlot*> queue_;
    SdlSlot* kept_ = nullptr;
    Clock::time_point keptUntil_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Closer& TheCloser() {
    static Closer closer;
    return closer;
}
}  // namespace

void ReleaseSdlDevice(SdlSlot* slot, bool keep) {
    TheCloser().Release(slot, keep);
}

SdlSlot* TakeKeptSdlDevice(const SdlSlot& want, SdlSlot** displaced) {
    return TheCloser().Take(want, displaced);
}

void CloseAllSdlDevices() {
    TheCloser().CloseAll();
}
