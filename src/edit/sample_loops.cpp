// SPDX-License-Identifier: MIT
// The inner loops of the edits. Each loop reads and writes through pointers
// that the compiler may assume do not overlap, so that it becomes vector
// code; an in-place walk is cut into pieces whose source and destination are
// disjoint.
#include "edit/sample_loops.h"

#include <algorithm>
#include <cstring>

#include "edit/sample_loops_avx2.h"
#include "memory/sample_memory.h"

// Plain -O2 leaves byte and 16-bit loops scalar; these loops are what makes
// an edit of a large sample run at memory speed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace {

// Views of the sample bytes as 16- and 32-bit units; the block holds 8-bit
// and 16-bit data by turns, so these may alias anything.
using U16 = uint16_t __attribute__((may_alias));
using S16 = int16_t __attribute__((may_alias));
using U32 = uint32_t __attribute__((may_alias));

// A walk that doubles the data: element i moves from [i*w, i*w + w) to
// [2i*w, 2i*w + 2w). The piece [s, e) with 2s >= e reads below 2s*w and
// writes from 2s*w up, so pieces taken from the top down never overwrite
// what is still to be read. Element 0 reads and writes the same bytes and is
// done on its own, read first.
template <class Piece, class First>
void WalkDoubling(size_t n, Piece piece, First first) {
    while (n > 1) {
        size_t s = (n + 1) / 2;
        piece(s, n);
        n = s;
    }
    if (n == 1) first();
}

// A walk that halves the data: element i moves from [2i*w, 2i*w + 2w) to
// [i*w, i*w + w). The piece [s, e) with e <= 2s writes below e*w and reads
// from 2s*w up; pieces taken from the bottom up are disjoint.
template <class Piece, class First>
void WalkHalving(size_t n, Piece piece, First first) {
    if (n == 0) return;
    first();
    for (size_t s = 1; s < n;) {
        size_t e = std::min(n, 2 * s);
        piece(s, e);
        s = e;
    }
}

template <class T>
void ReverseArray(T* p, size_t n) {
    // The lower half and the upper half are disjoint.
    size_t half = n / 2;
    T* __restrict lo = p;
    T* __restrict hi = p + (n - half);
    for (size_t i = 0; i < half; ++i) {
        T a = lo[i];
        lo[i] = hi[half - 1 - i];
        hi[half - 1 - i] = a;
    }
}

// Fades up to 2^30 frames; the frame index fits a 32-bit signed integer so
// that it converts to double in vector registers. The factor of frame j is
// first + j fading in and first - j fading out.
//
// q = trunc(f * d / count) is computed as trunc(d * (f * scale)) with
// scale = (1 / count) * (1 + 2^-49). The four roundings leave the product
// within a relative 2^-51 of (1 + 2^-49) * f * d / count, so it lies
// strictly beyond the exact quotient (away from zero) by less than
// 2^15 * 2^-48.4 < 2^-32 <= 1 / count: when the quotient is a whole number
// truncation finds it, and otherwise it is at least 1 / count away from the
// next whole number, which the product cannot reach. The result is exact.
constexpr double kFadeBoost = 1.0 + 0x1p-49;

template <bool kIn>
double Factor(double first, int32_t j) {
    return first + double(kIn ? j : -j);
}

template <bool kIn>
void Fade8Mono(uint8_t* __restrict p, int32_t n, double first, double scale) {
    for (int32_t j = 0; j < n; ++j) {
        double m = Factor<kIn>(first, j) * scale;
        p[j] = uint8_t(128 + int32_t(double(int32_t(p[j]) - 128) * m));
    }
}

template <bool kIn>
void Fade8Stereo(uint8_t* __restrict p, int32_t n, double first, double scale) {
    for (int32_t j = 0; j < n; ++j) {
        double m = Factor<kIn>(first, j) * scale;
        p[2 * j] = uint8_t(128 + int32_t(double(int32_t(p[2 * j]) - 128) * m));
        p[2 * j + 1] = uint8_t(128 + int32_t(double(int32_t(p[2 * j + 1]) - 128) * m));
    }
}

// For 16-bit data the amplitude is the stored signed value itself, and the
// faded value is stored as the quotient.
template <bool kIn>
void Fade16Mono(S16* __restrict p, int32_t n, double first, double scale) {
    for (int32_t j = 0; j < n; ++j) {
        double m = Factor<kIn>(first, j) * scale;
        p[j] = int16_t(int32_t(double(p[j]) * m));
    }
}

