// Internal interfaces between the files of the waveform-audio service.
#pragma once

// Initialises SDL's audio subsystem once; false when it cannot start.
bool EnsureSdlAudio();
// Counts the restarts of SDL's audio subsystem, so that what was learnt of
// its devices is asked again after one.
unsigned SdlAudioSession();

#include "platform/wave/mmsystem.h"

// The service's error code for what SDL said about a failure.
MMRESULT TranslateSdlError(const char* what);

// Closes a paused SDL device (an SDL_AudioDeviceID) on a thread of its own.
void CloseSdlDeviceLater(unsigned device);
// Waits until the devices handed to CloseSdlDeviceLater are closed; called
// before every open and before the audio subsystem ends.
void WaitForSdlCloses();
