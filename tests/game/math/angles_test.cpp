// Vectors from pitch and heading through the sine table, turns about the
// vertical axis and the rate-scaled step toward a target angle pair: the
// table's index rule, the memory order of overlapping records, the wrap of the
// products, and the step's corrections with their charges.
#include <gtest/gtest.h>

#include <random>

#include "game/math/angles.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 vec_a = 0x800a1000, vec_r = 0x800a1020, angles_at = 0x800a1040;
constexpr u32 rec_p = 0x800a1050, rec_q = 0x800a1058;

s32 sin_of(u32 a) { return sine_entry(a & 0xfff); }
s32 cos_of(u32 a) { return cosine_entry(a & 0xfff); }
s32 low(s64 v) { return s32(u32(u64(v))); }

// The direction of (pitch, heading) times the length, by the game's formula.
V3 sine_scale_formula(u16 p, u16 h, s32 len) {
    s32 t = low(s64(cos_of(p)) * len) >> 12;
    return {s32(0u - u32(low(s64(t) * sin_of(h)))), low(s64(sin_of(p)) * len),
            s32(0u - u32(low(s64(t) * cos_of(h))))};
}

V3 rotate_formula(V3 s, u32 angle, bool units_first) {
    s32 c = cos_of(angle), sn = sin_of(angle);
    u32 pre = units_first ? 12 : 3, post = units_first ? 0 : 9;
    s32 x = low(s64(s.x >> pre) * c) + low(s64(s.z >> pre) * sn);
    s32 z = low(s64(s.z >> pre) * c) - low(s64(s.x >> pre) * sn);
    return {x >> post, s.y, z >> post};
}

}  // namespace

TEST(SineScale, PointsAlongPitchAndHeading) {
    CpuContext* ctx = math_machine();
    struct Case {
        u16 p, h;
        s32 len;
        V3 expected;
    };
    const Case cases[] = {
        {0, 0, 10, {0, 0, -40960}},
        {0, 1024, 10, {-40960, 0, 0}},
        {0, 3072, 10, {40960, 0, 0}},
        {1024, 0, 10, {0, 40960, 0}},
        {4096 + 1024, 0xf000, 10, {0, 40960, 0}},  // only the low 12 bits count
    };
    for (const Case& c : cases) {
        ram_write16(angles_at, c.p);
        ram_write16(angles_at + 2, c.h);
        Counted r = run_counted(ctx, sine_scale_addr, vec_r, u32(c.len), angles_at);
        EXPECT_EQ(vec3_at(vec_r), c.expected);
        EXPECT_EQ(s32(r.v0), c.expected.z);
        EXPECT_EQ(ctx->r[a3], mathw::sine_table);
        EXPECT_EQ(r.charged, 52u);
    }
}

TEST(SineScale, AgainstTheFormulaOverRandomInputs) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(8108);
    for (int i = 0; i < 20000; i++) {
        u16 p = u16(rng()), h = u16(rng());
        s32 len = s32(rng()) >> (rng() % 32);
        ram_write16(angles_at, p);
        ram_write16(angles_at + 2, h);
        run(ctx, sine_scale_addr, vec_r, u32(len), angles_at);
        ASSERT_EQ(vec3_at(vec_r), sine_scale_formula(p, h, len)) << p << " " << h << " " << len;
    }
    // A negative length rounds the cosine product toward minus infinity.
    ram_write16(angles_at, 100);
    ram_write16(angles_at + 2, 300);
    run(ctx, sine_scale_addr, vec_r, u32(-7), angles_at);
    V3 minus = vec3_at(vec_r);
    run(ctx, sine_scale_addr, vec_r, 7, angles_at);
    V3 plus = vec3_at(vec_r);
    EXPECT_EQ(minus, sine_scale_formula(100, 300, -7));
    EXPECT_NE(minus.x, -plus.x);
}

TEST(SineScale, ReadsTheAnglesAgainAfterEachStore) {
    CpuContext* ctx = math_machine();
    // The result record over the angles: the pitch is read again from the
    // low half of the x just stored, for y and for z.
    ram_write16(vec_r, 512);
    ram_write16(vec_r + 2, 700);
    run(ctx, sine_scale_addr, vec_r, 9, vec_r);
    V3 first = sine_scale_formula(512, 700, 9);
    u16 p2 = u16(first.x), h2 = u16(u32(first.x) >> 16);
    V3 expected{first.x, sine_scale_formula(p2, 0, 9).y, sine_scale_formula(p2, h2, 9).z};
    EXPECT_EQ(vec3_at(vec_r), expected);
}

TEST(RotateY, TurnsAboutTheVerticalAxis) {
    CpuContext* ctx = math_machine();
    struct Case {
        u32 addr, angle;
        V3 s, expected;
        u32 cost;
    };
    const Case cases[] = {
        {vec3_rotate_y_addr, 0, {4103, -5, -4097}, {4096, -5, -4104}, 35},  // low three bits cut
        {vec3_rotate_y_addr, 1024, {units(3), 7, units(5)}, {units(5), 7, units(-3)}, 35},
        {vec3_rotate_y_addr, 0x1000 + 2048, {units(3), 7, units(5)}, {units(-3), 7, units(-5)}, 35},
        {vec3_rotate_y_units_addr, 0, {4103, -5, -4097}, {4096, -5, -8192}, 33},  // cut to whole units
        {vec3_rotate_y_units_addr, 3072, {units(3), 7, units(5)}, {units(-5), 7, units(3)}, 33},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.s);
        Counted r = run_counted(ctx, c.addr, vec_r, vec_a, c.angle);
        EXPECT_EQ(vec3_at(vec_r), c.expected);
        EXPECT_EQ(s32(r.v0), c.expected.z);
        EXPECT_EQ(ctx->r[a2], mathw::sine_table + 4 * (c.angle & 0xfff));
        EXPECT_EQ(r.charged, c.cost);
    }
}

