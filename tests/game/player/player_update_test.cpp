// The player's update up to its state dispatch: the host hook, the freeze
// count, the prologue's count-downs and input lock, the update-off exit, the
// frame's preparation with the liquid surface, and the per-frame resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/game/player/player_update_machine.h"

using namespace player_test;

namespace {

struct HookSeen {
    int runs = 0;
    u32 a0 = 0, sp = 0, ra = 0, hold = 0;
};
HookSeen hook_seen;

void hook_record(CpuContext* c) {
    hook_seen.runs++;
    hook_seen.a0 = c->r[kit::a0];
    hook_seen.sp = c->r[kit::sp];
    hook_seen.ra = c->r[kit::ra];
    hook_seen.hold = ram_read32(player + pr::hold);
}

// A state value without a body, so only the stages around the dispatch run.
void no_body(u32 state = 64) { ram_write32(player + pr::state, state); }

}  // namespace

TEST(PlayerUpdate, TheHookRunsFirstWithTheCallersRegisters) {
    CpuContext* ctx = update_machine();
    hook_seen = {};
    service_hooks.sim60_hook_player_update = hook_record;
    ram_write32(player + pr::hold, 2);
    ctx->r[kit::sp] = 0x801ff000;
    ctx->r[kit::ra] = 0x80001234;
    ctx->r[kit::a0] = player;
    call_mips(ctx, player_update_addr);
    EXPECT_EQ(hook_seen.runs, 1);
    EXPECT_EQ(hook_seen.a0, player);
    EXPECT_EQ(hook_seen.sp, 0x801ff000u);  // before the frame opens
    EXPECT_EQ(hook_seen.ra, 0x80001234u);
    EXPECT_EQ(hook_seen.hold, 2u);          // before the freeze count moves
    EXPECT_EQ(ram_read32(player + pr::hold), 1u);
    EXPECT_EQ(ctx->r[kit::sp], 0x801ff000u);
}

TEST(PlayerUpdate, AFreezeOfThreeSkipsThreeUpdatesAndTheFourthRuns) {
    CpuContext* ctx = update_machine();
    hook_seen = {};
    service_hooks.sim60_hook_player_update = hook_record;
    no_body();
    ram_write32(player + pr::hold, 3);
    ram_write8(player + pr::hit_timer, 6);
    for (u32 expected : {2u, 1u, 0u}) {
        call_trace_start();
        update(ctx);
        EXPECT_EQ(ram_read32(player + pr::hold), expected);
        EXPECT_EQ(ram_read8(player + pr::hit_timer), 6u);  // no count-down while frozen
        EXPECT_TRUE(update_calls().empty());
        EXPECT_EQ(ram_read16(player + pr::flags) & 4, 0u);
    }
    call_trace_start();
    update(ctx);
    EXPECT_EQ(hook_seen.runs, 4);
    EXPECT_EQ(ram_read8(player + pr::hit_timer), 5u);
    EXPECT_EQ(ram_read16(player + pr::flags) & 4, 4u);
    EXPECT_EQ(update_returns(), (std::vector<u32>{0x8005f8cc, 0x8005fb94}));
}

TEST(PlayerUpdate, UpdateOffKeepsThePrologueAndStopsTheRest) {
    CpuContext* ctx = update_machine();
    ram_write8(player + pr::update_off, 1);
    ram_write8(player + pr::hit_timer, 3);
    ram_write8(player + pr::flash_count, 5);
    ram_write32(player + pr::input_lock, 2);
    ram_write8(port + 0, 1);
    ram_write32(player + pr::hold_ramp, 4);
    ram_write8(player + pr::weapon_enable, 0);
    ram_write16(player + pr::radius, 50);
    call_trace_start();
    update(ctx);
    EXPECT_EQ(ram_read8(player + pr::hit_timer), 2u);
    EXPECT_EQ(ram_read8(player + pr::flash_count), 4u);
    EXPECT_EQ(ram_read32(player + pr::input_lock), 1u);
    EXPECT_EQ(ram_read8(port + 0), 0u);
    EXPECT_EQ(ram_read32(player + pr::anim_rate), 0x10000u);
    EXPECT_TRUE(update_calls().empty());  // no model, no input, no state body
    EXPECT_EQ(ram_read16(player + pr::flags), 0u);
    EXPECT_EQ(ram_read32(player + pr::hold_ramp), 4u);
    EXPECT_EQ(ram_read8(player + pr::weapon_enable), 0u);
    EXPECT_EQ(ram_read16(player + pr::radius), 50u);
}

