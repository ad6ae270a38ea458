// Matrices and ShortMatrix transforms by their definitions, for checking the
// GTE routines: 64-bit sums shifted right arithmetically by 12 and saturated
// to 16 bits as the GTE's IR registers are, and the records laid out in RAM
// and read back from RAM and from the GTE's matrix registers.
#pragma once
#include <algorithm>
#include <array>
#include <ostream>
#include <random>

#include "runtime/gte.h"
#include "runtime/memory.h"

namespace gte_model {

// A 3 x 3 of signed halfwords, row by row (element (r, c) at 3r + c).
using M3 = std::array<s16, 9>;
// A ShortMatrix: the 3 x 3 and a translation of three halfwords at +18.
struct SM {
    M3 r;
    std::array<s16, 3> t;
    bool operator==(const SM&) const = default;
};
inline void PrintTo(const SM& m, std::ostream* os) {
    for (s16 e : m.r) *os << e << " ";
    *os << "| " << m.t[0] << " " << m.t[1] << " " << m.t[2];
}

inline constexpr M3 identity = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};

inline s16 sat(s64 v) { return s16(std::clamp<s64>(v, -0x8000, 0x7fff)); }

// (A x B) >> 12 by element, saturated.
inline M3 product(const M3& a, const M3& b) {
    M3 r;
    for (u32 i = 0; i < 3; i++)
        for (u32 j = 0; j < 3; j++) {
            s64 s = 0;
            for (u32 k = 0; k < 3; k++) s += s64(a[3 * i + k]) * b[3 * k + j];
            r[3 * i + j] = sat(s >> 12);
        }
    return r;
}

// The sums (t << 12 + A v) >> 12, before saturation.
inline std::array<s64, 3> transform(const M3& a, const std::array<s64, 3>& v, const std::array<s64, 3>& t = {}) {
    std::array<s64, 3> r;
    for (u32 i = 0; i < 3; i++) r[i] = ((t[i] << 12) + a[3 * i] * v[0] + a[3 * i + 1] * v[1] + a[3 * i + 2] * v[2]) >> 12;
    return r;
}

inline M3 transpose(const M3& a) {
    M3 r;
    for (u32 i = 0; i < 3; i++)
        for (u32 j = 0; j < 3; j++) r[3 * j + i] = a[3 * i + j];
    return r;
}

// M1 x M2: rotation R1 R2, translation R1 t2 + t1, all saturated.
inline SM compose(const SM& m1, const SM& m2) {
    SM r{product(m1.r, m2.r), {}};
    auto t = transform(m1.r, {m2.t[0], m2.t[1], m2.t[2]}, {m1.t[0], m1.t[1], m1.t[2]});
    for (u32 i = 0; i < 3; i++) r.t[i] = sat(t[i]);
    return r;
}

// M1 x M2's inverse for a rigid M2: rotation R1 R2^T saturated, translation
// t1 - (R t2 >> 12 saturated), the difference wrapped to 16 bits.
inline SM relative(const SM& m1, const SM& m2) {
    SM r{product(m1.r, transpose(m2.r)), {}};
    auto t = transform(r.r, {m2.t[0], m2.t[1], m2.t[2]});
    for (u32 i = 0; i < 3; i++) r.t[i] = s16(u16(m1.t[i] - sat(t[i])));
    return r;
}

// Ry x Rx x Rz as the game's routine forms it from the sine-table halves of
// the three angles: every element but m23 a saturated product truncated by
// the shift, p = sx sz and q = sx cz included; m23 = -sx exactly.
inline M3 angles_rotation(s64 sx, s64 cx, s64 sy, s64 cy, s64 sz, s64 cz) {
    const s64 p = sat((sx * sz) >> 12), q = sat((sx * cz) >> 12);
    return M3{sat((sy * p + cy * cz) >> 12), sat((sy * q - cy * sz) >> 12), sat((sy * cx) >> 12),
              sat((cx * sz) >> 12),          sat((cx * cz) >> 12),          s16(-sx),
              sat((cy * p - sy * cz) >> 12), sat((cy * q + sy * sz) >> 12), sat((cy * cx) >> 12)};
}

inline void m3_put(u32 addr, const M3& m) {
    for (u32 k = 0; k < 9; k++) ram_write16(addr + 2 * k, u16(m[k]));
}
inline M3 m3_at(u32 addr) {
    M3 m;
    for (u32 k = 0; k < 9; k++) m[k] = s16(ram_read16(addr + 2 * k));
    return m;
}
inline void sm_put(u32 addr, const SM& m) {
    m3_put(addr, m.r);
    for (u32 i = 0; i < 3; i++) ram_write16(addr + 18 + 2 * i, u16(m.t[i]));
}
inline SM sm_at(u32 addr) {
    SM m{m3_at(addr), {}};
    for (u32 i = 0; i < 3; i++) m.t[i] = s16(ram_read16(addr + 18 + 2 * i));
    return m;
}

// The GTE matrix whose five control words start at `base` (0 RT, 8 L, 16 LCM).
inline M3 gte_m3(const CpuContext* ctx, u32 base) {
    M3 m;
    for (u32 k = 0; k < 9; k++) m[k] = gte_matrix_element(ctx, base, k);
    return m;
}
inline void gte_m3_set(CpuContext* ctx, u32 base, const M3& m) {
    for (u32 i = 0; i < 5; i++)
        ctx->gte_ctrl[base + i] = u16(m[2 * i]) | (i < 4 ? u32(u16(m[2 * i + 1])) << 16 : 0);
}

inline M3 random_m3(std::mt19937& rng, s32 limit) {
    std::uniform_int_distribution<s32> d(-limit, limit);
    M3 m;
    for (s16& e : m) e = s16(d(rng));
    return m;
}
inline SM random_sm(std::mt19937& rng, s32 limit, s32 t_limit) {
    std::uniform_int_distribution<s32> d(-t_limit, t_limit);
    return SM{random_m3(rng, limit), {s16(d(rng)), s16(d(rng)), s16(d(rng))}};
}

// IR1-IR3 and MAC1-MAC3 as signed values.
inline std::array<s32, 3> ir(const CpuContext* ctx) {
    return {s16(ctx->gte_data[gte_ir1]), s16(ctx->gte_data[gte_ir2]), s16(ctx->gte_data[gte_ir3])};
}
inline std::array<s32, 3> mac(const CpuContext* ctx) {
    return {s32(ctx->gte_data[gte_mac1]), s32(ctx->gte_data[gte_mac2]), s32(ctx->gte_data[gte_mac3])};
}
inline void ir_set(CpuContext* ctx, s32 x, s32 y, s32 z) {
    ctx->gte_data[gte_ir1] = u32(x);
    ctx->gte_data[gte_ir2] = u32(y);
    ctx->gte_data[gte_ir3] = u32(z);
}

}  // namespace gte_model
