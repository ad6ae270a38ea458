// The view test toward another object, the arccosine by binary search of the
// sine table's cosines, and the two sine-squared easings: tolerances that pass
// when equal, half a turn left uncorrected, the search's charges per
// comparison, and division that truncates toward zero.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/math/direction.h"
#include "game/math/vec3_ops.h"
#include "game/math/view_easing.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 viewer = 0x80100000, target = 0x80100200, triple = 0x800a1000;
constexpr u32 vec_p = 0x800a1010, vec_q = 0x800a1020, vec_r = 0x800a1030, word_r = 0x800a1040;

u32 view_test(CpuContext* ctx, s32 heading_tolerance, s32 pitch_tolerance, s32 max_distance) {
    ram_write32(ctx->r[sp] + 16, u32(max_distance));
    return run(ctx, angle_to_point_diff_addr, viewer, target, u32(heading_tolerance), u32(pitch_tolerance));
}

struct Seen {
    s16 pitch, heading;
    s32 distance;
};
Seen seen(CpuContext* ctx) {
    s32 h = s32(run(ctx, direction_angles_addr, triple, viewer + actor::position, target + actor::position));
    S3 t = svec3_at(triple);
    return {t.x, t.y, h};
}

void facing(s16 pitch, s16 heading) {
    ram_write16(viewer + actor::pitch, u16(pitch));
    ram_write16(viewer + actor::heading, u16(heading));
}

s32 sine_of(u32 angle) { return sine_entry(angle & 0xfff); }

// Division by 4096 toward zero, as the easings do it.
s32 quarter_toward_zero(s32 t) { return (t < 0 ? t + 4095 : t) >> 12; }

}  // namespace

TEST(AngleToPointDiff, DistanceAndBothTolerancesPassWhenEqual) {
    CpuContext* ctx = math_machine();
    actor_place(viewer, {units(10), units(20), units(30)}, 0);
    actor_place(target, {units(130), units(-30), units(-400)}, 0);
    Seen s = seen(ctx);
    facing(s16(s.pitch - 40), s16(s.heading + 25));
    EXPECT_EQ(view_test(ctx, 25, 40, s.distance), u32(s.distance));
    EXPECT_EQ(view_test(ctx, 24, 40, s.distance), 0u);
    EXPECT_EQ(view_test(ctx, 25, 39, s.distance), 0u);
    EXPECT_EQ(view_test(ctx, 25, 40, s.distance - 1), 0u);
    // The object's own angles are signed halfwords.
    facing(s16(s.pitch - 4096 + 3), s16(s.heading - 4096 - 3));
    EXPECT_EQ(view_test(ctx, 3, 3, s.distance), u32(s.distance));
}

TEST(AngleToPointDiff, HalfATurnAndTheTargetAtTheSamePlace) {
    CpuContext* ctx = math_machine();
    actor_place(viewer, {units(10), units(20), units(30)}, 0);
    actor_place(target, {units(10), units(20), units(30)}, 0);
    // The same place: the triple is (3072, 1024), the distance 0 reported as 1.
    facing(3072 - 4096, 1024);
    EXPECT_EQ(view_test(ctx, 0, 0, 0), 1u);
    // Straight above: the same triple.
    vec3_put(target + actor::position, {units(10), units(-500), units(30)});
    EXPECT_EQ(view_test(ctx, 0, 0, 0), 1u);
    struct Case {
        s16 heading;
        s32 tolerance;
        bool passes;
    };
    const Case cases[] = {
        {1024 - 2048, 2048, true},  // 2048 stays 2048
        {1024 - 2048, 2047, false},
        {1024 - 2049, 2047, true},  // 2049 becomes -2047
        {1024 - 2049, 2046, false},
        {1024 + 2049, 2047, true},
    };
    for (const Case& c : cases) {
        facing(3072, c.heading);
        EXPECT_EQ(view_test(ctx, c.tolerance, 0, 0), c.passes ? 1u : 0u) << c.heading << " " << c.tolerance;
    }
}

TEST(AngleToPointDiff, TheTripleLivesOnItsFrame) {
    CpuContext* ctx = math_machine();
    actor_place(viewer, {0, 0, 0}, 0);
    actor_place(target, {0, 0, units(-100)}, 0);
    std::vector<u32> args;
    seam_replace(direction_angles_addr, [&](CpuContext* c) {
        args = {c->r[a0], c->r[a1], c->r[a2]};
        svec3_put(c->r[a0], {0, 0, 0});
        c->r[v0] = 100;
    });
    facing(0, 0);
    const u32 sp_before = ctx->r[sp];
    EXPECT_EQ(view_test(ctx, 0, 0, 100), 100u);
    EXPECT_EQ(args, (std::vector<u32>{sp_before - 48 + 16, viewer + actor::position, target + actor::position}));
    EXPECT_EQ(ctx->r[sp], sp_before);
}