TEST(PlayerUpdatePrologue, CountDownsFlashRateAndCarrier) {
    struct Case {
        const char* what;
        u8 hit, flash;
        u32 flash_word_before;
        u8 anim;
        s8 step;
        u8 hit_after, flash_after;
        u32 flash_word_after, rate;
    };
    const Case cases[] = {
        {"all at rest: the flash word kept", 0, 0, 0x12345678, 0, 1, 0, 0, 0x12345678, 0x10000},
        {"flash 1: count and word 0 together", 1, 1, 0x02010101, 0, 1, 0, 0, 0, 0x10000},
        {"flash 90: grey 89", 6, 90, 0, 0, 1, 5, 89, 0x02595959, 0x10000},
        {"animation 5 forward: double rate", 0, 0, 0, 5, 1, 0, 0, 0, 0x20000},
        {"animation 5 backward: normal rate", 0, 0, 0, 5, -1, 0, 0, 0, 0x10000},
        {"animation 4 forward: normal rate", 0, 0, 0, 4, 1, 0, 0, 0, 0x10000},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        no_body();
        ram_write8(player + pr::hit_timer, c.hit);
        ram_write8(player + pr::flash_count, c.flash);
        ram_write32(player + pr::flash_colour, c.flash_word_before);
        ram_write8(player + pr::anim_number, c.anim);
        ram_write8(player + pr::anim_step, u8(c.step));
        ram_write32(player + pr::anim_rate, 0x1b330);
        ram_write32(pr::cast_mode, 7);
        update(ctx);
        EXPECT_EQ(ram_read8(player + pr::hit_timer), c.hit_after) << c.what;
        EXPECT_EQ(ram_read8(player + pr::flash_count), c.flash_after) << c.what;
        EXPECT_EQ(ram_read32(player + pr::flash_colour), c.flash_word_after) << c.what;
        EXPECT_EQ(ram_read32(player + pr::anim_rate), c.rate) << c.what;
        EXPECT_EQ(ram_read32(pr::cast_mode), 0u) << c.what;
    }
    // The carrier is dropped only when it is marked for removal.
    for (u16 flags : {u16(0x40), u16(0xffbf)}) {
        CpuContext* ctx = update_machine();
        no_body();
        ram_write32(player + pr::standing_on, other);
        ram_write16(other + 78, flags);
        update(ctx);
        EXPECT_EQ(ram_read32(player + pr::standing_on), flags == 0x40 ? 0u : other) << flags;
    }
}

TEST(PlayerUpdatePrologue, TheInputLockClearsItsFifteenBytesUntilItEnds) {
    CpuContext* ctx = update_machine();
    no_body();
    for (u32 i = 0; i < 380; i++) ram_write8(port + i, 0xaa);
    ram_write32(port + pr::port_type, 0);  // digital: the read leaves the sticks to the buttons
    ram_write32(player + pr::input_lock, 1);
    update(ctx);
    EXPECT_EQ(ram_read32(player + pr::input_lock), 0u);
    const std::set<u32> cleared{128, 144, 160, 176, 0, 32, 48, 16, 240, 64, 80, 96, 112, 273, 81};
    for (u32 i = 0; i < 300; i++) {
        if (i >= 256 && i != 273) continue;
        if (i % 16 > 1 && i < 256) continue;
        EXPECT_EQ(ram_read8(port + i), cleared.count(i) ? 0u : 0xaau) << "port byte " << i;
    }
    // The count is 0: the next update clears nothing.
    ram_write8(port + 0, 1);
    update(ctx);
    EXPECT_EQ(ram_read8(port + 0), 1u);
}

