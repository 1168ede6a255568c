// SPDX-License-Identifier: MIT
// AVX2 versions of the fade and of the byte reversal. Only these functions
// are compiled for AVX2; the rest of the editor runs on any x86-64.
#include "edit/sample_loops_avx2.h"

namespace {
// A test seam, not editor state: tests turn the AVX2 loops off.
[[maybe_unused]] bool avx2Allowed = true;
}  // namespace

void AllowAvx2(bool allowed) {
    avx2Allowed = allowed;
}

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

bool HaveAvx2() {
    // What the processor can do, asked once: not editor state.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && avx2Allowed;
}

namespace {

// Amplitudes of four values, as doubles.
__attribute__((target("avx2"))) inline __m256d Low4(__m256i v) {
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
}
__attribute__((target("avx2"))) inline __m256d High4(__m256i v) {
    return _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
}

}  // namespace

__attribute__((target("avx2"))) size_t FadeValuesAvx2(uint8_t* p, size_t values, unsigned channels,
                                                      unsigned bits, double first, double dir, double scale) {
    // Factors of four consecutive values.
    __m256d f = channels == 1 ? _mm256_set_pd(3 * dir, 2 * dir, dir, 0) : _mm256_set_pd(dir, dir, 0, 0);
    f = _mm256_add_pd(f, _mm256_set1_pd(first));
    // The four groups of a step of 16 values take their factors from f
    // independently, so that only one addition per step depends on the last.
    const double per4 = channels == 1 ? 4 * dir : 2 * dir;
    const __m256d step1 = _mm256_set1_pd(per4), step2 = _mm256_set1_pd(2 * per4);
    const __m256d step3 = _mm256_set1_pd(3 * per4), step4 = _mm256_set1_pd(4 * per4);
    const __m256d sc = _mm256_set1_pd(scale);
    size_t i = 0;
    for (; i + 16 <= values; i += 16) {
        __m256d m0 = _mm256_mul_pd(f, sc);
        __m256d m1 = _mm256_mul_pd(_mm256_add_pd(f, step1), sc);
        __m256d m2 = _mm256_mul_pd(_mm256_add_pd(f, step2), sc);
        __m256d m3 = _mm256_mul_pd(_mm256_add_pd(f, step3), sc);
        f = _mm256_add_pd(f, step4);
        __m256i lo, hi;
        if (bits == 8) {
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m256i center = _mm256_set1_epi32(128);
            lo = _mm256_sub_epi32(_mm256_cvtepu8_epi32(b), center);
            hi = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(b, 8)), center);
        } else {
            lo = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)));
            hi = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i + 16)));
        }
        __m128i q0 = _mm256_cvttpd_epi32(_mm256_mul_pd(Low4(lo), m0));
        __m128i q1 = _mm256_cvttpd_epi32(_mm256_mul_pd(High4(lo), m1));
        __m128i q2 = _mm256_cvttpd_epi32(_mm256_mul_pd(Low4(hi), m2));
        __m128i q3 = _mm256_cvttpd_epi32(_mm256_mul_pd(High4(hi), m3));
        // |q| <= |d|: the packs never saturate.
        __m128i w0 = _mm_packs_epi32(q0, q1);
        __m128i w1 = _mm_packs_epi32(q2, q3);
        if (bits == 8) {
            const __m128i center = _mm_set1_epi16(128);
            __m128i b = _mm_packus_epi16(_mm_add_epi16(w0, center), _mm_add_epi16(w1, center));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), b);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), w0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i + 16), w1);
        }
    }
    return i;
}

__attribute__((target("avx2"))) size_t ReverseBytesAvx2(uint8_t* p, size_t n) {
    const __m256i mirror = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13,
                                            12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    size_t k = 0;
    while (2 * k + 64 <= n) {
        __m256i* lo = reinterpret_cast<__m256i*>(p + k);
        __m256i* hi = reinterpret_cast<__m256i*>(p + n - k - 32);
        __m256i a = _mm256_loadu_si256(lo);
        __m256i b = _mm256_loadu_si256(hi);
        a = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(a, mirror), 0x4E);
        b = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(b, mirror), 0x4E);
        _mm256_storeu_si256(lo, b);
        _mm256_storeu_si256(hi, a);
        k += 32;
    }
    return k;
}

#else

bool HaveAvx2() {
    return false;
}
size_t FadeValuesAvx2(uint8_t*, size_t, unsigned, unsigned, double, double, double) {
    return 0;
}
size_t ReverseBytesAvx2(uint8_t*, size_t) {
    return 0;
}

#endif
