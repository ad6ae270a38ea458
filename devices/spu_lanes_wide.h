// Eight 32-bit lanes worked on at once, for the mixer on CPUs with AVX2: the
// eight-lane forms of the operations of spu_lanes.h. Include it only where
// the code is compiled for AVX2 (a `#pragma GCC target("avx2")` region), and
// call that code only after checking that the CPU has AVX2.
#pragma once
#include <immintrin.h>

#include "devices/spu_lanes.h"

using v8i = s32 __attribute__((vector_size(32)));
using v8f = float __attribute__((vector_size(32)));

inline int lanes_bits(v8i mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(__m256i(mask))); }

inline v8i lanes_mul16z(v8i a, v8i b_low) { return v8i(_mm256_madd_epi16(__m256i(a), __m256i(b_low))); }

inline v8i lanes_clamp16(v8i x) {
    __m256i high = _mm256_min_epi32(__m256i(x), _mm256_set1_epi32(32767));
    return v8i(_mm256_max_epi32(high, _mm256_set1_epi32(-32768)));
}

// Four s16 at each lane's place, side by side: lanes 0, 1 | 4, 5 in `a`, 2, 3 | 6, 7 in `b`.
struct Rows8 {
    __m256i a, b;
};
Rows8 lanes_rows_type(v8i);

[[gnu::always_inline]] inline void lanes_rows(const s16* base, const s32* at, Rows8& r) {
    auto row = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[j])); };
    r.a = _mm256_set_m128i(_mm_unpacklo_epi64(row(4), row(5)), _mm_unpacklo_epi64(row(0), row(1)));
    r.b = _mm256_set_m128i(_mm_unpacklo_epi64(row(6), row(7)), _mm_unpacklo_epi64(row(2), row(3)));
}

[[gnu::always_inline]] inline v8i lanes_dot(const Rows8& r, s16 c0, s16 c1, s16 c2, s16 c3) {
    const __m256i c = _mm256_setr_epi16(c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3);
    return v8i(_mm256_hadd_epi32(_mm256_madd_epi16(r.a, c), _mm256_madd_epi16(r.b, c)));
}

// (x x y) >> 15 in each 16-bit lane, from the product's halves.
[[gnu::always_inline]] inline __m256i lanes_weigh16(__m256i x, __m256i y) {
    return _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epi16(x, y), 1),
                           _mm256_srli_epi16(_mm256_mullo_epi16(x, y), 15));
}

[[gnu::always_inline]] inline v8i lanes_weigh(const Rows8& s, const Rows8& w) {
    const __m256i ones = _mm256_set1_epi16(1);
    return v8i(_mm256_hadd_epi32(_mm256_madd_epi16(lanes_weigh16(s.a, w.a), ones),
                                 _mm256_madd_epi16(lanes_weigh16(s.b, w.b), ones)));
}

// The eight products of one lane's taps.
[[gnu::always_inline]] inline __m256 lanes_products8(const float* h, const float* row) {
    return _mm256_mul_ps(_mm256_loadu_ps(h), _mm256_loadu_ps(row));
}

[[gnu::always_inline]] inline void lanes_taps8(const float* h_base, const s32* h_at, const float* row_base,
                                               const s32* row_at, v8f& acc) {
    const __m256 p[8] = {lanes_products8(h_base + h_at[0], row_base + row_at[0]),
                         lanes_products8(h_base + h_at[1], row_base + row_at[1]),
                         lanes_products8(h_base + h_at[2], row_base + row_at[2]),
                         lanes_products8(h_base + h_at[3], row_base + row_at[3]),
                         lanes_products8(h_base + h_at[4], row_base + row_at[4]),
                         lanes_products8(h_base + h_at[5], row_base + row_at[5]),
                         lanes_products8(h_base + h_at[6], row_base + row_at[6]),
                         lanes_products8(h_base + h_at[7], row_base + row_at[7])};
    // Turned so that c[k] holds tap k of every lane.
    __m256 t0 = _mm256_unpacklo_ps(p[0], p[1]), t1 = _mm256_unpackhi_ps(p[0], p[1]);
    __m256 t2 = _mm256_unpacklo_ps(p[2], p[3]), t3 = _mm256_unpackhi_ps(p[2], p[3]);
    __m256 t4 = _mm256_unpacklo_ps(p[4], p[5]), t5 = _mm256_unpackhi_ps(p[4], p[5]);
    __m256 t6 = _mm256_unpacklo_ps(p[6], p[7]), t7 = _mm256_unpackhi_ps(p[6], p[7]);
    __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    acc = v8f(_mm256_permute2f128_ps(u0, u4, 0x20)) + v8f(_mm256_permute2f128_ps(u1, u5, 0x20));
    acc += v8f(_mm256_permute2f128_ps(u2, u6, 0x20));
    acc += v8f(_mm256_permute2f128_ps(u3, u7, 0x20));
    acc += v8f(_mm256_permute2f128_ps(u0, u4, 0x31));
    acc += v8f(_mm256_permute2f128_ps(u1, u5, 0x31));
    acc += v8f(_mm256_permute2f128_ps(u2, u6, 0x31));
    acc += v8f(_mm256_permute2f128_ps(u3, u7, 0x31));
}

inline v8i lanes_shift_in(v8i x, s32 first) {
    __m256i moved = _mm256_permutevar8x32_epi32(__m256i(x), _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
    return v8i(_mm256_blend_epi32(moved, _mm256_set1_epi32(first), 1));
}

inline v4i lanes_fold(v8i x) {
    return v4i(_mm_add_epi32(_mm256_castsi256_si128(__m256i(x)), _mm256_extracti128_si256(__m256i(x), 1)));
}