TEST(RotateY, AgainstTheFormulaWithWrapAndInPlace) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(665);
    for (bool units_first : {false, true}) {
        u32 addr = units_first ? vec3_rotate_y_units_addr : vec3_rotate_y_addr;
        for (int i = 0; i < 20000; i++) {
            // Beyond 1024 whole units the products wrap before the shift.
            V3 s{s32(rng()) >> (rng() % 32), s32(rng()), s32(rng()) >> (rng() % 32)};
            u32 angle = rng();
            vec3_put(vec_a, s);
            run(ctx, addr, vec_r, vec_a, angle);
            ASSERT_EQ(vec3_at(vec_r), rotate_formula(s, angle, units_first));
            // In place: z is made from the new x.
            run(ctx, addr, vec_a, vec_a, angle);
            V3 first = rotate_formula(s, angle, units_first);
            V3 second = rotate_formula({first.x, s.y, s.z}, angle, units_first);
            ASSERT_EQ(vec3_at(vec_a), (V3{first.x, s.y, second.z}));
        }
    }
}

namespace {

struct Step {
    u32 q_x, q_y, p_x, p_y;
    u64 charged;
};

// Angle records by value: A in a0 (x low, y high) and a1 (z), B in the
// caller's words sp+16 and sp+20, the rate at sp+24.
Step angle_step(CpuContext* ctx, u16 ax, u16 ay, u16 bx, u16 by, s32 rate) {
    u32 sp_now = ctx->r[sp];
    ram_write32(sp_now + 16, u32(bx) | u32(by) << 16);
    ram_write32(sp_now + 20, 0x7777);
    ram_write32(sp_now + 24, u32(rate));
    for (u32 rec : {rec_p, rec_q}) ram_write32(rec, 0x55556666);
    Counted r = run_counted(ctx, angle_step3_addr, u32(ax) | u32(ay) << 16, 0x1234, rec_p, rec_q);
    return {ram_read16(rec_q), ram_read16(rec_q + 2), ram_read16(rec_p), ram_read16(rec_p + 2), r.charged};
}

}  // namespace

TEST(AngleStep3, WrapsEachDifferenceOnceWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        u16 ax, ay, bx, by;
        s32 rate;
        s16 qx, qy;
        u32 cost;
    };
    const Case cases[] = {
        {4000, 0, 100, 10, 256, 196, 10, 37 + 2 + 13},         // raised: the short way round
        {100, 0, 2148, 10, 256, 2048, 10, 37 + 13},            // 2048 is not corrected
        {100, 0, 2149, 10, 256, -2047, 10, 37 + 3 + 13},       // lowered
        {0, 100, 1, 4000, 128, 0, -98, 37 + 1 + 13},           // dy lowered; half the difference
        {0, 4000, 1, 100, 128, 0, 98, 37 + 1 + 13},            // dy raised
        {5, 0, 4, 0, 1, -1, 0, 37 + 13},                       // -1 rounds down
        {4, 0, 5, 0, 1, 0, 0, 37 + 13},                        // 1 rounds to 0
        {7, 100, 7, 300, 256, 0, 200, 37 + 20},                // only dx is 0: Q.x written as 0
        {0, 0, 0xf800, 0, 256, -2048, 0, 37 + 13},             // raw halfwords: -2048 stays
        {0, 0, 0x8000, 0, 256, 0x8000 + 4096 - 0x10000, 0, 37 + 2 + 13},  // -32768, raised once
    };
    for (const Case& c : cases) {
        Step s = angle_step(ctx, c.ax, c.ay, c.bx, c.by, c.rate);
        EXPECT_EQ(s16(s.q_x), c.qx) << c.ax << " " << c.bx;
        EXPECT_EQ(s16(s.q_y), c.qy) << c.ay << " " << c.by;
        EXPECT_EQ(s.p_x, 0x6666u);
        EXPECT_EQ(s.charged, c.cost) << c.ax << " " << c.bx;
    }
}

TEST(AngleStep3, EqualAnglesClearPAndLeaveQ) {
    CpuContext* ctx = math_machine();
    const u32 sp_before = ctx->r[sp];
    Step s = angle_step(ctx, 4000, 10, 4000 + 0, 10, 256);
    EXPECT_EQ(s.p_x, 0u);
    EXPECT_EQ(s.p_y, 0u);
    EXPECT_EQ(s.q_x, 0x6666u);
    EXPECT_EQ(s.q_y, 0x5555u);
    EXPECT_EQ(s.charged, 37u + 9u);
    // a0 and a1 stay in the caller's argument words, the two differences in
    // the freed frame below the stack pointer.
    EXPECT_EQ(ctx->r[sp], sp_before);
    EXPECT_EQ(ram_read32(sp_before), 4000u | 10u << 16);
    EXPECT_EQ(ram_read32(sp_before + 4), 0x1234u);
    angle_step(ctx, 4000, 10, 100, 2159, 256);
    EXPECT_EQ(ram_read16(sp_before - 8), 196u);
    EXPECT_EQ(s16(ram_read16(sp_before - 6)), -1947);
}
