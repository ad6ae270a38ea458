// The jump with its speeds and sounds, the fall's grace counter, and the
// landing with fall damage through the player's hit method, vibration, and a
// landing that kills.
#include <gtest/gtest.h>

#include "game/player/player_airborne.h"
#include "game/player/player_hit.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 standing = 0x80151000;

CpuContext* airborne_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    effects_record();
    ram_write16(pr::rise_first, 3);
    ram_write16(pr::rise_last, 9);
    ram_write16(pr::fall_last, 14);
    ram_write8(pr::jump_byte_value, 0x2c);
    ram_write16(pr::jump_speed, 40);
    ram_write16(pr::health_max, 100);
    return ctx;
}

}  // namespace

TEST(PlayerJump, RefusedWithoutARequestOrWithAJumpCounted) {
    for (auto [request, count] : {std::pair{0u, 0u}, {1u, 1u}}) {
        CpuContext* ctx = airborne_machine();
        ram_write8(port + pr::port_jump, u8(request));
        ram_write8(player + pr::jump_count, u8(count));
        call_trace_start();
        EXPECT_EQ(run(ctx, player_jump_addr, player), 0u);
        EXPECT_EQ(targets(), (std::vector<u32>{player_jump_addr}));
        EXPECT_EQ(ram_read32(player + pr::state), 1u);
    }
}

TEST(PlayerJump, SpeedSoundsStateAndTheRisingSegment) {
    struct Case {
        const char* what;
        u32 flags, support;
        bool on_object;
        s32 object_speed, expected_speed;
    };
    const Case cases[] = {
        {"no object: -(40 << 12)", 0, 0, false, 0, -163840},
        {"object rising faster than 0x40000 lends twice", 8, 1, true, -0x40001, -163840 - 0x80002},
        {"object at -0x40000 lends its own", 0, 1, true, -0x40000, -163840 - 0x40000},
        {"object sinking lends its own", 0, 0, true, 0x1000, -163840 + 0x1000},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = airborne_machine();
        ram_write8(port + pr::port_jump, 1);
        ram_write16(player + pr::flags, u16(c.flags));
        ram_write16(player + pr::support, u16(c.support));
        ram_write32(player + pr::hold_ramp, 6);
        ram_write32(pr::update_word, 9);
        if (c.on_object) {
            ram_write32(player + pr::standing_on, standing);
            ram_write32(standing + 108, u32(c.object_speed));
        }
        call_trace_start();
        EXPECT_EQ(run(ctx, player_jump_addr, player), 1u) << c.what;
        EXPECT_EQ(s32(ram_read32(player + pr::vertical_speed)), c.expected_speed) << c.what;
        CallTrace expected{traced_call(sound_play_addr, 0x8005f058, {5, 0x2000, 0})};
        if (c.flags & 8) expected.push_back(traced_call(sound_play_addr, 0x8005f078, {63, 0x2000, 0}));
        expected.push_back(traced_call(object_set_anim_addr, 0x8005f0f0, {player, 2, 4, 9}));
        EXPECT_EQ(calls_from(0x8005f00c, 0x8005f124), expected) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), 2u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::jump_count), 1u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::jump_byte), 0x2cu) << c.what;
        EXPECT_EQ(ram_read32(pr::update_word), 0u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::hold_ramp), c.support & 1 ? 0u : 6u) << c.what;
        EXPECT_EQ(ram_read8(port + pr::port_jump), 1u) << c.what;  // not consumed
    }
}

TEST(PlayerFallStart, UnsupportedTheFallStartsOnTheFourthCall) {
    CpuContext* ctx = airborne_machine();
    ram_write8(player + pr::fall_grace, 4);
    ram_write32(player + pr::height, 0x123000);
    std::vector<u32> results, counters;
    for (int i = 0; i < 4; i++) {
        results.push_back(run(ctx, player_fall_start_addr, player));
        counters.push_back(ram_read8(player + pr::fall_grace));
    }
    EXPECT_EQ(results, (std::vector<u32>{0, 0, 0, 1}));
    EXPECT_EQ(counters, (std::vector<u32>{3, 2, 1, 0}));
    EXPECT_EQ(ram_read32(player + pr::state), 4u);
    EXPECT_EQ(ram_read32(player + pr::fall_top), 0x123000u);
    call_trace_start();
    EXPECT_EQ(run(ctx, player_fall_start_addr, player), 1u);  // unsupported at 0: at once
    EXPECT_EQ(calls_from(0x8005f124, 0x8005f1b0),
              (CallTrace{traced_call(object_set_anim_addr, 0x8005f194, {player, 2, 10, 14})}));
}

TEST(PlayerFallStart, SupportedOnlyACounterAtZeroStartsAFall) {
    for (auto [grace, result] : {std::pair{0u, 1u}, {2u, 0u}}) {
        CpuContext* ctx = airborne_machine();
        ram_write16(player + pr::support, pr::support_on_ground);
        ram_write8(player + pr::fall_grace, u8(grace));
        EXPECT_EQ(run(ctx, player_fall_start_addr, player), result) << grace;
        EXPECT_EQ(ram_read8(player + pr::fall_grace), grace) << grace;
        EXPECT_EQ(ram_read32(player + pr::state), result ? 4u : 1u) << grace;
    }
}

