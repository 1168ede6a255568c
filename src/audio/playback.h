// SPDX-License-Identifier: MIT
// Playback of the whole sample or the selected block, with the play cursor.
#pragma once

#include <cstdint>

void PlayAll();
void PlayBlock();
void TogglePause();
void StopAudio();
void StartPlayback(uint32_t start, uint32_t count);
uint32_t GetPlayFrame();
void OnPositionTimer(uint16_t timerId);
void OnPlaybackDone();
// Stops a running playback or recording and waits until the device has let
// go of the sample block; used when the editor closes.
void ShutdownAudio();
