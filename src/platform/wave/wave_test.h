// SPDX-License-Identifier: MIT
// Test seams of the waveform-audio service: a scripted device in place of
// SDL, whose capabilities, position and completion a test drives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave/mmsystem.h"

// Turns the scripted device on (tests and the driver) or off (SDL).
void SetScriptedDevice(bool on);
bool IsScriptedDevice();
// The `dwFormats` masks the scripted device reports; 0 means no device.
void SetScriptedCaps(DWORD outFormats, DWORD inFormats);

// What the scripted device is doing. There is one output and one input
// stream; each keeps its last state after it is closed.
struct ScriptedDeviceState {
    bool open = false;
    bool capture = false;  // the direction: false output, true input
    PCMWAVEFORMAT format = {};
    DWORD bufferBytes = 0;  // length of the buffer it holds, 0 when none
    DWORD loops = 0;        // times the held buffer is played
    bool started = false;   // input: capturing (waveInStart .. waveInStop)
    bool paused = false;    // output: halted by waveOutPause
    uint64_t position = 0;  // bytes played (through loops) or recorded
    int opens = 0;          // times this direction was opened
    int completions = 0;    // buffers given back
};
enum class ScriptedStream { Current, Output, Input };
// Current is the input while it is open, else the output.
ScriptedDeviceState ScriptedState(ScriptedStream which = ScriptedStream::Current);
// The state as one line, for the driver's `print device`.
std::string FormatScriptedState(ScriptedStream which = ScriptedStream::Current);
// The same line for the current stream.
std::string ScriptedDeviceDescription();
// Moves the current stream on by `bytes`: an output plays them (not while
// paused, never past its last loop), a started input records the next bytes
// of ScriptedInput, then silence (never past its buffer).
void ScriptedAdvance(uint64_t bytes);
// Bytes a recording takes before it falls back to silence.
void ScriptedInput(const std::vector<uint8_t>& data);
void ScriptedInput(const std::string& data);
// Gives the current stream's buffer back: the completion is posted, as when
// an output has played to its end or an input has filled its buffer. (A
// reset, waveOutReset or waveInStop, gives it back by itself.)
void ScriptedDone();
// What the output has played so far, read through the buffer's address
// (the first 16 MiB of it).
std::vector<uint8_t> ScriptedPlayed();
// Forgets the scripted streams' history (states, played bytes, input).
void ResetScriptedDevice();

// Makes the next call of one kind fail with `code` (on either device kind):
// Open = waveOutOpen / waveInOpen, Prepare = the two prepares, Write =
// waveOutWrite / waveInAddBuffer, Start = waveInStart.
enum class WaveCall { Open = 0, Prepare = 1, Write = 2, Start = 3, Caps = 4 };
void FailNextWaveCall(WaveCall call, MMRESULT code);
// Number of waveOut and waveIn handles open now.
int OpenWaveHandleCount();
// For the benchmark: each time SDL's output callback hands data over, the
// time (steady clock, in nanoseconds) and the bytes handed over in all.
struct CallbackMark {
    int64_t nanos;
    uint64_t handed;
};
void TraceOutputCallbacks(bool on);
std::vector<CallbackMark> TakeOutputCallbackTrace();
// SDL's own event for a device that went away, put in its queue for the
// SDL device open in that direction, as a driver does when it loses the
// device; false when none is open.
bool SimulateSdlDeviceRemoved(bool capture);
// While on, SDL's callbacks do nothing, as when a driver stops calling back
// without a word (PipeWire's, when its server stops).
void StallSdlCallbacks(bool on);
// Quits SDL's audio, so that its next use starts it again with the current
// environment (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE, SDL_DISKAUDIOFILEIN).
// Only while no SDL device is open.
void RestartSdlAudio();
// The driver SDL's audio runs on (starting it first), "none" when it cannot.
std::string SdlAudioDriverName();
