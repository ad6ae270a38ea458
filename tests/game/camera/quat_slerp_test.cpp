// The blend of one orientation toward another: both ends exact in both
// branches, the source negated in place for opposite half-spaces, the
// branch taken at 3968, a result that may share its record with either
// input, and agreement with double-precision slerp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/camera/quat_slerp.h"
#include "game/math/view_easing.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

namespace {

constexpr u32 qp = 0x800a1000, qq = 0x800a1010, qr = 0x800a1020;

// Blends p toward q by t into r (which may be p or q); counts the arccosine
// lookups it made.
struct Blend {
    Quat r, p_after;
    int lookups;
};
Blend blend(CpuContext* ctx, Quat p, Quat q, u32 t, u32 out = qr) {
    quat_put(qp, p);
    quat_put(qq, q);
    int lookups = 0;
    seam_replace(angle_acos_addr, [&lookups](CpuContext* c) {
        lookups++;
        angle_acos(c);
    });
    const u32 sp0 = ctx->r[kit::sp];
    run(ctx, quat_slerp_addr, qp, qq, t, out);
    EXPECT_EQ(ctx->r[kit::sp], sp0);
    return {quat_at(out), quat_at(qp), lookups};
}

Quat negated(Quat q) { return {-q.x, -q.y, -q.z, -q.w}; }

// A unit quaternion of a turn by `angle` steps about the unit axis (ax, ay, az).
Quat turn_quat(double ax, double ay, double az, double angle) {
    const double h = angle * turn / 4096 / 2, n = std::sqrt(ax * ax + ay * ay + az * az);
    return {s32(std::lround(4096 * std::sin(h) * ax / n)), s32(std::lround(4096 * std::sin(h) * ay / n)),
            s32(std::lround(4096 * std::sin(h) * az / n)), s32(std::lround(4096 * std::cos(h)))};
}

// Whether r is double-precision slerp of p toward q by t (the short way) to
// within the sine table's step: each weight sin(share of the arc) / sin(arc)
// is taken with both angles up to one step (a 4096th of a turn) off, as the
// arccosine's search and the truncated table indices leave them, and the
// result may lie anywhere in the box the weights' ranges span, widened by
// `lsb` for the final truncations.
bool slerp_within_a_step(Quat r, Quat p, Quat q, u32 t, double lsb) {
    const QuatD a = to_double(p), b = to_double(q);
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const double sign = dot < 0 ? -1 : 1;
    const double theta = std::acos(std::min(1.0, std::abs(dot))), f = t / 4096.0, step = turn / 4096;
    struct Range {
        double lo = 1e9, hi = -1e9;
    };
    auto weight = [&](double share) {
        Range w;
        for (double arc : {theta - step, theta, theta + step})
            for (double da : {-step, 0.0, step}) {
                const double v = arc > step / 2 ? std::sin(std::max(0.0, share * arc + da)) / std::sin(arc) : share;
                w.lo = std::min(w.lo, v);
                w.hi = std::max(w.hi, v);
            }
        return w;
    };
    const Range wp = weight(1 - f), wq = weight(f);
    const double pa[4] = {sign * a.x, sign * a.y, sign * a.z, sign * a.w}, qb[4] = {b.x, b.y, b.z, b.w};
    const s32 got[4] = {r.x, r.y, r.z, r.w};
    for (int k = 0; k < 4; k++) {
        const double ends[4] = {pa[k] * wp.lo + qb[k] * wq.lo, pa[k] * wp.lo + qb[k] * wq.hi, pa[k] * wp.hi + qb[k] * wq.lo,
                                pa[k] * wp.hi + qb[k] * wq.hi};
        const double lo = 4096 * *std::min_element(ends, ends + 4), hi = 4096 * *std::max_element(ends, ends + 4);
        if (got[k] < lo - lsb || got[k] > hi + lsb) return false;
    }
    return true;
}

}  // namespace

