// Direction angles from one point toward another and the arctangent by twelve
// CORDIC steps: the axis cases, the calls with their return addresses, the
// game's formulas over random points, the inverse of sine_scale, the CORDIC's
// fixed charge and the arrays it leaves below the stack.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "game/math/angles.h"
#include "game/math/cordic.h"
#include "game/math/direction.h"
#include "game/math/isqrt_table.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 point_a = 0x800a1000, point_b = 0x800a1020, triple = 0x800a1040, angles_at = 0x800a1050;

// The CORDIC and the table root by their definitions, on the tables as made.
s32 cordic_model(s32 t) {
    s32 x = 4096, y = t, z = 0;
    for (u32 i = 0; i < 12; i++) {
        s32 nx = y >= 0 ? s32(u32(x) + u32(y >> i)) : s32(u32(x) - u32(y >> i));
        s32 ny = y >= 0 ? s32(u32(y) - u32(x >> i)) : s32(u32(y) + u32(x >> i));
        z += y >= 0 ? cordic_step(i) : -cordic_step(i);
        x = nx;
        y = ny;
    }
    return z;
}

u32 isqrt_model(u32 x) {
    if (x & 0x80000000) return sqrt_entry(x >> 20);
    u32 even = u32(std::countl_zero(x)) & ~1u;
    return u32(sqrt_entry((x << (even & 31)) >> 20)) >> ((even >> 1) & 31);
}

struct Direction {
    S3 angles;
    u32 distance;
};

Direction direction_model(V3 a, V3 b) {
    s32 dx = s32(u32(b.x) - u32(a.x)) >> 12, dy = s32(u32(b.y) - u32(a.y)) >> 12, dz = s32(u32(b.z) - u32(a.z)) >> 12;
    s32 heading = dz == 0 ? (dx > 0 ? -1024 : 1024)
                : dz > 0  ? 2048 - cordic_model(console_quotient(s32(u32(dx) << 12), -dz))
                          : cordic_model(console_quotient(s32(u32(dx) << 12), dz));
    u32 h = isqrt_model(u32(dx) * u32(dx) + u32(dz) * u32(dz));
    s32 pitch = h == 0 ? (dy > 0 ? 1024 : -1024)
              : dy > 0 ? cordic_model(s32((u32(dy) << 12) / h))
                       : -cordic_model(s32((0u - (u32(dy) << 12)) / h));
    return {{s16(pitch & 0xfff), s16(heading & 0xfff), 0}, h};
}

Direction directions(CpuContext* ctx, V3 a, V3 b) {
    vec3_put(point_a, a);
    vec3_put(point_b, b);
    svec3_put(triple, {-1, -1, -1});
    u32 h = run(ctx, direction_angles_addr, triple, point_a, point_b);
    return {svec3_at(triple), h};
}

s16 masked(s32 angle) { return s16(angle & 0xfff); }

}  // namespace

TEST(CordicRotate, FixedChargeAndTheArraysLeftBelowTheStack) {
    CpuContext* ctx = math_machine();
    const u32 sp_before = ctx->r[sp];
    const u32 frame = sp_before - 168;
    for (s32 t : {0, 1, -1, 4096, -4096, 100000, INT32_MIN, INT32_MAX}) {
        Counted r = run_counted(ctx, cordic_rotate_addr, u32(t));
        EXPECT_EQ(s32(r.v0), cordic_model(t)) << t;
        EXPECT_EQ(r.charged, 314u) << t;
        EXPECT_EQ(ctx->r[sp], sp_before);
        // X, Y and Z of every step.
        s32 x = 4096, y = t, z = 0;
        for (u32 i = 0; i <= 12; i++) {
            EXPECT_EQ(word_at(frame + 4 * i), x) << t << " X" << i;
            EXPECT_EQ(word_at(frame + 56 + 4 * i), y) << t << " Y" << i;
            EXPECT_EQ(word_at(frame + 112 + 4 * i), z) << t << " Z" << i;
            if (i == 12) break;
            s32 nx = y >= 0 ? s32(u32(x) + u32(y >> i)) : s32(u32(x) - u32(y >> i));
            s32 ny = y >= 0 ? s32(u32(y) - u32(x >> i)) : s32(u32(y) + u32(x >> i));
            z += y >= 0 ? cordic_step(i) : -cordic_step(i);
            x = nx;
            y = ny;
        }
    }
    // Zero counts as non-negative: the signs met are + - - - + - + + - - - -.
    const s32 signs[12] = {1, -1, -1, -1, 1, -1, 1, 1, -1, -1, -1, -1};
    s32 sum = 0;
    for (u32 i = 0; i < 12; i++) sum += signs[i] * cordic_step(i);
    EXPECT_EQ(s32(run(ctx, cordic_rotate_addr, 0)), sum);
}

TEST(CordicRotate, CloseToTheArctangent) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(8109);
    for (int i = 0; i < 5000; i++) {
        s32 t = s32(rng() % 65536) - 32768;
        double expected = std::atan(t / 4096.0) * 4096 / (2 * std::numbers::pi);
        ASSERT_LE(std::abs(s32(run(ctx, cordic_rotate_addr, u32(t))) - expected), 4.0) << t;
    }
}

