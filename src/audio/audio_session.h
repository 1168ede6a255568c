// SPDX-License-Identifier: MIT
// What playback and recording share: the position timer and the play cursor
// it moves, the wave format, the one buffer header and the error box.
#pragma once

#include <cstdint>

#include "platform/wave/mmsystem.h"

// The timer that moves the play cursor and the Position field.
constexpr UINT kPositionTimerId = 1;

// A new playback or recording: no cursor drawn yet, and the timer's ticks
// count from here (the timer itself is set once the device runs).
void ResetPlayCursor();
void StartPositionTimer();
void StopPositionTimer();

// Fills the wave format of the device to open with PCM of this layout.
void SetWaveFormat(uint16_t channels, uint32_t rate, uint16_t bits);

// The one buffer header: allocated and locked, or let go of. Allocation
// returns false when there is no memory for it.
bool AllocWaveHeader();
void FreeWaveHeader();

// The error box for a failed call of the output or the input, with the
// service's text for the code.
void ShowOutputError(MMRESULT r);
void ShowInputError(MMRESULT r);
