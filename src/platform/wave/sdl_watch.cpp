// SPDX-License-Identifier: MIT
// Watches the SDL devices in use for the signs that one has gone away (its
// sound server stopped, or it was unplugged), from a thread of its own, so
// that a loss is noticed whatever the caller is doing. SDL shows a loss in
// one of three ways, by driver: a removal event in its queue, the device's
// status turning to stopped, or only that the callback is no longer called
// (each device judges the last itself, in Check). The thread calls SDL only
// while a device is watched: the audio subsystem cannot end then.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wave/wave_internal.h"
#include "platform/wave/wave_test.h"

namespace {
constexpr auto kInterval = std::chrono::milliseconds(100);

std::atomic<bool> lostSinceOpen{false};

// SDL's event times, in its 32-bit milliseconds.
Uint32 Ticks() {
    return Uint32(SDL_GetTicks64());
}

class Watch {
  public:
    ~Watch() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Add(SdlWatched* device, unsigned id, bool capture) {
        std::lock_guard<std::mutex> hold(lock_);
        watched_.push_back({device, id, capture, Ticks()});
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }

    void Remove(SdlWatched* device) {
        std::lock_guard<std::mutex> hold(lock_);
        watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                      [device](const Entry& e) { return e.device == device; }),
                       watched_.end());
    }

    bool Empty() {
        std::lock_guard<std::mutex> hold(lock_);
        return watched_.empty();
    }

    bool PushRemoval(bool capture) {
        std::lock_guard<std::mutex> hold(lock_);
        for (const Entry& e : watched_) {
            if (e.capture != capture) continue;
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_AUDIODEVICEREMOVED;
            event.adevice.which = e.id;
            event.adevice.iscapture = capture ? 1 : 0;
            return SDL_PushEvent(&event) == 1;
        }
        return false;
    }

  private:
    struct Entry {
        SdlWatched* device;
        unsigned id;
        bool capture;
        Uint32 since;  // SDL's time when the watch began
    };
    struct Removal {
        unsigned id;
        bool capture;
        Uint32 at;
    };

    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!stop_) {
            if (watched_.empty()) {
                wake_.wait(hold);
                continue;
            }
            wake_.wait_for(hold, kInterval);
            if (stop_ || watched_.empty()) continue;
            // Removals of devices that were never opened name device 0 and
            // only change SDL's list; added devices are not looked at.
            std::vector<Removal> removals;
            SDL_Event e;
            while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0)
                if (e.type == SDL_AUDIODEVICEREMOVED && e.adevice.which != 0)
                    removals.push_back({e.adevice.which, e.adevice.iscapture != 0, e.adevice.timestamp});
            for (const Entry& w : watched_) {
                // SDL gives a closed device's number to the next one it
                // opens: a removal from before the watch began is of another.
                bool removed = std::any_of(removals.begin(), removals.end(), [&w](const Removal& r) {
                    return r.id == w.id && r.capture == w.capture && int32_t(r.at - w.since) >= 0;
                });
                w.device->Check(removed);
            }
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Entry> watched_;
    bool stop_ = false;
    std::thread thread_;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}
}  // namespace

void WatchSdlDevice(SdlWatched* device, unsigned id, bool capture) {
    TheWatch().Add(device, id, capture);
}

void UnwatchSdlDevice(SdlWatched* device) {
    TheWatch().Remove(device);
}

bool SdlDevicesWatched() {
    return !TheWatch().Empty();
}

void NoteSdlDeviceLost() {
    lostSinceOpen = true;
}

void NoteSdlDeviceOpened() {
    lostSinceOpen = false;
}

bool SdlDeviceLostSinceOpen() {
    return lostSinceOpen;
}

bool SimulateSdlDeviceRemoved(bool capture) {
    return TheWatch().PushRemoval(capture);
}
