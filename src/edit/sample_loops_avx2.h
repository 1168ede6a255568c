// SPDX-License-Identifier: MIT
// The two loops that plain SSE2 code leaves short of memory speed, written
// for processors with AVX2 and chosen at run time. Each returns how much it
// did; the portable loops finish the rest.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the processor runs AVX2 code (never on other architectures) and
// it has not been turned off.
bool HaveAvx2();
// Tests turn the AVX2 loops off to check the portable ones.
void AllowAvx2(bool allowed);

// Fades the first values of p, a multiple of 16, as FadeFrames does: value i
// belongs to frame i / channels, whose factor is first + dir * frame, and
// becomes trunc(d * factor * scale) on the amplitude d. Returns the number of
// values faded.
size_t FadeValuesAvx2(uint8_t* p, size_t values, unsigned channels, unsigned bits, double first, double dir,
                      double scale);

// Reverses the outer parts of p[0 .. n - 1] in blocks of 32 bytes and
// returns k: bytes [0, k) and [n - k, n) are done, the middle is left.
size_t ReverseBytesAvx2(uint8_t* p, size_t n);
