// SPDX-License-Identifier: MIT
// What the sound devices support, and whether the current sample can play.
#pragma once

int ProbeDeviceCaps();
void UpdateCanPlay();
void RecheckCanPlay();
