// The table square root, lengths, unit vectors and distances: the entries of
// the root table each input reads, accuracy against double maths, the wrap of
// the 16-bit coprocessor registers, the estimate's orderings and charges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/math/distances.h"
#include "game/math/isqrt_table.h"
#include "game/math/vec3_lengths.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 vec_a = 0x800a1000, vec_b = 0x800a1020, vec_c = 0x800a1040, vec_r = 0x800a1060;

// The root of x from the table, as the square root's rule reads it: within
// 1/2048 of the root (the index keeps 12 bits) plus the table's rounding.
double root_tolerance(double root) { return root / 2048 + 1.5; }

}  // namespace

TEST(IsqrtTable, EntryReadAndShiftForEachRange) {
    CpuContext* ctx = math_machine();
    // Entries that show which one was read and how far it was shifted.
    for (u32 i = 0; i < 4096; i++) ram_write16(mathw::sqrt_table + 2 * i, u16(0x8000 | i));
    struct Case {
        u32 x, v0, a0, t0, cost;
    };
    const Case cases[] = {
        {0, 0, 0x800f0000, 16, 14},                         // entry 0 shifted out
        {1, (0x8000 | 1024) >> 15, 0x800f0800, 15, 14},     // 1 << 30: entry 1024
        {3, (0x8000 | 3072) >> 15, 0x800f1800, 15, 14},     // 3 << 30: entry 3072
        {0x40000000, 0x8000 | 1024, 0x800f0800, 0, 14},     // bit 30: no shift
        {0x7fffffff, 0x8000 | 2047, 0x800f0ffe, 0, 14},
        {0x80000000, 0x8000 | 2048, 0x800f1000, 0, 12},     // top bit set: unshifted
        {0xffffffff, 0x8000 | 4095, 0x800f1ffe, 32, 12},
        {0x00100000, (0x8000 | 1024) >> 5, 0x800f0800, 5, 14},
    };
    for (const Case& c : cases) {
        Counted r = run_counted(ctx, isqrt_table_addr, c.x);
        EXPECT_EQ(r.v0, c.v0) << std::hex << c.x;
        EXPECT_EQ(ctx->r[a0], c.a0) << std::hex << c.x;
        EXPECT_EQ(ctx->r[t0], c.t0) << std::hex << c.x;
        EXPECT_EQ(r.charged, c.cost) << std::hex << c.x;
    }
}

TEST(IsqrtTable, RootsAgainstDoubleMaths) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(8102);
    for (int i = 0; i < 50000; i++) {
        u32 x = rng() >> (rng() % 32);
        double root = std::sqrt(double(x));
        u32 r = run(ctx, isqrt_table_addr, x);
        ASSERT_LE(std::abs(double(r) - root), root_tolerance(root)) << x;
    }
}

TEST(Vec3Length, SquaresOfWholeUnitsThroughTheCoprocessor) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {4096, -8192, 12288});
    Counted sq = run_counted(ctx, vec3_length_sq_addr, vec_a);
    EXPECT_EQ(sq.v0, 14u);
    EXPECT_EQ(sq.charged, 28u);
    // Each element is cut to whole units first (toward minus infinity).
    vec3_put(vec_a, {4095, -1, 8191});
    EXPECT_EQ(run(ctx, vec3_length_sq_addr, vec_a), 0u + 1u + 1u);
    // 65536 whole units wrap to 0 in the 16-bit register.
    vec3_put(vec_a, {268435456, 0, 0});
    EXPECT_EQ(run(ctx, vec3_length_sq_addr, vec_a), 0u);
    EXPECT_EQ(run(ctx, vec3_length_addr, vec_a), 0u);
    // -32768 whole units on every axis: 3 x 2^30, read unsigned by the root.
    vec3_put(vec_a, {units(-32768), units(-32768), units(-32768)});
    EXPECT_EQ(run(ctx, vec3_length_sq_addr, vec_a), 0xc0000000u);
}

TEST(Vec3Length, ReturnsTheRootsAnswerWithItsOwnCharge) {
    CpuContext* ctx = math_machine();
    seam_replace(isqrt_table_addr, [](CpuContext* c) { c->r[v0] = 1234; });
    vec3_put(vec_a, {units(3), units(4), units(12)});
    Counted r = run_counted(ctx, vec3_length_addr, vec_a);
    EXPECT_EQ(r.v0, 1234u);
    EXPECT_EQ(r.charged, 34u);
    seam_clear();
    EXPECT_EQ(run(ctx, vec3_length_addr, vec_a), 13u);
}

