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

// The scripted device as a test or the driver drives it.
// One line: open or closed, direction, format, buffer bytes, loops, paused,
// position.
std::string ScriptedDeviceDescription();
// Moves the playback position on, or fills the next bytes of a recording
// (from the input given, else silence).
void ScriptedAdvance(uint32_t bytes);
void ScriptedInput(const std::string& data);
// Completes the buffer: the device posts its completion message.
void ScriptedDone();
