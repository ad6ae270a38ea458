// Four 32-bit lanes worked on at once, one voice in each, for the mixer: GCC
// vector arithmetic, with SSE2 forms of the few operations whose generic
// forms compilers make slow. Every operation gives the same lanes either way.
#pragma once
#include <cstring>

#include "runtime/types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using v4i = s32 __attribute__((vector_size(16)));
using v4f = float __attribute__((vector_size(16)));

inline v4i lanes_load4(const s32* p) {
    v4i v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline v4i lanes_load4(const u32* p) { return lanes_load4(reinterpret_cast<const s32*>(p)); }

// Bit j set when lane j of a mask (lanes -1 or 0) is set.
inline int lanes_bits(v4i mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(mask)));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// Exact products of lanes within -32768..32767 and lanes whose lower half is
// taken as a signed 16-bit factor and whose upper half is 0.
inline v4i lanes_mul16z(v4i a, v4i b_low) {
#if defined(__SSE2__)
    // With b's upper halves 0 the pairwise sum is the lower halves' product.
    return v4i(_mm_madd_epi16(__m128i(a), __m128i(b_low)));
#else
    return a * ((b_low << 16) >> 16);
#endif
}

// Each lane clamped to -32768..32767.
inline v4i lanes_clamp16(v4i x) {
#if defined(__SSE2__)
    __m128i packed = _mm_packs_epi32(__m128i(x), __m128i(x));
    return v4i(_mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16));
#else
    const v4i low = {-32768, -32768, -32768, -32768}, high = {32767, 32767, 32767, 32767};
    x = x < low ? low : x;
    return x > high ? high : x;
#endif
}

// Four s16 at each lane's place, side by side: lanes 0 and 1 in `a`, 2 and 3 in `b`.
struct Rows4 {
#if defined(__SSE2__)
    __m128i a, b;
#else
    s16 r[4][4];
#endif
};
Rows4 lanes_rows_type(v4i);

[[gnu::always_inline]] inline void lanes_rows(const s16* base, const s32* at, Rows4& r) {
#if defined(__SSE2__)
    auto row = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[j])); };
    r.a = _mm_unpacklo_epi64(row(0), row(1));
    r.b = _mm_unpacklo_epi64(row(2), row(3));
#else
    for (int j = 0; j < 4; j++) std::memcpy(r.r[j], base + at[j], sizeof r.r[j]);
#endif
}

#if defined(__SSE2__)
// Lane j = the sum of the two pairs of lane j's place: pairs 0, 1 in a, 2, 3 in b.
[[gnu::always_inline]] inline v4i lanes_pair_sums(__m128i a, __m128i b) {
    __m128 even = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
    __m128 odd = _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1));
    return v4i(_mm_add_epi32(_mm_castps_si128(even), _mm_castps_si128(odd)));
}
#endif

// Each lane's four samples weighed by c0..c3 and summed, exactly.
[[gnu::always_inline]] inline v4i lanes_dot(const Rows4& r, s16 c0, s16 c1, s16 c2, s16 c3) {
#if defined(__SSE2__)
    const __m128i c = _mm_setr_epi16(c0, c1, c2, c3, c0, c1, c2, c3);
    return lanes_pair_sums(_mm_madd_epi16(r.a, c), _mm_madd_epi16(r.b, c));
#else
    v4i out;
    for (int j = 0; j < 4; j++) out[j] = r.r[j][0] * c0 + r.r[j][1] * c1 + r.r[j][2] * c2 + r.r[j][3] * c3;
    return out;
#endif
}

// Each lane's sum over k of (s[k] x w[k]) >> 15, each product shifted on its own.
[[gnu::always_inline]] inline v4i lanes_weigh(const Rows4& s, const Rows4& w) {
#if defined(__SSE2__)
    // (s x w) >> 15 from the product's halves: the upper half doubled, and bit 15 of the lower half.
    auto weigh = [](__m128i x, __m128i y) {
        return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epi16(x, y), 1), _mm_srli_epi16(_mm_mullo_epi16(x, y), 15));
    };
    const __m128i ones = _mm_set1_epi16(1);
    return lanes_pair_sums(_mm_madd_epi16(weigh(s.a, w.a), ones), _mm_madd_epi16(weigh(s.b, w.b), ones));
#else
    v4i out;
    for (int j = 0; j < 4; j++) {
        out[j] = 0;
        for (int k = 0; k < 4; k++) out[j] += (s.r[j][k] * w.r[j][k]) >> 15;
    }
    return out;
#endif
}

// Rows of four floats turned into columns: afterwards r[k] lane j is what row j's lane k was.
[[gnu::always_inline]] inline void lanes_transpose(v4f (&r)[4]) {
#if defined(__SSE2__)
    __m128 t0 = _mm_unpacklo_ps(__m128(r[0]), __m128(r[1]));
    __m128 t1 = _mm_unpacklo_ps(__m128(r[2]), __m128(r[3]));
    __m128 t2 = _mm_unpackhi_ps(__m128(r[0]), __m128(r[1]));
    __m128 t3 = _mm_unpackhi_ps(__m128(r[2]), __m128(r[3]));
    r[0] = v4f(_mm_movelh_ps(t0, t1));
    r[1] = v4f(_mm_movehl_ps(t1, t0));
    r[2] = v4f(_mm_movelh_ps(t2, t3));
    r[3] = v4f(_mm_movehl_ps(t3, t2));
#else
    v4f t[4] = {r[0], r[1], r[2], r[3]};
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 4; j++) r[k][j] = t[j][k];
#endif
}

// Eight taps per lane: the sum of h[k] x row[k] over k = 0..7 in lane j, with
// h at h_base + h_at[j] and row at row_base + row_at[j], each product rounded
// to float and added in tap order.
[[gnu::always_inline]] inline void lanes_taps8(const float* h_base, const s32* h_at, const float* row_base,
                                               const s32* row_at, v4f& acc) {
    auto products = [&](int j, int half) {
        v4f h, row;
        std::memcpy(&h, h_base + h_at[j] + 4 * half, sizeof h);
        std::memcpy(&row, row_base + row_at[j] + 4 * half, sizeof row);
        return h * row;
    };
    v4f lo[4] = {products(0, 0), products(1, 0), products(2, 0), products(3, 0)};
    v4f hi[4] = {products(0, 1), products(1, 1), products(2, 1), products(3, 1)};
    lanes_transpose(lo);
    lanes_transpose(hi);
    acc = lo[0] + lo[1];
    acc += lo[2];
    acc += lo[3];
    acc += hi[0];
    acc += hi[1];
    acc += hi[2];
    acc += hi[3];
}

// Lanes moved up by one, lane 0 taking `first`.
inline v4i lanes_shift_in(v4i x, s32 first) {
#if defined(__SSE2__)
    return v4i(_mm_or_si128(_mm_slli_si128(__m128i(x), 4), _mm_cvtsi32_si128(first)));
#else
    return v4i{first, x[0], x[1], x[2]};
#endif
}

// Four lanes as they are; wider vectors fold theirs onto four.
inline v4i lanes_fold(v4i x) { return x; }
