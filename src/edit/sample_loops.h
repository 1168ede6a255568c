// SPDX-License-Identifier: MIT
// The inner loops of the edits, over raw PCM arrays (frames interleaved, of
// any channel count; 8-bit unsigned samples or signed little-endian samples
// of 2 or more bytes). Each gives exactly the result of the value-by-value
// formula it names on the values of LoadValue and StoreValue. The layouts
// people use most (one or two channels of 8- or 16-bit data) have loops
// written so that the compiler turns them into vector code: the editor works
// on samples of hundreds of megabytes in place. Every other layout takes a
// plain loop over whole samples and frames.
#pragma once

#include <cstddef>
#include <cstdint>

// True for the layouts that the vector loops were written for: one or two
// channels of 8-bit data or of data stored in 16-bit words.
bool IsCommonLayout(unsigned channels, unsigned bits);

// Exchanges frame i with frame frames - 1 - i, whole frames of frameBytes
// bytes.
void ReverseFrames(uint8_t* data, size_t frames, unsigned frameBytes);

// Sets every sample of the bytes to silence (128 for 8-bit data, stored zero
// for wider data).
void SilenceBytes(uint8_t* data, size_t bytes, unsigned bits);

// Frames from .. from + n - 1 of a fade over count frames; data points at
// frame `from`. Each sample with amplitude d (value minus silence) becomes
// silence + trunc(factor * d / count), factor = i + 1 for a fade in and
// count - i - 1 for a fade out; every channel of a frame has the frame's
// factor. from + n <= count.
void FadeFrames(uint8_t* data, uint32_t from, uint32_t n, uint32_t count, unsigned channels, unsigned bits,
                bool fadeIn);

// dst = (dst + src) / 2 on the unsigned value scale, rounding down, for
// `values` samples of `bits` bits.
void MixValues(uint8_t* dst, const uint8_t* src, size_t values, unsigned bits);

// Exchanges the two channels of each stereo frame of `bits`-bit samples.
void SwapStereo(uint8_t* data, size_t frames, unsigned bits);

// In place, walking so that nothing is overwritten before it is read. The
// block must already hold the larger of the two sizes.
// 8-bit values v become 16-bit values v << 8.
void WidenBits(uint8_t* data, size_t values);
// Samples of `bits` bits (16 or more) become 8-bit values: the top 8 bits
// of each value, v >> (ValueBits - 8).
void NarrowBits(uint8_t* data, size_t values, unsigned bits);
// Mono frames become stereo frames with the sample in both channels.
void MonoToStereo(uint8_t* data, size_t frames, unsigned bits);
// Frames of `channels` channels (2 or more) become mono frames: for stereo
// a / 2 + b / 2, each half rounded down; for more channels the sum of the
// values, taken in 64 bits, divided by the channel count, rounding down.
void MixDownToMono(uint8_t* data, size_t frames, unsigned channels, unsigned bits);
// Frame 2i becomes frame i, for i below newFrames; whole frames.
void DropOddFrames(uint8_t* data, size_t newFrames, unsigned frameBytes);
