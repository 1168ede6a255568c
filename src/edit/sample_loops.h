// The inner loops of the edits, over raw PCM arrays (8-bit unsigned or
// 16-bit signed little-endian samples, frames interleaved). Each gives
// exactly the result of the value-by-value formula it names, written so that
// the compiler turns it into vector code: the editor works on samples of
// hundreds of megabytes in place.
#pragma once

#include <cstddef>
#include <cstdint>

// Exchanges frame i with frame frames - 1 - i; frameBytes is 1, 2 or 4.
void ReverseFrames(uint8_t* data, size_t frames, unsigned frameBytes);

// Sets every sample of the bytes to silence (128 for 8-bit data, stored zero
// for 16-bit data).
void SilenceBytes(uint8_t* data, size_t bytes, unsigned bits);

// Frames from .. from + n - 1 of a fade over count frames; data points at
// frame `from`. Each sample with amplitude d (value minus silence) becomes
// silence + trunc(factor * d / count), factor = i + 1 for a fade in and
// count - i - 1 for a fade out. from + n <= count.
void FadeFrames(uint8_t* data, uint32_t from, uint32_t n, uint32_t count, unsigned channels, unsigned bits,
                bool fadeIn);

// dst = (dst + src) / 2 on the unsigned value scale, rounding down, for
// `values` samples of the same layout.
void MixValues(uint8_t* dst, const uint8_t* src, size_t values, unsigned bits);

// Exchanges the two channels of each stereo frame.
void SwapStereo(uint8_t* data, size_t frames, unsigned bits);

// In place, walking so that nothing is overwritten before it is read. The
// block must already hold the larger of the two sizes.
// 8-bit values v become 16-bit values v << 8.
void WidenBits(uint8_t* data, size_t values);
// 16-bit values v become 8-bit values v >> 8.
void NarrowBits(uint8_t* data, size_t values);
// Mono frames become stereo frames with the value in both channels.
void MonoToStereo(uint8_t* data, size_t frames, unsigned bits);
// Stereo frames (a, b) become mono frames a / 2 + b / 2.
void StereoToMono(uint8_t* data, size_t frames, unsigned bits);
// Frame 2i becomes frame i, for i below newFrames.
void DropOddFrames(uint8_t* data, size_t newFrames, unsigned frameBytes);
