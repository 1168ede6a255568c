// SPDX-License-Identifier: MIT
// Playback of the whole sample or the selected block, with the play cursor.
#pragma once

#include <cstdint>

#include "platform/wave/mmsystem.h"

void PlayAll();
void PlayBlock();
void TogglePause();
void StopAudio();
void StartPlayback(uint32_t start, uint32_t count);
uint32_t GetPlayFrame();
void OnPositionTimer(uint16_t timerId);
// The completion notice of output `device`: only that of the output open
// now ends the playback.
void OnPlaybackDone(HWAVEOUT device);
// Ends a playback and its completion at once, and forgets any replay asked
// for; nothing without one.
void EndPlayback();
// Stops a running playback or recording and waits until the device has let
// go of the sample block; used when the editor closes.
void ShutdownAudio();