template <bool kIn>
void Fade16Stereo(S16* __restrict p, int32_t n, double first, double scale) {
    for (int32_t j = 0; j < n; ++j) {
        double m = Factor<kIn>(first, j) * scale;
        p[2 * j] = int16_t(int32_t(double(p[2 * j]) * m));
        p[2 * j + 1] = int16_t(int32_t(double(p[2 * j + 1]) * m));
    }
}

template <bool kIn>
void FadeKernel(uint8_t* p, int32_t n, double first, double scale, unsigned channels, unsigned bits) {
    if (bits == 8) {
        if (channels == 1)
            Fade8Mono<kIn>(p, n, first, scale);
        else
            Fade8Stereo<kIn>(p, n, first, scale);
    } else {
        if (channels == 1)
            Fade16Mono<kIn>(reinterpret_cast<S16*>(p), n, first, scale);
        else
            Fade16Stereo<kIn>(reinterpret_cast<S16*>(p), n, first, scale);
    }
}

void FadePiece(bool fadeIn, uint8_t* p, int32_t n, double first, double scale, unsigned channels,
               unsigned bits) {
    if (fadeIn)
        FadeKernel<true>(p, n, first, scale, channels, bits);
    else
        FadeKernel<false>(p, n, first, scale, channels, bits);
}

// Bytes in reverse order, eight at a time from both ends.
void ReverseBytes(uint8_t* p, size_t n) {
    size_t k = 0;
    for (; 2 * k + 16 <= n; k += 8) {
        uint64_t a, b;
        memcpy(&a, p + k, 8);
        memcpy(&b, p + n - k - 8, 8);
        a = __builtin_bswap64(a);
        b = __builtin_bswap64(b);
        memcpy(p + k, &b, 8);
        memcpy(p + n - k - 8, &a, 8);
    }
    ReverseArray(p + k, n - 2 * k);
}

// Frames of any other size, exchanged byte by byte.
void ReverseWholeFrames(uint8_t* data, size_t frames, size_t frameBytes) {
    for (size_t i = 0, j = frames - 1; i < frames / 2; ++i, --j)
        std::swap_ranges(data + i * frameBytes, data + (i + 1) * frameBytes, data + j * frameBytes);
}

// The fade of the layouts without a vector loop, value by value with the
// product formed exactly: a factor below 2^32 times an amplitude below 2^31.
void FadeAnyLayout(uint8_t* data, uint32_t from, uint32_t n, uint32_t count, unsigned channels, unsigned bits,
                   bool fadeIn) {
    const unsigned width = SampleWidth(uint16_t(bits));
    const int64_t silence = SilenceValue(width);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = from + i;
        const int64_t factor = fadeIn ? int64_t(at) + 1 : int64_t(count) - at - 1;
        uint8_t* frame = data + size_t(i) * FrameSize(uint16_t(channels), uint16_t(bits));
        for (unsigned c = 0; c < channels; ++c) {
            uint8_t* p = frame + size_t(c) * width;
            const int64_t d = int64_t(LoadValue(p, width)) - silence;
            StoreValue(p, width, uint32_t(silence + factor * d / int64_t(count)));
        }
    }
}

}  // namespace

bool IsCommonLayout(unsigned channels, unsigned bits) {
    const unsigned width = SampleWidth(uint16_t(bits));
    return (channels == 1 || channels == 2) && (width == 1 || width == 2);
}

void ReverseFrames(uint8_t* data, size_t frames, unsigned frameBytes) {
    if (frames < 2) return;
    if (frameBytes == 1) {
        size_t k = HaveAvx2() ? ReverseBytesAvx2(data, frames) : 0;
        ReverseBytes(data + k, frames - 2 * k);
    } else if (frameBytes == 2) {
        ReverseArray(reinterpret_cast<U16*>(data), frames);
    } else if (frameBytes == 4) {
        ReverseArray(reinterpret_cast<U32*>(data), frames);
    } else {
        ReverseWholeFrames(data, frames, frameBytes);
    }
}

void SilenceBytes(uint8_t* data, size_t bytes, unsigned bits) {
    memset(data, bits == 8 ? 128 : 0, bytes);
}

