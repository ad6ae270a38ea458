// Matrix products, a matrix applied to 16-bit and 32-bit vectors, and the
// transpose, against 64-bit integer maths with the GTE's truncation and
// saturation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/gpu_lib/geom_matrix.h"
#include "runtime/gte.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 mat_a = 0x800a1000, mat_b = 0x800a1040, mat_r = 0x800a1080;
constexpr u32 vec_in = 0x800a1100, vec_out = 0x800a1120;

using M = std::array<s16, 9>;

void put(u32 addr, const M& m) {
    for (u32 k = 0; k < 9; k++) ram_write16(addr + 2 * k, u16(m[k]));
}
M get(u32 addr) {
    M m;
    for (u32 k = 0; k < 9; k++) m[k] = s16(ram_read16(addr + 2 * k));
    return m;
}
// Bytes +18 to +31 of a record filled with a pattern.
void tail_fill(u32 addr) {
    for (u32 i = 18; i < 32; i++) ram_write8(addr + i, u8(0xa0 + i));
}

s16 saturate(s64 v) { return s16(std::clamp<s64>(v, -0x8000, 0x7fff)); }

// (A x B) >> 12 by element, the shift arithmetic, saturated to 16 bits.
M product(const M& a, const M& b) {
    M r;
    for (u32 i = 0; i < 3; i++)
        for (u32 j = 0; j < 3; j++) {
            s64 s = 0;
            for (u32 k = 0; k < 3; k++) s += s64(a[3 * i + k]) * b[3 * k + j];
            r[3 * i + j] = saturate(s >> 12);
        }
    return r;
}

M random_matrix(std::mt19937& rng, s32 lim) {
    std::uniform_int_distribution<s32> d(-lim, lim);
    M m;
    for (s16& e : m) e = s16(d(rng));
    return m;
}

void rotation_is(const CpuContext* ctx, const M& a) {
    for (u32 k = 0; k < 9; k++) EXPECT_EQ(gte_matrix_element(ctx, 0, k), a[k]) << k;
}

const M identity = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};

}  // namespace

TEST(GeomMatrixMul, ProductsAgainst64BitMathsWithAnyAliasing) {
    CpuContext* ctx = startup_reset();
    std::mt19937 rng(7141);
    for (int i = 0; i < 300; i++) {
        M a = random_matrix(rng, i % 2 ? 4096 : 30000);
        M b = random_matrix(rng, i % 3 ? 4096 : 30000);
        M expected = product(a, b);
        put(mat_a, a);
        put(mat_b, b);
        tail_fill(mat_r);
        ASSERT_EQ(run(ctx, geom_matrix_mul_addr, mat_a, mat_b, mat_r), mat_r);
        ASSERT_EQ(get(mat_r), expected) << i;
        rotation_is(ctx, a);
        // The pad halfword takes R22's sign bits; the translation stays.
        EXPECT_EQ(ram_read16(mat_r + 18), expected[8] < 0 ? 0xffff : 0);
        for (u32 k = 20; k < 32; k++) ASSERT_EQ(ram_read8(mat_r + k), u8(0xa0 + k));
        // R = B and R = A.
        run(ctx, geom_matrix_mul_addr, mat_a, mat_b, mat_b);
        ASSERT_EQ(get(mat_b), expected);
        put(mat_b, b);
        run(ctx, geom_matrix_mul_addr, mat_a, mat_b, mat_a);
        ASSERT_EQ(get(mat_a), expected);
        put(mat_a, a);
        ASSERT_EQ(run(ctx, geom_matrix_mul_self_addr, mat_a, mat_b), mat_a);
        ASSERT_EQ(get(mat_a), expected);
        rotation_is(ctx, a);
    }
}

TEST(GeomMatrixMul, IdentityAndSaturation) {
    CpuContext* ctx = startup_reset();
    const M b = {1, -2, 3, 32767, -32768, 4096, 0, 7, -7};
    put(mat_a, identity);
    put(mat_b, b);
    run(ctx, geom_matrix_mul_addr, mat_a, mat_b, mat_r);
    EXPECT_EQ(get(mat_r), b);
    const M big = {8192, 0, 0, 0, 8192, 0, 0, 0, -8192};
    put(mat_a, big);
    run(ctx, geom_matrix_mul_addr, mat_a, mat_b, mat_r);
    EXPECT_EQ(get(mat_r), (M{2, -4, 6, 32767, -32768, 8192, 0, -14, 14}));
}