TEST(PlayerUpdatePrologue, TheOptionButtonCallsTheEnemyWalkOnlyWithTheOptionOn) {
    for (u32 option : {0u, 1u}) {
        for (u8 latch : {u8(0), u8(1)}) {
            CpuContext* ctx = update_machine();
            no_body();
            ram_write32(pr::option_enemy_button, option);
            ram_write8(port + 81, latch);
            call_trace_start();
            update(ctx);
            const bool called = option && latch;
            EXPECT_EQ(ram_read8(port + 81), called ? 0u : latch) << option << latch;
            std::vector<u32> expected{0x8005f8cc, 0x8005fb94};
            if (called) expected.insert(expected.begin(), 0x8005f874);
            EXPECT_EQ(update_returns(), expected) << option << latch;
        }
    }
}

TEST(PlayerUpdatePreparation, MarkPreviousPositionColourAndTheModelByState) {
    struct Case {
        u32 state;
        bool model;
    };
    for (const Case& c : {Case{1, true}, {0x40000, true}, {64, true}, {0x1000, false}, {0x2000, false},
                          {0x4000, false}, {0x8000, false}}) {
        CpuContext* ctx = update_machine();
        ram_write32(player + pr::state, c.state);
        ram_write16(player + pr::flags, 0x8);
        vec3_put(player + pr::position, {100, -200, 300});
        ram_write32(player + pr::model_colour, 0xffffffff);
        seam_replace(player_move_collide_addr, [](CpuContext*) { vec3_put(player + pr::position, {1, 2, 3}); });
        call_trace_start();
        update(ctx);
        EXPECT_EQ(vec3_at(player + pr::previous_position), (V3{100, -200, 300})) << c.state;
        EXPECT_EQ(ram_read32(player + pr::model_colour), 0x00808080u) << c.state;
        EXPECT_EQ(ram_read16(player + pr::flags) & 0xc, 0x4u) << c.state;  // drawn, not in liquid
        const CallTrace calls = update_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0] == traced_call(player_move_collide_addr, 0x8005f8cc, {player}), c.model) << c.state;
    }
}