TEST(DirectionAngles, AxisCases) {
    CpuContext* ctx = math_machine();
    const s32 c0 = cordic_model(0);
    const V3 a{units(10), units(20), units(30)};
    struct Case {
        const char* what;
        V3 b;
        S3 angles;
        u32 distance;
    };
    const Case cases[] = {
        {"the same point", a, {3072, 1024, 0}, 0},
        {"within one unit", {a.x + 4095, a.y + 4095, a.z + 4095}, {3072, 1024, 0}, 0},
        {"one step in -z", {a.x, a.y, a.z - 1}, {masked(-c0), masked(c0), 0}, 1},
        {"one step in +z", {a.x, a.y, a.z + 1}, {3072, 1024, 0}, 0},
        {"along -z", {a.x, a.y, a.z - units(50)}, {masked(-c0), masked(c0), 0}, 50},
        {"along +z", {a.x, a.y, a.z + units(50)}, {masked(-c0), masked(2048 - c0), 0}, 50},
        {"along +x", {a.x + units(50), a.y, a.z}, {masked(-c0), 3072, 0}, 50},
        {"along -x", {a.x - units(50), a.y, a.z}, {masked(-c0), 1024, 0}, 50},
        {"straight down the y axis", {a.x, a.y + units(7), a.z}, {1024, 1024, 0}, 0},
        {"straight up", {a.x, a.y - units(7), a.z}, {3072, 1024, 0}, 0},
    };
    for (const Case& c : cases) {
        Direction d = directions(ctx, a, c.b);
        EXPECT_EQ(d.angles, c.angles) << c.what;
        EXPECT_EQ(d.distance, c.distance) << c.what;
    }
}

TEST(DirectionAngles, CallsWithTheirReturnAddressesAndTheAnglesFromTheirAnswers) {
    CpuContext* ctx = math_machine();
    seam_replace(cordic_rotate_addr, [](CpuContext* c) { c->r[v0] = 100; });
    seam_replace(isqrt_table_addr, [](CpuContext* c) { c->r[v0] = 8; });
    struct Case {
        V3 b;
        CallTrace calls;
        S3 angles;
    };
    const Case cases[] = {
        {{units(4), units(3), units(2)},
         {traced_call(cordic_rotate_addr, 0x80066bfc, {u32(units(4) / -2)}),
          traced_call(isqrt_table_addr, 0x80066c58, {20}),
          traced_call(cordic_rotate_addr, 0x80066c7c, {u32(units(3)) / 8})},
         {100, 2048 - 100, 0}},
        {{units(4), units(-3), units(-2)},
         {traced_call(cordic_rotate_addr, 0x80066c20, {u32(units(4) / -2)}),
          traced_call(isqrt_table_addr, 0x80066c58, {20}),
          traced_call(cordic_rotate_addr, 0x80066c9c, {u32(units(3)) / 8})},
         {masked(-100), 100, 0}},
        {{units(4), 0, 0},
         {traced_call(isqrt_table_addr, 0x80066c58, {16}), traced_call(cordic_rotate_addr, 0x80066c9c, {0})},
         {masked(-100), masked(-1024), 0}},
    };
    for (const Case& c : cases) {
        call_trace_start();
        Direction d = directions(ctx, {0, 0, 0}, c.b);
        CallTrace expected{traced_call_by_address(direction_angles_addr, test_return, {triple, point_a, point_b})};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(call_trace(), expected);
        EXPECT_EQ(d.angles, c.angles);
        EXPECT_EQ(d.distance, 8u);
    }
}

TEST(DirectionAngles, AgainstTheFormulasOverRandomPoints) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(66);
    const u32 sp_before = ctx->r[sp];
    for (int i = 0; i < 20000; i++) {
        auto coordinate = [&] { return s32(rng()) >> (rng() % 32); };
        V3 a{coordinate(), coordinate(), coordinate()}, b{coordinate(), coordinate(), coordinate()};
        Direction expected = direction_model(a, b);
        Direction d = directions(ctx, a, b);
        ASSERT_EQ(d.angles, expected.angles);
        ASSERT_EQ(d.distance, expected.distance);
        ASSERT_EQ(ctx->r[sp], sp_before);
    }
}

TEST(DirectionAngles, InvertsSineScale) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(8108);
    const V3 origin{units(-300), units(20), units(1000)};
    for (int i = 0; i < 5000; i++) {
        s32 pitch = s32(rng() % 1800) - 900, heading = s32(rng() % 4096);
        ram_write16(angles_at, u16(pitch));
        ram_write16(angles_at + 2, u16(heading));
        run(ctx, sine_scale_addr, point_b, 3000, angles_at);
        V3 offset = vec3_at(point_b);
        V3 target{origin.x + offset.x, origin.y + offset.y, origin.z + offset.z};
        Direction d = directions(ctx, origin, target);
        auto near = [](s32 got, s32 want) {
            s32 diff = (got - want) & 0xfff;
            return std::min(diff, 4096 - diff) <= 6;
        };
        ASSERT_TRUE(near(d.angles.x, pitch)) << pitch << " " << heading << ": " << d.angles.x;
        ASSERT_TRUE(near(d.angles.y, heading)) << pitch << " " << heading << ": " << d.angles.y;
        double horizontal = 3000 * std::cos(pitch * 2 * std::numbers::pi / 4096);
        ASSERT_LE(std::abs(d.distance - horizontal), 6.0);
    }
}