TEST(GeomApplyMatrix, ShortVectorsSaturatedAndLongVectorsExact) {
    CpuContext* ctx = startup_reset();
    std::mt19937 rng(71410);
    for (int i = 0; i < 500; i++) {
        M a = random_matrix(rng, 8192);
        put(mat_a, a);
        std::uniform_int_distribution<s32> ds(-32768, 32767);
        s32 vs[3] = {ds(rng), ds(rng), ds(rng)};
        for (u32 k = 0; k < 3; k++) ram_write16(vec_in + 2 * k, u16(vs[k]));
        ram_write16(vec_in + 6, 0x7fff);  // the word at +4 carries it; the GTE keeps z
        ram_write16(vec_out + 6, 0x4444);
        ASSERT_EQ(run(ctx, geom_apply_matrix_short_addr, mat_a, vec_in, vec_out), vec_out);
        for (u32 r = 0; r < 3; r++) {
            s64 s = s64(a[3 * r]) * vs[0] + s64(a[3 * r + 1]) * vs[1] + s64(a[3 * r + 2]) * vs[2];
            ASSERT_EQ(s16(ram_read16(vec_out + 2 * r)), saturate(s >> 12)) << i << " " << r;
        }
        ASSERT_EQ(ram_read16(vec_out + 6), 0x4444);
        rotation_is(ctx, a);

        // Components below 2^28: the 15-bit pieces give (A x v) >> 12 exactly.
        std::uniform_int_distribution<s32> dl(-(1 << 28) + 1, (1 << 28) - 1);
        s32 vl[3] = {dl(rng) >> (rng() % 20), dl(rng) >> (rng() % 20), dl(rng)};
        for (u32 k = 0; k < 3; k++) ram_write32(vec_in + 4 * k, u32(vl[k]));
        ASSERT_EQ(run(ctx, geom_apply_matrix_long_addr, mat_a, vec_in, vec_out), vec_out);
        for (u32 r = 0; r < 3; r++) {
            s64 s = s64(a[3 * r]) * vl[0] + s64(a[3 * r + 1]) * vl[1] + s64(a[3 * r + 2]) * vl[2];
            ASSERT_EQ(s32(ram_read32(vec_out + 4 * r)), s32(s >> 12)) << i << " " << r;
        }
        rotation_is(ctx, a);
    }
    put(mat_a, identity);
    const s32 v[3] = {0x00012345, -0x00012345, 0};
    for (u32 k = 0; k < 3; k++) ram_write32(vec_in + 4 * k, u32(v[k]));
    run(ctx, geom_apply_matrix_long_addr, mat_a, vec_in, vec_out);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(s32(ram_read32(vec_out + 4 * k)), v[k]);
}

TEST(GeomMatrixTranspose, ToAnotherRecordAndInPlace) {
    CpuContext* ctx = startup_reset();
    const M m = {1, 2, 3, -4, -5, -6, 7, 8, 9};
    const M t = {1, -4, 7, 2, -5, 8, 3, -6, 9};
    put(mat_a, m);
    tail_fill(mat_a);
    tail_fill(mat_r);
    EXPECT_EQ(run(ctx, geom_matrix_transpose_addr, mat_a, mat_r), mat_r);
    EXPECT_EQ(get(mat_r), t);
    EXPECT_EQ(get(mat_a), m);
    EXPECT_EQ(run(ctx, geom_matrix_transpose_addr, mat_a, mat_a), mat_a);
    EXPECT_EQ(get(mat_a), t);
    for (u32 k = 18; k < 32; k++) {
        EXPECT_EQ(ram_read8(mat_a + k), u8(0xa0 + k));
        EXPECT_EQ(ram_read8(mat_r + k), u8(0xa0 + k));
    }
}