TEST(PlayerUpdateLiquid, ModeSurfaceDamageAndRipples) {
    struct Case {
        const char* what;
        s32 mode, surface, damage;
        u32 frame;
        bool in_liquid, hit, ripple;
    };
    // Feet at y + (10 << 12) = 0x1a000.
    const Case cases[] = {
        {"mode 0: never", 0, 0, 0, 0, false, false, false},
        {"mode 2: never", 2, 0, 0, 0, false, false, false},
        {"mode 1, surface above the feet, frame 4: ripple", 1, 0x19fff, 0, 4, true, false, true},
        {"mode 5, frame 6: in, no ripple", 5, 0x19fff, 0, 6, true, false, false},
        {"feet exactly at the surface: out", 1, 0x1a000, 0, 0, false, false, false},
        {"surface below the feet: out", 1, 0x1a001, 0, 0, false, false, false},
        {"damage: the hit entry, no ripple on frame 8", 1, 0, 3, 8, true, true, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        no_body();
        ram_write8(player + pr::feet, 10);
        vec3_put(player + pr::position, {0x5000, 0x10000, -0x3000});
        ram_write32(pr::level_number, u32(c.mode));
        ram_write32(pr::plane_height, u32(c.surface));
        ram_write32(pr::liquid_damage, u32(c.damage));
        ram_write32(pr::frame_count, c.frame);
        ram_write16(player + pr::flags, 0x8);
        call_trace_start();
        update(ctx);
        EXPECT_EQ(ram_read16(player + pr::flags) & 8, c.in_liquid ? 8u : 0u) << c.what;
        CallTrace expected{traced_call(player_move_collide_addr, 0x8005f8cc)};
        if (c.hit) expected.push_back(traced_call_by_address(entry6_fn, 0x8005f950, {player, 3, pr::knock_back, 0}));
        if (c.ripple) {
            expected.push_back(traced_call(random_next_addr, 0x8005f998, {32}));
            expected.push_back(traced_call(random_next_addr, 0x8005f9a4, {4096}));
            expected.push_back(traced_call(lobj_alloc_addr, 0x8005f9f8, {116}));
            expected.push_back(traced_call(random_next_addr, 0x8005fa0c, {32}));
            expected.push_back(traced_call(random_next_addr, 0x8005fa18, {4}));
            expected.push_back(traced_call(ring_wave_init_addr, 0x8005fa4c));
        }
        expected.push_back(traced_call(player_read_directions_addr, 0x8005fb94, {player}));
        EXPECT_EQ(update_calls(), expected) << c.what;
    }
}

TEST(PlayerUpdateLiquid, TheRippleCentreSizeColourAndRateFromTheFourDraws) {
    CpuContext* ctx = update_machine();
    no_body();
    vec3_put(player + pr::position, {0x5000, 0x40000, -0x3000});
    ram_write32(pr::level_number, 1);
    ram_write32(pr::plane_height, 0x1000);
    // r = 5 + 32, angle 1024 (sin 4096, cos 0), size 7 + 32, rate 2 + 4.
    doubles().draws = {5, 1024, 7, 2};
    struct Seen {
        u32 a0, a2, a3, stack[4];
        V3 centre;
    };
    static Seen seen;
    seen = {};
    seam_replace(ring_wave_init_addr, [](CpuContext* c) {
        seen = {c->r[kit::a0], c->r[kit::a2], c->r[kit::a3], {}, vec3_at(c->r[kit::a1])};
        for (u32 i = 0; i < 4; i++) seen.stack[i] = ram_read32(c->r[kit::sp] + 16 + 4 * i);
    });
    update(ctx);
    EXPECT_EQ(seen.a0, ring_block);
    EXPECT_EQ(seen.centre, (V3{0x5000 + 4096 * 37, 0x1000, -0x3000}));
    EXPECT_EQ(seen.a2, 39u);
    EXPECT_EQ(seen.a3, 16u);
    EXPECT_EQ(std::vector<u32>(seen.stack, seen.stack + 4), (std::vector<u32>{64, 16, 12, 6}));
}

TEST(PlayerUpdateLiquid, NoLightObjectNoRing) {
    CpuContext* ctx = update_machine();
    no_body();
    ram_write32(pr::level_number, 1);
    ram_write32(pr::plane_height, u32(-0x100000));
    doubles().lobj_answer = 0;
    call_trace_start();
    update(ctx);
    EXPECT_EQ(update_returns(), (std::vector<u32>{0x8005f8cc, 0x8005f998, 0x8005f9a4, 0x8005f9f8, 0x8005fb94}));
}

TEST(PlayerUpdateResets, PerFrameValuesGroundCountAndMoveRamp) {
    CpuContext* ctx = update_machine();
    no_body();
    ram_write16(player + pr::radius, 50);
    svec3_put(player + pr::rotation, {11, 22, 33});
    ram_write16(player + pr::airborne_frames, 9);
    ram_write8(player + pr::jump_count, 1);
    ram_write8(player + pr::weapon_enable, 0);
    update(ctx);
    EXPECT_EQ(ram_read16(player + pr::radius), 100u);
    EXPECT_EQ(svec3_at(player + pr::rotation), (S3{0, 22, 0}));
    EXPECT_EQ(ram_read16(player + pr::airborne_frames), 0u);
    EXPECT_EQ(ram_read8(player + pr::jump_count), 0u);
    EXPECT_EQ(ram_read8(player + pr::weapon_enable), 1u);

    // Off the ground the count rises, wrapping at 16 bits; the jump count stays.
    ram_write16(player + pr::support, 0);
    ram_write16(player + pr::airborne_frames, 0xffff);
    ram_write8(player + pr::jump_count, 1);
    update(ctx);
    EXPECT_EQ(ram_read16(player + pr::airborne_frames), 0u);
    EXPECT_EQ(ram_read8(player + pr::jump_count), 1u);
    update(ctx);
    EXPECT_EQ(ram_read16(player + pr::airborne_frames), 1u);

    // The ramp: up by one per frame of deflection to 8, down by one to 0.
    ram_write32(port + pr::port_type, 0x73);
    ram_write8(port + pr::port_sticks, 0x80);  // forward axis pushed
    ram_write32(player + pr::hold_ramp, 0);
    for (u32 expected : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 8u}) {
        update(ctx);
        EXPECT_EQ(ram_read32(player + pr::hold_ramp), expected);
    }
    ram_write8(port + pr::port_sticks, 0);
    for (u32 expected : {7u, 6u, 5u, 4u, 3u, 2u, 1u, 0u, 0u}) {
        update(ctx);
        EXPECT_EQ(ram_read32(player + pr::hold_ramp), expected);
    }
}