TEST(PlayerLand, FallDamageVibrationAndTheLanding) {
    struct Case {
        const char* what;
        s32 safe, full, fallen;  // fallen: whole units between +480 and +8
        u32 vibration, flags;
        bool hit;
        u32 damage;
    };
    const Case cases[] = {
        {"20 units of 10..30: damage 50", 10, 30, 20, 1, 0, true, 50},
        {"10 units: no damage, vibration", 10, 30, 10, 1, 0, false, 0},
        {"no damage and the option off", 10, 30, 10, 0, 8, false, 0},
        {"no fall damage at all", 0, 30, 500, 1, 0, false, 0},
        {"safe equal to full: -1", 10, 10, 20, 1, 0, true, 0xffffffff},
        {"a fall past full: more than the maximum", 10, 30, 50, 0, 0, true, 200},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = airborne_machine();
        actors::EntryLog log;
        actors::class_record_put(test_class, log);
        ram_write32(player + 68, test_class);
        ram_write16(player + pr::support, pr::support_on_ground);
        ram_write16(player + pr::flags, u16(c.flags));
        ram_write16(player + pr::health, 100);
        ram_write32(player + pr::fall_safe, u32(c.safe));
        ram_write32(player + pr::fall_full, u32(c.full));
        ram_write32(player + pr::fall_top, u32(units(7)));
        ram_write32(player + pr::height, u32(units(7 + c.fallen) + 100));
        ram_write32(pr::vibration, c.vibration);
        ram_write32(pr::attach_active, 1);
        ram_write8(port + pr::port_jump, 1);
        ram_write8(player + pr::landed_a, 1);
        ram_write8(player + pr::landed_b, 1);
        call_trace_start();
        EXPECT_EQ(run(ctx, player_land_addr, player), 1u) << c.what;
        CallTrace expected;
        if (c.hit) expected.push_back(traced_call_by_address(actors::entry_routine(test_class, 6), 0x8005f24c,
                                                             {player, c.damage, pr::knock_back, 0}));
        if (!c.hit && c.vibration) expected.push_back(traced_call(pad_vibrate_addr, 0x8005f288, {0, 4, 0, 1}));
        expected.push_back(traced_call(object_set_anim_addr, 0x8005f2a4, {player, 2, 15, 0xffffffff}));
        expected.push_back(traced_call(sound_play_addr, 0x8005f2c8, {c.flags & 8 ? 56u : 19u, 0x2000, 0}));
        EXPECT_EQ(calls_from(0x8005f1b0, 0x8005f300), expected) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), 8u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::fall_grace), 4u) << c.what;
        EXPECT_EQ(ram_read8(port + pr::port_jump), 0u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::landed_a), 0u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::landed_b), 0u) << c.what;
        EXPECT_EQ(ram_read32(pr::attach_active), 0u) << c.what;
    }
}

TEST(PlayerLand, UnsupportedItDoesNothing) {
    CpuContext* ctx = airborne_machine();
    ram_write32(player + pr::state, 4);
    call_trace_start();
    EXPECT_EQ(run(ctx, player_land_addr, player), 0u);
    EXPECT_EQ(targets(), (std::vector<u32>{player_land_addr}));
    EXPECT_EQ(ram_read8(player + pr::fall_grace), 0u);
}

TEST(PlayerLand, ALandingThatKillsEndsThroughTheHitMethod) {
    CpuContext* ctx = airborne_machine();
    actors::EntryLog log;
    actors::class_record_put(test_class, log);
    ram_write32(test_class + 52, player_hit_addr);  // entry 6: the player's own hit method
    ram_write32(player + 68, test_class);
    ram_write32(player + pr::state, 4);
    ram_write16(player + pr::support, pr::support_on_ground);
    ram_write16(player + pr::health, 10);
    ram_write32(pr::difficulty, 1);
    ram_write32(player + pr::fall_safe, 10);
    ram_write32(player + pr::fall_full, 30);
    ram_write32(player + pr::height, u32(units(40)));
    ram_write8(port + pr::port_jump, 1);
    ram_write32(pr::attach_active, 1);
    call_trace_start();
    EXPECT_EQ(run(ctx, player_land_addr, player), 1u);
    EXPECT_EQ(s16_at(player + pr::health), 0);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_dying);
    EXPECT_EQ(calls_from(0x8005f1b0, 0x8005f300),
              (CallTrace{traced_call_by_address(player_hit_addr, 0x8005f24c, {player, 150, pr::knock_back, 0})}));
    EXPECT_EQ(ram_read8(port + pr::port_jump), 1u);
    EXPECT_EQ(ram_read32(pr::attach_active), 1u);
}