void FadeFrames(uint8_t* data, uint32_t from, uint32_t n, uint32_t count, unsigned channels, unsigned bits,
                bool fadeIn) {
    if (!IsCommonLayout(channels, bits)) {
        FadeAnyLayout(data, from, n, count, channels, bits, fadeIn);
        return;
    }
    const double scale = (1.0 / double(count)) * kFadeBoost;
    const size_t frameBytes = FrameSize(uint16_t(channels), uint16_t(bits));
    constexpr uint32_t kPiece = 1u << 30;
    for (uint32_t done = 0; done < n;) {
        uint32_t len = std::min(n - done, kPiece);
        uint32_t at = from + done;
        uint8_t* p = data + size_t(done) * frameBytes;
        // Factor of the piece's first frame, and its change per frame.
        double first = fadeIn ? double(at) + 1.0 : double(count) - double(at) - 1.0;
        double dir = fadeIn ? 1.0 : -1.0;
        uint32_t framesDone = 0;
        if (HaveAvx2())
            framesDone = uint32_t(
                FadeValuesAvx2(p, size_t(len) * channels, channels, bits, first, dir, scale) / channels);
        FadePiece(fadeIn, p + size_t(framesDone) * frameBytes, int32_t(len - framesDone),
                  first + dir * double(framesDone), scale, channels, bits);
        done += len;
    }
}

void MixValues(uint8_t* dst, const uint8_t* src, size_t values, unsigned bits) {
    const unsigned width = SampleWidth(uint16_t(bits));
    if (width > 2) {
        for (size_t i = 0; i < values; ++i) {
            uint8_t* d = dst + i * width;
            uint64_t sum = uint64_t(LoadValue(d, width)) + LoadValue(src + i * width, width);
            StoreValue(d, width, uint32_t(sum / 2));
        }
    } else if (width == 1) {
        uint8_t* __restrict d = dst;
        const uint8_t* __restrict s = src;
        for (size_t i = 0; i < values; ++i) d[i] = uint8_t((unsigned(d[i]) + s[i]) >> 1);
    } else {
        // On the unsigned scale (stored XOR 0x8000) the halved sum equals
        // the halved signed sum, rounded down, with the sign bit flipped
        // back: the mean of the stored values, rounded toward minus infinity.
        // That is (a & b) + ((a ^ b) >> 1), which never leaves 16 bits, so
        // the loop works on sixteen values at a time rather than eight.
        S16* __restrict d = reinterpret_cast<S16*>(dst);
        const S16* __restrict s = reinterpret_cast<const S16*>(src);
        for (size_t i = 0; i < values; ++i) {
            const int16_t a = d[i], b = s[i];
            d[i] = int16_t((a & b) + (int16_t(a ^ b) >> 1));
        }
    }
}

void SwapStereo(uint8_t* data, size_t frames, unsigned bits) {
    const unsigned width = SampleWidth(uint16_t(bits));
    if (width > 2) {
        for (size_t i = 0; i < frames; ++i) {
            uint8_t* frame = data + 2 * i * width;
            std::swap_ranges(frame, frame + width, frame + width);
        }
    } else if (width == 1) {
        U16* __restrict p = reinterpret_cast<U16*>(data);
        for (size_t i = 0; i < frames; ++i) p[i] = uint16_t((p[i] >> 8) | (p[i] << 8));
    } else {
        U32* __restrict p = reinterpret_cast<U32*>(data);
        for (size_t i = 0; i < frames; ++i) p[i] = (p[i] >> 16) | (p[i] << 16);
    }
}

namespace {

void WidenPiece(const uint8_t* __restrict src, U16* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = uint16_t((src[i] ^ 0x80u) << 8);
}

void NarrowPiece(const U16* __restrict src, uint8_t* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = uint8_t((src[i] >> 8) ^ 0x80u);
}

void Duplicate8Piece(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = src[i];
        dst[2 * i + 1] = src[i];
    }
}

void Duplicate16Piece(const U16* __restrict src, U16* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = src[i];
        dst[2 * i + 1] = src[i];
    }
}

void Merge8Piece(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = uint8_t((src[2 * i] >> 1) + (src[2 * i + 1] >> 1));
}

// Halving on the unsigned scale: ((a ^ 0x8000) >> 1) + ((b ^ 0x8000) >> 1),
// stored back with the sign bit flipped.
void Merge16Piece(const U16* __restrict src, U16* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned a = (src[2 * i] ^ 0x8000u) >> 1;
        unsigned b = (src[2 * i + 1] ^ 0x8000u) >> 1;
        dst[i] = uint16_t((a + b) ^ 0x8000u);
    }
}

template <class T>
void DropPiece(const T* __restrict src, T* __restrict dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[2 * i];
}

}  // namespace

void WidenBits(uint8_t* data, size_t values) {
    U16* words = reinterpret_cast<U16*>(data);
    WalkDoubling(
        values, [&](size_t s, size_t e) { WidenPiece(data + s, words + s, e - s); },
        [&] {
            uint8_t v = data[0];
            words[0] = uint16_t((v ^ 0x80u) << 8);
        });
}