TEST(AngleAcos, BinarySearchOfTheCosinesWithItsCharges) {
    CpuContext* ctx = math_machine();
    auto cosine = [](u32 i) { return s32(cosine_entry(i)); };
    // The search by its rule, with the charge of each comparison.
    auto model = [&](s32 c) {
        bool neg = c < 0;
        u32 cost = neg ? 9 : 7;
        if (neg) c = s32(0u - u32(c));
        s32 i = 512, step = 256;
        for (;;) {
            s32 table = cosine(u32(i));
            if (c < table) {
                i += step;
                cost += 11;
            } else if (c == table) {
                cost += 8;
                break;
            } else {
                i -= step;
                cost += 12;
            }
            step >>= 1;
            if (step == 0) break;
        }
        return std::pair<u32, u32>{u32(neg ? 2048 - i : i), cost + 4};
    };
    struct Case {
        s32 c;
        u32 angle, cost;
    };
    const Case cases[] = {
        {cosine(512), 512, 7 + 8 + 4},
        {-cosine(512), 1536, 9 + 8 + 4},
        {4096, 8, 7 + 6 * 12 + 8 + 4},  // the rounded table holds 4096 up to entry 8
        {0, 1023, 7 + 9 * 11 + 4},
        {INT32_MIN, 1025, 9 + 9 * 11 + 4},  // stays negative: below every cosine
        {5000, 1, 7 + 9 * 12 + 4},
    };
    for (const Case& c : cases) {
        Counted r = run_counted(ctx, angle_acos_addr, u32(c.c));
        EXPECT_EQ(r.v0, c.angle) << c.c;
        EXPECT_EQ(r.charged, c.cost) << c.c;
        EXPECT_EQ(model(c.c), (std::pair<u32, u32>{c.angle, c.cost})) << c.c;
    }
    for (s32 c = -4200; c <= 4200; c++) {
        Counted r = run_counted(ctx, angle_acos_addr, u32(c));
        auto [angle, cost] = model(c);
        ASSERT_EQ(r.v0, angle) << c;
        ASSERT_EQ(r.charged, cost) << c;
        ASSERT_TRUE((angle >= 1 && angle <= 1023) || (angle >= 1025 && angle <= 2047)) << c;
    }
}

TEST(SineEase, TruncatesTowardZeroWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        s32 a, b;
        u32 angle;
        s32 expected;
        u32 cost;
    };
    const Case cases[] = {
        {500, -70, 0, -70, 20},             // s = 0: B
        {500, -70, 4096, -70, 20},          // 4096 + 0 is 0
        {500, -70, 1024, 500, 20},          // s = 4096: A
        {99, 100, 1, 100, 21},              // -6 / 4096 is 0, not -1
        {99, 100, 1024 + 4096, 99, 22},     // -4096 / 4096 is -1, twice
        {-100, 100, 3072, -100, 21},        // s = -4096: the second product is negative
    };
    for (const Case& c : cases) {
        ram_write32(word_r, 0x5a5a5a5a);
        Counted r = run_counted(ctx, sine_ease_addr, word_r, u32(c.a), u32(c.b), c.angle);
        EXPECT_EQ(word_at(word_r), c.expected) << c.a << " " << c.b << " " << c.angle;
        EXPECT_EQ(r.charged, c.cost) << c.a << " " << c.b << " " << c.angle;
    }
    std::mt19937 rng(8140);
    for (int i = 0; i < 20000; i++) {
        s32 a = s32(rng()) >> (rng() % 32), b = s32(rng()) >> (rng() % 32);
        u32 angle = rng();
        s32 s = sine_of(angle);
        s32 t = quarter_toward_zero(s32(u32(u64(s64(s32(u32(a) - u32(b))) * s))));
        t = quarter_toward_zero(s32(u32(u64(s64(t) * s))));
        run(ctx, sine_ease_addr, word_r, u32(a), u32(b), angle);
        ASSERT_EQ(word_at(word_r), s32(u32(b) + u32(t)));
    }
}

TEST(Vec3SineEase, FromPTowardQThroughTheVectorOperators) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(8141);
    for (int i = 0; i < 5000; i++) {
        V3 p{s32(rng()) >> (rng() % 32), s32(rng()) >> (rng() % 32), s32(rng()) >> (rng() % 32)};
        V3 q{s32(rng()) >> (rng() % 32), s32(rng()) >> (rng() % 32), s32(rng()) >> (rng() % 32)};
        u32 angle = i < 4 ? 4096 * u32(i) : rng();
        s32 s = sine_of(angle);
        auto ease = [&](s32 from, s32 to) {
            s32 d = s32(u32(to) - u32(from));
            s32 e = s32(u32(u64(s64(d) * s))) / 4096;
            s32 f = s32(u32(u64(s64(e) * s))) / 4096;
            return s32(u32(from) + u32(f));
        };
        vec3_put(vec_p, p);
        vec3_put(vec_q, q);
        run(ctx, vec3_sine_ease_addr, vec_r, vec_p, vec_q, angle);
        ASSERT_EQ(vec3_at(vec_r), (V3{ease(p.x, q.x), ease(p.y, q.y), ease(p.z, q.z)})) << angle;
        if (s == 0) {
            ASSERT_EQ(vec3_at(vec_r), p);
        }
    }
    // v0 is left at the last sum, a record of the freed frame.
    u32 sp_before = ctx->r[sp];
    run(ctx, vec3_sine_ease_addr, vec_r, vec_p, vec_q, 700);
    EXPECT_LT(ctx->r[v0], sp_before);
    EXPECT_GE(ctx->r[v0], sp_before - 160);
    EXPECT_EQ(vec3_at(ctx->r[v0]), vec3_at(vec_r));
}

TEST(Vec3SineEase, CallsTheOperatorsInOrder) {
    CpuContext* ctx = math_machine();
    std::vector<u32> called;
    for (u32 addr : {vec3_sub_addr, vec3_scale_addr, vec3_div_scalar_addr, vec3_add_addr}) {
        seam_replace(addr, [&called, addr](CpuContext* c) {
            called.push_back(addr);
            c->r[v0] = c->r[a0];
        });
    }
    run(ctx, vec3_sine_ease_addr, vec_r, vec_p, vec_q, 700);
    EXPECT_EQ(called, (std::vector<u32>{vec3_sub_addr, vec3_scale_addr, vec3_div_scalar_addr, vec3_scale_addr,
                                        vec3_div_scalar_addr, vec3_add_addr}));
}