TEST(QuatSlerp, EndsAreExactInBothBranches) {
    CpuContext* ctx = camera_machine();
    const Quat p = turn_quat(0, 1, 0, 100);
    struct Case {
        const char* what;
        Quat q;
        int lookups;
    };
    const Case cases[] = {
        {"close: linear", turn_quat(0, 1, 0, 140), 0},
        {"far: by the angle", turn_quat(1, 2, -1, 900), 1},
    };
    for (const Case& c : cases) {
        Blend b = blend(ctx, p, c.q, 0);
        EXPECT_EQ(b.r, p) << c.what;
        EXPECT_EQ(b.lookups, c.lookups) << c.what;
        b = blend(ctx, p, c.q, 4096);
        EXPECT_EQ(b.r, c.q) << c.what;
        EXPECT_EQ(b.p_after, p) << c.what;
    }
}

TEST(QuatSlerp, EqualAndOppositeQuaternions) {
    CpuContext* ctx = camera_machine();
    const Quat q{0, 1567, 0, 3784};  // 45 degrees about y, unit to the table's rounding
    Blend b = blend(ctx, q, q, 1023);
    EXPECT_EQ(b.r, q);
    EXPECT_EQ(b.lookups, 0);
    // p = -q: the source record is negated to q, and the blend gives q.
    b = blend(ctx, negated(q), q, 1023);
    EXPECT_EQ(b.p_after, q);
    EXPECT_EQ(b.r, q);
    EXPECT_EQ(b.lookups, 0);
}

TEST(QuatSlerp, LinearFromDot3968AndByTheAngleBelow) {
    CpuContext* ctx = camera_machine();
    // p = (0, 0, 0, 4096): dot = q.w.
    const Quat p{0, 0, 0, 4096};
    struct Case {
        s32 w;
        int lookups;
    };
    const Case cases[] = {{3968, 0}, {3967, 1}, {-3968, 0}, {-3967, 1}};
    for (const Case& c : cases) {
        const Quat q{0, 0, 0, c.w};
        const Blend b = blend(ctx, p, q, 1023);
        EXPECT_EQ(b.lookups, c.lookups) << c.w;
        EXPECT_EQ(b.p_after, c.w < 0 ? negated(p) : p) << c.w;
        if (c.lookups == 0) {
            const s32 pw = b.p_after.w;
            EXPECT_EQ(b.r, (Quat{0, 0, 0, (pw * 3073 + c.w * 1023) >> 12})) << c.w;
        }
    }
}

TEST(QuatSlerp, ANegativeDotBlendsTheNegatedSourceTheShortWay) {
    CpuContext* ctx = camera_machine();
    const Quat p = turn_quat(0, 1, 0, 200), q = turn_quat(0, 1, 0, 600);
    const Blend b = blend(ctx, negated(p), q, 2048);
    EXPECT_EQ(b.p_after, p);
    EXPECT_EQ(b.lookups, 1);
    EXPECT_TRUE(slerp_within_a_step(b.r, p, q, 2048, 3)) << ::testing::PrintToString(b.r);
}

TEST(QuatSlerp, TheResultMayBeEitherInput) {
    CpuContext* ctx = camera_machine();
    const Quat p = turn_quat(1, 0, 1, 300), q = turn_quat(-1, 2, 0, 1100);
    for (u32 t : {1023u, 3000u}) {
        const Quat apart = blend(ctx, p, q, t).r;
        EXPECT_EQ(blend(ctx, p, q, t, qp).r, apart) << t;
        EXPECT_EQ(blend(ctx, p, q, t, qq).r, apart) << t;
    }
}

TEST(QuatSlerp, AgreesWithDoublePrecisionSlerpWithinTheTablesStep) {
    CpuContext* ctx = camera_machine();
    const std::vector<Quat> spread = unit_spread();
    for (size_t i = 0; i + 1 < spread.size(); i++)
        for (u32 t : {0u, 512u, 1023u, 2048u, 3500u, 4096u}) {
            const Quat p = spread[i], q = spread[(i * 7 + 3) % spread.size()];
            const Quat r = blend(ctx, p, q, t).r;
            EXPECT_TRUE(slerp_within_a_step(r, p, q, t, 3))
                << i << " t " << t << " got " << ::testing::PrintToString(r);
        }
}