TEST(PlayerUpdateResets, FreeRiseNeedsTheOptionAndBothButtons) {
    struct Case {
        const char* what;
        u32 option;
        u8 a, b, up, down;
        s32 dy;
    };
    const Case cases[] = {
        {"up", 1, 1, 1, 1, 0, -0x60000},     {"down", 1, 1, 1, 0, 1, 0x60000},
        {"both: no change", 1, 1, 1, 1, 1, 0}, {"option off", 0, 1, 1, 1, 0, 0},
        {"entry 6 released", 1, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        no_body();
        ram_write32(pr::option_free_rise, c.option);
        ram_write8(pr::port_first + 64, c.a);
        ram_write8(pr::port_first + 96, c.b);
        ram_write8(pr::port_first + 0, c.up);
        ram_write8(pr::port_first + 48, c.down);
        ram_write32(player + pr::height, 0x100000);
        update(ctx);
        EXPECT_EQ(s32(ram_read32(player + pr::height)), 0x100000 + c.dy) << c.what;
    }
}

TEST(PlayerUpdateResets, TheLongFallKillsOnlyWithoutFallHeightsOrTheOption) {
    struct Case {
        const char* what;
        u8 anim, finished;
        s32 safe;
        u32 option;
        bool kills;
    };
    const Case cases[] = {
        {"animation 17 ended, no heights", 17, 1, 0, 0, true},
        {"still running", 17, 0, 0, 0, false},
        {"fall heights set", 17, 1, 40, 0, false},
        {"free-rise option", 17, 1, 0, 1, false},
        {"another animation", 16, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        ram_write32(player + pr::state, pr::state_falling);
        ram_write16(player + pr::support, 0);
        ram_write8(player + pr::anim_number, c.anim);
        ram_write8(player + pr::anim_finished, c.finished);
        ram_write32(player + pr::fall_safe, u32(c.safe));
        ram_write32(pr::option_free_rise, c.option);
        call_trace_start();
        update(ctx);
        const std::vector<u32> r = update_returns();
        const bool killed = std::find(r.begin(), r.end(), 0x8005fb8cu) != r.end();
        EXPECT_EQ(killed, c.kills) << c.what;
        // The kill puts the player into the dying state, whose body runs in the same frame.
        EXPECT_EQ(ram_read32(player + pr::state), c.kills ? pr::state_dying : pr::state_falling) << c.what;
        EXPECT_EQ(ram_read16(player + pr::dying_frames) != 0, c.kills) << c.what;
    }
}
