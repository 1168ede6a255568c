// SPDX-License-Identifier: MIT
// Internal interfaces between the files of the waveform-audio service.
#pragma once

// Waits until the device query of waveStartDeviceQuery is done (at once on
// the query's own thread, and when none was started). Every entry into SDL
// from the callers' threads comes after it, so that SDL's start and its
// device list are never used from two threads at once.
void WaitForDeviceQuery();
// Initialises SDL's audio subsystem once; false when it cannot start.
bool EnsureSdlAudio();
// Counts the restarts of SDL's audio subsystem, so that what was learnt of
// its devices is asked again after one.
unsigned SdlAudioSession();
// Keeps the sound libraries' own diagnostics off standard error, unless
// KELVARI_SOUND_DEBUG asks for them; called before SDL starts its drivers.
void QuietSoundLibraries();

#include "platform/wave/mmsystem.h"

// The SDL calls whose failure the service reports, and its code for each
// (for opening, given how many devices SDL lists in that direction and
// whether a device went away since the last open that succeeded).
enum class SdlCall { InitAudio, OpenDevice };
MMRESULT TranslateSdlFailure(SdlCall call, int devicesListed, bool deviceLost = false);

// A device in use, as the watch (sdl_watch.cpp) sees it. Check is called
// on the watch's thread about ten times a second, `removed` when SDL's
// queue held a removal event for the device; it finds out whether the
// device has gone away and, if so, gives its buffer back.
class SdlWatched {
  public:
    virtual ~SdlWatched() = default;
    virtual void Check(bool removed) = 0;
};
// `id` is the SDL_AudioDeviceID. Once UnwatchSdlDevice returns, Check is
// neither running nor called again.
void WatchSdlDevice(SdlWatched* device, unsigned id, bool capture);
void UnwatchSdlDevice(SdlWatched* device);
// Whether any device is watched, i.e. in use.
bool SdlDevicesWatched();
// A loss is remembered until an open succeeds: the opens that fail meanwhile
// say that the device went away rather than that it is busy.
void NoteSdlDeviceLost();
void NoteSdlDeviceOpened();
bool SdlDeviceLostSinceOpen();

// An open SDL device as the service keeps it: its id, the settings it was
// opened with, and the device object its callback serves (null while nobody
// uses it; it then plays silence). `owner` changes only under SDL's device
// lock. Created with the device and deleted once the device is closed.
struct SdlSlot {
    unsigned id = 0;  // SDL_AudioDeviceID
    bool capture = false;
    int freq = 0;
    unsigned format = 0;  // SDL_AudioFormat
    unsigned channels = 0;
    unsigned samples = 0;
    unsigned char silence = 0;
    bool traced = false;  // the benchmark's trace wraps the callback
    void* owner = nullptr;
};

// Hands over a paused device that nobody uses any more. An output is kept
// open a short while (`keep`), so that the next playback of the same format
// starts at once; anything else is closed on a thread of its own, since
// SDL_CloseAudioDevice waits for the sound server (some 50 ms).
void ReleaseSdlDevice(SdlSlot* slot, bool keep);
// Called before every open, with the settings wanted: returns a kept output
// opened with exactly those settings (still paused, with no owner) or null.
// On null, no device is being closed any more: SDL's table of open devices
// is not safe against an open and a close at once. A kept output of other
// settings is closed first or, given `displaced`, put there for the caller
// to release once its open is done, so that the open need not wait for it.
SdlSlot* TakeKeptSdlDevice(const SdlSlot& want, SdlSlot** displaced = nullptr);
// Closes every kept device and waits until all closes are done; called
// before the audio subsystem ends.
void CloseAllSdlDevices();