TEST(Vec3Normalize, UnitVectorsZerosAndTheSameRecord) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {units(3), units(-4), 0});
    Counted r = run_counted(ctx, vec3_normalize_addr, vec_r, vec_a);
    EXPECT_EQ(vec3_at(vec_r), (V3{2457, -3276, 0}));
    EXPECT_EQ(r.charged, 57u + 14u);
    // In place: each element is read again after the previous store.
    run(ctx, vec3_normalize_addr, vec_a, vec_a);
    EXPECT_EQ(vec3_at(vec_a), (V3{2457, -3276, 0}));
    // A zero length (also by the 16-bit wrap) writes zeros.
    for (V3 v : {V3{0, 0, 0}, V3{268435456, 0, 0}, V3{4095, 4095, 4095}}) {
        vec3_put(vec_a, v);
        vec3_put(vec_r, {9, 9, 9});
        Counted z = run_counted(ctx, vec3_normalize_addr, vec_r, vec_a);
        EXPECT_EQ(vec3_at(vec_r), (V3{0, 0, 0}));
        EXPECT_EQ(z.charged, 42u + 14u);
    }
}

TEST(Vec3Normalize, InPlaceDividesZByTheLengthTwice) {
    CpuContext* ctx = math_machine();
    struct Case {
        V3 v, expected;
    };
    const Case cases[] = {
        {{12288, 16384, 0}, {2457, 3276, 655}},
        {{0, 0, 0}, {-1, -1, 1}},  // by zero: -1, -1, then -1 / 0 = 1
        {{units(6), units(-8), units(99)}, {units(6) / 99, units(-8) / 99, units(-8) / 99 / 99}},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.v);
        Counted r = run_counted(ctx, vec3_normalize_in_place_addr, vec_a);
        EXPECT_EQ(vec3_at(vec_a), c.expected);
        EXPECT_EQ(s32(r.v0), c.expected.z);
    }
    seam_replace(vec3_length_addr, [](CpuContext* c) { c->r[v0] = 5; });
    vec3_put(vec_a, {12288, 16384, 0});
    Counted r = run_counted(ctx, vec3_normalize_in_place_addr, vec_a);
    EXPECT_EQ(vec3_at(vec_a), (V3{2457, 3276, 655}));
    EXPECT_EQ(r.charged, 24u);
}

TEST(Distances, ExactDistancesShiftTheDifference) {
    CpuContext* ctx = math_machine();
    // 8190 - 4095 is 4095 steps, 0 whole units; the other way round -4095
    // steps is -1 unit (the shift rounds down).
    vec3_put(vec_a, {8190, 0, 0});
    vec3_put(vec_b, {4095, 0, 0});
    EXPECT_EQ(run(ctx, distance_3d_addr, vec_a, vec_b), 0u);
    EXPECT_EQ(run(ctx, distance_xz_addr, vec_a, vec_b), 0u);
    EXPECT_EQ(run(ctx, distance_3d_addr, vec_b, vec_a), 1u);
    EXPECT_EQ(run(ctx, distance_xz_addr, vec_b, vec_a), 1u);
    vec3_put(vec_a, {units(1), units(2), units(3)});
    vec3_put(vec_b, {units(4), units(6), units(15)});
    Counted d3 = run_counted(ctx, distance_3d_addr, vec_a, vec_b);
    EXPECT_EQ(d3.v0, 13u);
    EXPECT_EQ(d3.charged, 31u + 14u);
    Counted dxz = run_counted(ctx, distance_xz_addr, vec_a, vec_b);
    EXPECT_EQ(dxz.v0, 12u);  // 3, 12: the root of 153 from the table
    EXPECT_EQ(dxz.charged, 21u + 14u);
}

TEST(Distances, ExactDistancesAgainstDoubleMaths) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(1021);
    for (int i = 0; i < 20000; i++) {
        s32 range = 1 << (12 + rng() % 16);  // differences below 65536 whole units
        V3 a{s32(rng() % range) - range / 2, s32(rng() % range) - range / 2, s32(rng() % range) - range / 2};
        V3 b{s32(rng() % range) - range / 2, s32(rng() % range) - range / 2, s32(rng() % range) - range / 2};
        vec3_put(vec_a, a);
        vec3_put(vec_b, b);
        double dx = (a.x - b.x) >> 12, dy = (a.y - b.y) >> 12, dz = (a.z - b.z) >> 12;
        double d3 = std::sqrt(dx * dx + dy * dy + dz * dz), dxz = std::sqrt(dx * dx + dz * dz);
        if (dx * dx + dy * dy + dz * dz < 4294967296.0) {
            ASSERT_LE(std::abs(run(ctx, distance_3d_addr, vec_a, vec_b) - d3), root_tolerance(d3));
        }
        ASSERT_LE(std::abs(run(ctx, distance_xz_addr, vec_a, vec_b) - dxz), root_tolerance(dxz));
    }
}

TEST(Distances, EstimateOrdersTheDifferencesWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        V3 d;
        u32 v0, cost;
    };
    const Case cases[] = {
        {{32768, 16384, 8192}, (32768 + 8192 + 2048) >> 12, 38 + 2},  // L = x, |dz| < |dy|
        {{4096, 4096, 4096}, (4096 + 2048 + 1024) >> 12, 42},
        {{units(1), units(2), units(3)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 38},  // z, y, x
        {{units(2), units(3), units(1)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 41},  // y, x, z
        {{units(1), units(3), units(2)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 42},  // y, z, x
        {{units(2), units(1), units(3)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 38},  // z, x, y
        {{units(3), units(1), units(2)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 42},  // x, z, y
        {{units(-3), units(-2), units(-1)}, (units(3) + units(2) / 2 + units(1) / 4) >> 12, 40 + 4},
        {{units(-40), 0, 0}, 40, 38 + 2 + 4},
        {{INT32_MIN, units(2), 0}, u32((units(2) + (INT32_MIN >> 2)) >> 12), 38 + 2 + 4},  // -2^31 stays smallest
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.d);
        vec3_put(vec_b, {0, 0, 0});
        Counted r = run_counted(ctx, distance_approx_addr, vec_a, vec_b);
        EXPECT_EQ(r.v0, c.v0);
        EXPECT_EQ(r.charged, c.cost);
    }
    // The differences wrap at 32 bits and are left in the 16-byte frame.
    vec3_put(vec_a, {INT32_MAX, 5, -5});
    vec3_put(vec_b, {-1, 0, 0});
    run(ctx, distance_approx_addr, vec_a, vec_b);
    EXPECT_EQ(vec3_at(ctx->r[sp] - 16), (V3{INT32_MIN, 5, -5}));
}

TEST(AngleCosApprox, ChargesOfEachPath) {
    CpuContext* ctx = math_machine();
    struct Case {
        u32 d_a, d_b, v0, cost;
    };
    const Case cases[] = {
        {40001, 5, 10000, 26},
        {40000, 40001, 10000, 29},
        {0xffffffff, 5, 10000, 26},  // compared unsigned
    };
    for (const Case& c : cases) {
        u32 answers[2] = {c.d_a, c.d_b}, n = 0;
        seam_replace(distance_approx_addr, [&](CpuContext* cc) { cc->r[v0] = answers[n++]; });
        Counted r = run_counted(ctx, angle_cos_approx_addr, vec_a, vec_b, vec_c);
        EXPECT_EQ(r.v0, c.v0);
        EXPECT_EQ(r.charged, c.cost);
        seam_clear();
    }
}

TEST(AngleCosApprox, CosinesAndTheUnsignedDivisions) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_b, {units(100), units(100), units(100)});  // O
    struct Case {
        V3 a, b;
        u32 v0;
    };
    const Case cases[] = {
        {{units(110), units(100), units(100)}, {units(120), units(100), units(100)}, 4096},
        {{units(110), units(100), units(100)}, {units(100), units(110), units(100)}, 0},
        {{units(110), units(100), units(100)}, {units(100), units(100), units(100)}, 0xffffffff},  // B at O
        {{units(100), units(100), units(100)}, {units(110), units(100), units(100)}, 0xfffff000 / 10},  // A at O
        {{units(110), units(100), units(100)}, {units(90), units(100), units(100)},
         ((0xffffff9cu / 10) << 12) / 10},  // a negative dot product divides unsigned
        {{units(40200), units(100), units(100)}, {units(110), units(100), units(100)}, 10000},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.a);
        vec3_put(vec_c, c.b);
        Counted r = run_counted(ctx, angle_cos_approx_addr, vec_a, vec_b, vec_c);
        EXPECT_EQ(r.v0, c.v0);
    }
    vec3_put(vec_a, {units(110), units(100), units(100)});
    vec3_put(vec_c, {units(100), units(110), units(100)});
    EXPECT_EQ(run_counted(ctx, angle_cos_approx_addr, vec_a, vec_b, vec_c).charged, 64u + 2 * 42u);
}
