// The segment-versus-box leaves on their register conventions: the canonical
// segment with its flip bits and the extents in RT's diagonal, the mirrored
// box, the outer-product test against an exact slab test, and the transpose.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "game/math/segment_box.h"
#include "tests/game/math/cast_fixture.h"

namespace {

using namespace kit;
using math_test::units;
using math_test::V3;

constexpr u32 record = 0x800a2000;

struct OrderCase {
    V3 start, end;  // whole units
    s32 lo[3], hi[3];
    u32 flips;
};

TEST(SegmentOrderLoad, PutsEveryAxisFromSmallerToLargerAndRemembersTheFlips) {
    const OrderCase cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0},           // a point: extents 0, no flip
        {{30, 0, 0}, {10, 0, 0}, {10, 0, 0}, {30, 0, 0}, 1},        // x only, end smaller
        {{0, 5, 0}, {0, -5, 0}, {0, -5, 0}, {0, 5, 0}, 2},
        {{4, 9, 8}, {-4, -9, -8}, {-4, -9, -8}, {4, 9, 8}, 7},
        {{-3, 7, 100}, {3, -7, 90}, {-3, -7, 90}, {3, 7, 100}, 6},
    };
    for (const OrderCase& c : cases) {
        CpuContext* ctx = math_test::math_machine();
        cast_fixture::record_put(record, {units(c.start.x) + 17, units(c.start.y), units(c.start.z) + 4095},
                                 {units(c.end.x), units(c.end.y) + 1, units(c.end.z)});
        ctx->r[v1] = 0x55;
        const auto counted = math_test::run_counted(ctx, segment_order_load_addr, 0, 0, record);
        for (u32 k = 0; k < 3; k++) {
            EXPECT_EQ(s32(ctx->r[s0 + k]), c.lo[k]);
            EXPECT_EQ(s32(ctx->r[s3 + k]), c.hi[k]);
            EXPECT_EQ(ctx->r[t0 + k], u32(c.hi[k] - c.lo[k]));
        }
        EXPECT_EQ(ctx->r[v1], c.flips);
        EXPECT_EQ(ctx->gte_ctrl[0], u32(c.hi[0] - c.lo[0]));
        EXPECT_EQ(ctx->gte_ctrl[2], u32(c.hi[1] - c.lo[1]));
        EXPECT_EQ(ctx->gte_ctrl[4], u32(c.hi[2] - c.lo[2]));
        EXPECT_EQ(counted.charged, 27u + 4 * std::popcount(c.flips));
    }
}

TEST(SegmentOrder, TogglesTheBitsItIsGiven) {
    CpuContext* ctx = math_test::math_machine();
    ctx->r[s0] = 30, ctx->r[s1] = 1, ctx->r[s2] = 2;
    ctx->r[s3] = 10, ctx->r[s4] = 1, ctx->r[s5] = 9;
    ctx->r[v1] = 1;
    const auto counted = math_test::run_counted(ctx, segment_order_addr);
    EXPECT_EQ(ctx->r[v1], 0u);
    EXPECT_EQ(ctx->r[s0], 10u);
    EXPECT_EQ(ctx->r[s3], 30u);
    EXPECT_EQ(ctx->r[t2], 7u);
    EXPECT_EQ(counted.charged, 18u);
}

TEST(BoxLoadMirrored, GrowsTheBlocksBoundsAroundTheBaseAndMirrorsFlippedAxes) {
    CpuContext* ctx = math_test::math_machine();
    cast_fixture::Mesh m;
    m.lower[0] = -16, m.upper[0] = 16;
    m.lower[1] = -4, m.upper[1] = 30;
    m.lower[2] = 5, m.upper[2] = 6;
    cast_fixture::mesh_put(0x800c1000, m);
    ctx->r[t8] = 0x800c1000;
    // Segment x 10..30 (centre sum 40), y 0..0, z -1..3 (sum 2).
    ctx->r[s0] = 10, ctx->r[s1] = 0, ctx->r[s2] = u32(-1);
    ctx->r[s3] = 30, ctx->r[s4] = 0, ctx->r[s5] = 3;
    ctx->r[t3] = 0, ctx->r[t4] = 100, ctx->r[t5] = 0;
    ctx->r[v1] = 0;
    auto counted = math_test::run_counted(ctx, box_load_mirrored_addr);
    EXPECT_EQ((std::array<s32, 6>{s32(ctx->r[t0]), s32(ctx->r[t1]), s32(ctx->r[t2]), s32(ctx->r[t3]), s32(ctx->r[t4]),
                                  s32(ctx->r[t5])}),
              (std::array<s32, 6>{-18, 94, 3, 18, 132, 8}));
    EXPECT_EQ(counted.charged, 38u);
    ctx->r[t3] = 0, ctx->r[t4] = 100, ctx->r[t5] = 0;
    ctx->r[v1] = 5;  // x and z mirrored about the segment's centre
    counted = math_test::run_counted(ctx, box_load_mirrored_addr);
    EXPECT_EQ((std::array<s32, 6>{s32(ctx->r[t0]), s32(ctx->r[t1]), s32(ctx->r[t2]), s32(ctx->r[t3]), s32(ctx->r[t4]),
                                  s32(ctx->r[t5])}),
              (std::array<s32, 6>{40 - 18, 94, 2 - 8, 40 + 18, 132, 2 - 3}));
    EXPECT_EQ(counted.charged, 44u);
}