void NarrowBits(uint8_t* data, size_t values, unsigned bits) {
    const unsigned width = SampleWidth(uint16_t(bits));
    if (width > 2) {
        // Byte i is written after sample i, which starts at byte i * width,
        // has been read, and before any later sample is.
        const unsigned shift = ValueBits(width) - 8;
        for (size_t i = 0; i < values; ++i) data[i] = uint8_t(LoadValue(data + i * width, width) >> shift);
        return;
    }
    const U16* words = reinterpret_cast<const U16*>(data);
    WalkHalving(
        values, [&](size_t s, size_t e) { NarrowPiece(words + s, data + s, e - s); },
        [&] {
            uint16_t v = words[0];
            data[0] = uint8_t((v >> 8) ^ 0x80u);
        });
}

void MonoToStereo(uint8_t* data, size_t frames, unsigned bits) {
    const size_t width = SampleWidth(uint16_t(bits));
    if (width > 2) {
        // From the last frame down: sample n moves to 2n and 2n + 1, which
        // for n >= 1 lie above it; sample 0 fills slot 1 before slot 0.
        for (size_t n = frames; n-- > 0;) {
            memmove(data + (2 * n + 1) * width, data + n * width, width);
            memmove(data + 2 * n * width, data + n * width, width);
        }
    } else if (width == 1) {
        WalkDoubling(
            frames, [&](size_t s, size_t e) { Duplicate8Piece(data + s, data + 2 * s, e - s); },
            [&] { data[1] = data[0]; });
    } else {
        U16* words = reinterpret_cast<U16*>(data);
        WalkDoubling(
            frames, [&](size_t s, size_t e) { Duplicate16Piece(words + s, words + 2 * s, e - s); },
            [&] { words[1] = words[0]; });
    }
}

void MixDownToMono(uint8_t* data, size_t frames, unsigned channels, unsigned bits) {
    const unsigned width = SampleWidth(uint16_t(bits));
    if (!IsCommonLayout(channels, bits)) {
        // Frame i is read whole before its value is stored at i * width,
        // which lies at or below the frame's first byte.
        for (size_t i = 0; i < frames; ++i) {
            const uint8_t* frame = data + i * FrameSize(uint16_t(channels), uint16_t(bits));
            // Two values are halved before the sum, as the stereo loops do;
            // more are summed whole and divided once, so that equal values
            // keep their value.
            uint64_t sum = 0;
            for (unsigned c = 0; c < channels; ++c) {
                const uint64_t v = LoadValue(frame + size_t(c) * width, width);
                sum += channels == 2 ? v / 2 : v;
            }
            StoreValue(data + i * width, width, uint32_t(channels == 2 ? sum : sum / channels));
        }
    } else if (width == 1) {
        WalkHalving(
            frames, [&](size_t s, size_t e) { Merge8Piece(data + 2 * s, data + s, e - s); },
            [&] {
                uint8_t a = data[0], b = data[1];
                data[0] = uint8_t((a >> 1) + (b >> 1));
            });
    } else {
        U16* words = reinterpret_cast<U16*>(data);
        WalkHalving(
            frames, [&](size_t s, size_t e) { Merge16Piece(words + 2 * s, words + s, e - s); },
            [&] {
                unsigned a = (words[0] ^ 0x8000u) >> 1;
                unsigned b = (words[1] ^ 0x8000u) >> 1;
                words[0] = uint16_t((a + b) ^ 0x8000u);
            });
    }
}

void DropOddFrames(uint8_t* data, size_t newFrames, unsigned frameBytes) {
    // Frame 0 stays where it is.
    auto first = [] {};
    if (frameBytes != 1 && frameBytes != 2 && frameBytes != 4) {
        // Frame 2i lies wholly above frame i for i >= 1.
        for (size_t i = 1; i < newFrames; ++i)
            memcpy(data + i * frameBytes, data + 2 * i * frameBytes, frameBytes);
    } else if (frameBytes == 1) {
        WalkHalving(
            newFrames, [&](size_t s, size_t e) { DropPiece(data + 2 * s, data + s, e - s); }, first);
    } else if (frameBytes == 2) {
        U16* p = reinterpret_cast<U16*>(data);
        WalkHalving(
            newFrames, [&](size_t s, size_t e) { DropPiece(p + 2 * s, p + s, e - s); }, first);
    } else {
        U32* p = reinterpret_cast<U32*>(data);
        WalkHalving(
            newFrames, [&](size_t s, size_t e) { DropPiece(p + 2 * s, p + s, e - s); }, first);
    }
}
