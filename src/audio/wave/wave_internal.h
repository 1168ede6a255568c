// Internal interfaces between the files of the waveform-audio service.
#pragma once

// Initialises SDL's audio subsystem once; false when it cannot start.
bool EnsureSdlAudio();