// Whether the segment a..b meets the box lo..hi, by slabs in doubles.
bool slab_hit(const double a[3], const double b[3], const double lo[3], const double hi[3]) {
    double t0 = 0, t1 = 1;
    for (u32 k = 0; k < 3; k++) {
        const double d = b[k] - a[k];
        if (d == 0) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - a[k]) / d, v = (hi[k] - a[k]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u), t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

TEST(SegmentBoxTest, AgreesWithAnExactSlabTestWhereTheAnswerIsClearCut) {
    CpuContext* ctx = math_test::math_machine();
    std::mt19937 rng(131);
    std::uniform_int_distribution<s32> c(-60, 60), half(1, 20);
    u32 hits = 0, misses = 0;
    for (u32 n = 0; n < 4000; n++) {
        s32 a[3], b[3], lo[3], hi[3];
        for (u32 k = 0; k < 3; k++) {
            a[k] = c(rng), b[k] = c(rng);
            const s32 centre = c(rng) / 2, h = half(rng);
            lo[k] = centre - h, hi[k] = centre + h;
        }
        // Clear-cut: the same answer for the box grown or shrunk by a tenth.
        const double da[3] = {double(a[0]), double(a[1]), double(a[2])}, db[3] = {double(b[0]), double(b[1]), double(b[2])};
        double in_lo[3], in_hi[3], out_lo[3], out_hi[3], lo_d[3], hi_d[3];
        for (u32 k = 0; k < 3; k++) {
            lo_d[k] = lo[k], hi_d[k] = hi[k];
            in_lo[k] = lo[k] + 0.1, in_hi[k] = hi[k] - 0.1, out_lo[k] = lo[k] - 0.1, out_hi[k] = hi[k] + 0.1;
        }
        const bool expected = slab_hit(da, db, lo_d, hi_d);
        if (slab_hit(da, db, in_lo, in_hi) != expected || slab_hit(da, db, out_lo, out_hi) != expected) continue;
        // The canonical segment and the box mirrored on the flipped axes.
        for (u32 k = 0; k < 3; k++) {
            const bool flip = b[k] < a[k];
            const s32 s = std::min(a[k], b[k]), e = std::max(a[k], b[k]);
            ctx->r[s0 + k] = u32(s), ctx->r[s3 + k] = u32(e);
            ctx->gte_ctrl[2 * k] = u32(e - s);
            ctx->r[t0 + k] = u32(flip ? s + e - hi[k] : lo[k]);
            ctx->r[t3 + k] = u32(flip ? s + e - lo[k] : hi[k]);
        }
        run(ctx, segment_box_test_addr);
        EXPECT_EQ(ctx->r[t0], expected ? 1u : 0u) << n;
        (expected ? hits : misses)++;
    }
    EXPECT_GT(hits, 200u);
    EXPECT_GT(misses, 300u);
}

TEST(SegmentBoxTest, TouchingBoundsOverlapAndAPointReducesToTheBounds) {
    CpuContext* ctx = math_test::math_machine();
    // A point segment (extents 0) on the box's lower x face.
    for (u32 k = 0; k < 3; k++) ctx->r[s0 + k] = ctx->r[s3 + k] = 5, ctx->gte_ctrl[2 * k] = 0;
    ctx->r[t0] = 5, ctx->r[t1] = 0, ctx->r[t2] = 0, ctx->r[t3] = 9, ctx->r[t4] = 9, ctx->r[t5] = 9;
    run(ctx, segment_box_test_addr);
    EXPECT_EQ(ctx->r[t0], 1u);
    ctx->r[t0] = 6, ctx->r[t1] = 0, ctx->r[t2] = 0, ctx->r[t3] = 9, ctx->r[t4] = 9, ctx->r[t5] = 9;
    run(ctx, segment_box_test_addr);
    EXPECT_EQ(ctx->r[t0], 0u);
}

TEST(MatrixTransposeInPlace, SwapsTheOffDiagonalElementsAndLeavesThemInT0ToT5) {
    CpuContext* ctx = math_test::math_machine();
    gte_model::m3_put(0x800a3000, {1, -2, 3, 4, 5, -6, 7, 8, 9});
    const auto counted = math_test::run_counted(ctx, matrix_transpose_in_place_addr, 0x800a3000);
    EXPECT_EQ(gte_model::m3_at(0x800a3000), (gte_model::M3{1, 4, 7, -2, 5, 8, 3, -6, 9}));
    EXPECT_EQ((std::array<s32, 6>{s32(ctx->r[t0]), s32(ctx->r[t1]), s32(ctx->r[t2]), s32(ctx->r[t3]), s32(ctx->r[t4]),
                                  s32(ctx->r[t5])}),
              (std::array<s32, 6>{-2, 3, 4, -6, 7, 8}));
    EXPECT_EQ(counted.charged, 14u);
}

}  // namespace
