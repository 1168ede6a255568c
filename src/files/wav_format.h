// SPDX-License-Identifier: MIT
// The canonical 44-byte WAV header, tested and built in `headerBuffer`.
#pragma once

int ParseWavHeader();
void BuildWavHeader();
