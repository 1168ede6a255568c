// Test seams of the waveform-audio service: a scripted device in place of
// SDL, whose capabilities, position and completion a test drives.
#pragma once

#include <string>

#include "audio/wave/mmsystem.h"

// Turns the scripted device on (tests and the driver) or off (SDL).
void SetScriptedDevice(bool on);
bool IsScriptedDevice();
// The `dwFormats` masks the scripted device reports; 0 means no device.
void SetScriptedCaps(DWORD outFormats, DWORD inFormats);
