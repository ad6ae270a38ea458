// Positional sound volume and pan from the camera object: no listener, the
// near and far distances, the listener's pitch that turns panning off, the
// behind range with its reduced volume and flag, and the channel split by the
// sine of the relative angle.
#include <gtest/gtest.h>

#include <vector>

#include "game/gpu_lib/geom_atan.h"
#include "game/math/distances.h"
#include "game/math/sound_attenuation.h"
#include "runtime/test_seam.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 listener = 0x80100000, other_listener = 0x80100200, sound = 0x800a1000;

void listener_place(u32 at, V3 pos, s16 pitch, u16 heading) {
    actor_place(at, pos, 0);
    ram_write16(at + actor::pitch, u16(pitch));
    ram_write16(at + actor::camera_heading, heading);
}

u32 attenuation(CpuContext* ctx, V3 at, s32 near, s32 far) {
    vec3_put(sound, at);
    return run(ctx, sound_attenuation_addr, sound, u32(near), u32(far));
}

// The volume pair for a relative angle a and a volume, by the game's rule.
u32 pair(u32 a, s32 vol) {
    u32 flag = 0;
    if (a >= 1025 && a <= 3071) {
        vol -= vol >> 4;
        flag = 0x80000000;
    }
    s32 p = s32(u32(u64(s64(sine_entry(a)) * vol))) >> 12;
    s32 high = a >= 2048 ? vol + p : vol, low = a >= 2048 ? vol : vol - p;
    return u32(high) << 16 | u32(low) | flag;
}

// geom_atan2 answering the angle that makes the relative angle `a` for a
// listener heading of 0.
void relative_angle(u32 a, std::vector<u32>* args = nullptr) {
    seam_replace(geom_atan2_addr, [a, args](CpuContext* c) {
        if (args) *args = {c->r[a0], c->r[a1]};
        c->r[v0] = (0u - 1024 - a) & 0xfff;
    });
}

}  // namespace

TEST(SoundAttenuation, NoListenerNearAndFar) {
    CpuContext* ctx = math_machine();
    ram_write32(mathw::camera_list, 0);
    bool measured = false;
    seam_replace(distance_approx_addr, [&](CpuContext*) { measured = true; });
    EXPECT_EQ(attenuation(ctx, {0, 0, 0}, 256, 12000), 0u);
    EXPECT_FALSE(measured);
    seam_clear();
    listener_place(listener, {units(100), units(5), units(-40)}, 0, 0);
    ram_write32(mathw::camera_list, listener);
    relative_angle(0);
    struct Case {
        s32 offset;
        u32 result;
    };
    const Case cases[] = {
        {0, 0x0fff0fff},
        {256, 0x0fff0fff},  // at the near distance
        {257, pair(0, (12000 - 257) * 4095 / 12000)},
        {6000, 0x07ff07ff},  // 2047 on both channels
        {11999, pair(0, 4095 / 12000)},
        {12000, 0},
        {40000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attenuation(ctx, {units(100 + c.offset), units(5), units(-40)}, 256, 12000), c.result) << c.offset;
}

TEST(SoundAttenuation, BehindRangeAndChannelSplit) {
    CpuContext* ctx = math_machine();
    listener_place(listener, {0, 0, 0}, 0, 0);
    ram_write32(mathw::camera_list, listener);
    struct Case {
        u32 a, result;
    };
    const u32 reduced = 2047 - (2047 >> 4);
    const Case cases[] = {
        {0, 0x07ff07ff},
        {2048, 0x80000000 | reduced << 16 | reduced},
        {1536, 0x80000000 | reduced << 16 | (reduced - (reduced * sine_entry(1536) >> 12))},
        {1024, 0x07ff0000},  // not behind yet: the low channel silent
        {3072, 2047},  // not behind any more: the high channel silent
        {1023, pair(1023, 2047)},
        {1025, pair(1025, 2047)},
        {3071, pair(3071, 2047)},
        {4095, pair(4095, 2047)},
    };
    for (const Case& c : cases) {
        relative_angle(c.a);
        EXPECT_EQ(attenuation(ctx, {units(6000), 0, 0}, 256, 12000), c.result) << c.a;
    }
    EXPECT_EQ(pair(1025, 2047) & 0x80000000, 0x80000000u);
    EXPECT_EQ(pair(3071, 2047) & 0x80000000, 0x80000000u);
    EXPECT_EQ(pair(1023, 2047) & 0x80000000, 0u);
}

TEST(SoundAttenuation, PitchNearAQuarterTurnTurnsPanningOff) {
    CpuContext* ctx = math_machine();
    listener_place(listener, {0, 0, 0}, 0, 0);
    ram_write32(mathw::camera_list, listener);
    struct Case {
        s16 pitch;
        bool panned;
    };
    const Case cases[] = {{960, true}, {961, false}, {1024, false}, {1087, false}, {1088, true}, {-3072, true}};
    // The estimate puts (6000, 7, -9) at 6000 + 9/2 + 7/4 = 6006 units.
    const s32 vol = (12000 - 6006) * 4095 / 12000;
    for (const Case& c : cases) {
        ram_write16(listener + actor::pitch, u16(c.pitch));
        std::vector<u32> args;
        relative_angle(1024, &args);
        u32 r = attenuation(ctx, {units(6000), units(7), units(-9)}, 256, 12000);
        EXPECT_EQ(r, c.panned ? pair(1024, vol) : u32(vol) << 16 | u32(vol)) << c.pitch;
        EXPECT_EQ(args.empty(), !c.panned) << c.pitch;
        if (c.panned) {
            EXPECT_EQ(args, (std::vector<u32>{u32(units(-9)), u32(units(6000))}));
        }
    }
}

TEST(SoundAttenuation, TheListenerIsReadAgainForItsHeading) {
    CpuContext* ctx = math_machine();
    listener_place(listener, {0, 0, 0}, 0, 0);
    listener_place(other_listener, {units(500), 0, 0}, 0, 1024);
    ram_write32(mathw::camera_list, listener);
    seam_replace(geom_atan2_addr, [](CpuContext* c) {
        ram_write32(mathw::camera_list, other_listener);
        c->r[v0] = 0;
    });
    // The new listener's heading: a = (1024 - ((1024 ^ 0x800) + 0)) & 0xfff = 2048;
    // the first one's would give 3072.
    EXPECT_EQ(attenuation(ctx, {units(6000), 0, 0}, 256, 12000), pair((1024 - (1024 ^ 0x800)) & 0xfff, 2047));
}

TEST(SoundAttenuation, WithTheGeometryLibrarysArctangent) {
    CpuContext* ctx = math_machine();
    geom_test::geom_tables_lay_out();
    listener_place(listener, {units(10), 0, units(20)}, 0, 300);
    ram_write32(mathw::camera_list, listener);
    const V3 at{units(10 + 3000), units(40), units(20 - 4000)};
    u32 ang = run(ctx, geom_atan2_addr, u32(units(-4000)), u32(units(3000)));
    u32 a = (1024 - ((300 ^ 0x800) + ang)) & 0xfff;
    vec3_put(sound, at);
    s32 d = s32(run(ctx, distance_approx_addr, sound, listener + actor::position));
    EXPECT_EQ(attenuation(ctx, at, 256, 12000), pair(a, (12000 - d) * 4095 / 12000));
}
