// Internal interfaces between the files of the waveform-audio service.
#pragma once

// Initialises SDL's audio subsystem once; false when it cannot start.
bool EnsureSdlAudio();
// Counts the restarts of SDL's audio subsystem, so that what was learnt of
// its devices is asked again after one.
unsigned SdlAudioSession();

#include "platform/wave/mmsystem.h"

// The SDL calls whose failure the service reports, and its code for each
// (for opening, given how many devices SDL lists in that direction).
enum class SdlCall { InitAudio, OpenDevice };
MMRESULT TranslateSdlFailure(SdlCall call, int devicesListed);
