// The shoves: away from an object by its push strength, and sideways off a
// line toward the player's side, with the fade counters.
#include <gtest/gtest.h>

#include "game/player/player_push.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 strength = 208;
const V3 start_push{7, 8, 9};

CpuContext* push_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    for (u32 i = 0; i < 512; i += 4) ram_write32(other + i, 0);
    vec3_put(player + pr::push, start_push);
    return ctx;
}

}  // namespace

TEST(PlayerPushAway, ShovesByTheStrengthAwayFromTheObjectHorizontally) {
    struct Case {
        const char* what;
        V3 player_at, other_at;
        s32 strength;
        V3 added;
    };
    const Case cases[] = {
        {"3-4-5 apart, strength 10", {units(3), units(9), units(4)}, {0, 0, 0}, 10, {units(6), 0, units(8)}},
        {"from the other side", {0, 0, 0}, {units(3), units(-2), units(4)}, 10, {units(-6), 0, units(-8)}},
        {"same x and z, other heights", {units(5), units(1), units(5)}, {units(5), units(40), units(5)}, 10, {0, 0, 0}},
        {"under a unit apart", {2047, 0, 4095}, {0, 0, 0}, 10, {0, 0, 0}},
        {"strength 0", {units(3), 0, units(4)}, {0, 0, 0}, 0, {0, 0, 0}},
        {"a length in whole units: 1.41 counts as 1", {units(1), 0, units(1)}, {0, 0, 0}, 10, {units(10), 0, units(10)}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = push_machine();
        vec3_put(player + pr::position, c.player_at);
        vec3_put(other + 4, c.other_at);
        ram_write32(other + strength, u32(c.strength));
        run(ctx, player_push_away_addr, player, other);
        EXPECT_EQ(vec3_at(player + pr::push), (V3{start_push.x + c.added.x, start_push.y + c.added.y, start_push.z + c.added.z}))
            << c.what;
        EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(PlayerPushSideways, ShovesAcrossTheLineTowardThePlayersSide) {
    struct Case {
        const char* what;
        V3 line_end, previous;  // relative to the object at (50, 0, 60) units
        V3 added;
    };
    const s32 u512 = units(512);
    const Case cases[] = {
        {"line along +x, player on +z", {units(100), 0, 0}, {0, 0, units(30)}, {0, 0, u512}},
        {"line along +x, player on -z", {units(100), 0, 0}, {0, 0, units(-30)}, {0, 0, -u512}},
        {"player on the line's direction (t1 = t2)", {units(100), 0, 0}, {units(30), 0, 0}, {0, 0, u512}},
        {"player half a turn round, t1 < t2", {units(100), 0, 0}, {units(-30), 0, 0}, {0, 0, -u512}},
        {"line along +z, player on -x", {0, 0, units(100)}, {units(-30), 0, 0}, {-u512, 0, 0}},
        {"line along +z, player on +x", {0, 0, units(100)}, {units(30), 0, 0}, {u512, 0, 0}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = push_machine();
        const V3 o{units(50), 0, units(60)};
        vec3_put(other + 4, o);
        ram_write32(other + 296, u32(o.x + c.line_end.x));
        ram_write32(other + 304, u32(o.z + c.line_end.z));
        vec3_put(player + pr::previous_position, {o.x + c.previous.x, 0, o.z + c.previous.z});
        run(ctx, player_push_sideways_addr, player, other);
        const V3 got = vec3_at(player + pr::push);
        EXPECT_EQ((V3{got.x - start_push.x, got.y - start_push.y, got.z - start_push.z}), c.added) << c.what;
        EXPECT_EQ(ram_read16(player + pr::push_fade), 60u) << c.what;
        EXPECT_EQ(ram_read16(player + pr::push_fade_span), 60u) << c.what;
    }
}

TEST(PlayerPushSideways, ASecondShoveAddsAndRestartsTheCounters) {
    CpuContext* ctx = push_machine();
    vec3_put(other + 4, {0, 0, 0});
    ram_write32(other + 296, u32(units(100)));
    vec3_put(player + pr::previous_position, {0, 0, units(30)});
    run(ctx, player_push_sideways_addr, player, other);
    ram_write16(player + pr::push_fade, 12);
    run(ctx, player_push_sideways_addr, player, other);
    EXPECT_EQ(vec3_at(player + pr::push), (V3{start_push.x, start_push.y, start_push.z + 2 * units(512)}));
    EXPECT_EQ(ram_read16(player + pr::push_fade), 60u);
}
