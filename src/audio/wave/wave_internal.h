// Internal interfaces between the files of the waveform-audio service.
#pragma once

// Initialises SDL's audio subsystem once; false when it cannot start.
bool EnsureSdlAudio();

#include "audio/wave/mmsystem.h"

// The service's error code for what SDL said about a failure.
MMRESULT TranslateSdlError(const char* what);
