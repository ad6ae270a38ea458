// The actor flag methods at all their addresses, the expanding ring effect's
// frame and destructor, the player's pose save, and the walk of the enemy
// list through the game's selector table.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/vec3_ops.h"
#include "game/object_core/lobj_core.h"
#include "game/player/actor_flags.h"
#include "game/player/enemy_walk.h"
#include "game/player/player.h"
#include "game/player/player_contact.h"
#include "game/player/player_small.h"
#include "game/player/player_update.h"
#include "game/player/player_weapon_call.h"
#include "game/player/ring_effect.h"
#include "game/engine/random.h"
#include "game/math/model_points.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/stream/xa_stream.h"
#include "game/weapon_classes3/model_parts_effect.h"
#include "runtime/dispatch.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 ret = 0x80001000;

u32 call(CpuContext* ctx, u32 addr, u32 a0v, u32 a1v = 0) {
    ctx->r[kit::a0] = a0v;
    ctx->r[kit::a1] = a1v;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, addr);
    return ctx->r[kit::v0];
}

TEST(ActorFlags, EveryMethodAtEveryAddress) {
    struct Case {
        const char* what;
        u32 addr, mask, flags_after, v0;
    };
    constexpr u32 before = 0x12345678;
    const Case cases[] = {
        {"flag 0x20 cleared", 0x8005c3c0, 0, before & ~0x20u, before & ~0x20u},
        {"flag 0x20 set", 0x8005c3d4, 0, before | 0x20, before | 0x20},
        {"test", 0x8005c3fc, 0x00ff00f0, before, 0x00340070},
        {"test at the enemy code's address", 0x80075e48, 0x00ff00f0, before, 0x00340070},
        {"test with mask 0", 0x8005c3fc, 0, before, 0},
        {"clear", 0x8005c408, 0x00000078, before & ~0x78u, before & ~0x78u},
        {"clear at the enemy code's address", 0x80075e54, 0x00000078, before & ~0x78u, before & ~0x78u},
        {"clear with mask 0", 0x8005c408, 0, before, before},
        {"set", 0x8005c41c, 0x80000001, before | 0x80000001, before | 0x80000001},
        {"set at the enemy code's address", 0x80075e68, 0x80000001, before | 0x80000001, before | 0x80000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = player_machine();
        player_lay_out();
        ram_write32(player + 396, before);
        EXPECT_EQ(call(ctx, c.addr, player, c.mask), c.v0);
        EXPECT_EQ(ram_read32(player + 396), c.flags_after);
        if (c.addr == 0x8005c408 || c.addr == 0x80075e54) EXPECT_EQ(ctx->r[kit::a1], ~c.mask);
    }
}

TEST(ActorFlags, TheRunningByteAndTheThreeWords) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write8(player + 380, 7);
    call(ctx, actor_cmd_running_clear_addr, player);
    EXPECT_EQ(ram_read8(player + 380), 0u);
    EXPECT_EQ(call(ctx, actor_cmd_running_set_addr, player), 1u);
    EXPECT_EQ(ram_read8(player + 380), 1u);
    constexpr u32 words = 0x80160000;
    ram_write32(words, 11);
    ram_write32(words + 4, 22);
    ram_write32(words + 8, 33);
    call(ctx, actor_words484_set_addr, player, words);
    EXPECT_EQ(ram_read32(player + 484), 11u);
    EXPECT_EQ(ram_read32(player + 488), 22u);
    EXPECT_EQ(ram_read32(player + 492), 33u);
    // The words onto themselves.
    call(ctx, actor_words484_set_addr, player, player + 484);
    EXPECT_EQ(ram_read32(player + 488), 22u);
}

// ---- The expanding ring ---------------------------------------------------------

constexpr u32 ring = 0x80170000;

void ring_put(u16 lifetime, s16 step, s16 step2) {
    for (u32 i = 0; i < 128; i += 4) ram_write32(ring + i, 0);
    ram_write16(ring + 10, lifetime);
    ram_write32(ring + 36, u32(3 << 12));
    ram_write32(ring + 92, 1000);
    ram_write32(ring + 96, 500);
    ram_write16(ring + 116, u16(step));
    ram_write16(ring + 118, u16(step2));
}

TEST(RingEffect, FadesOverItsLifetimeAndThenMarksItself) {
    CpuContext* ctx = player_machine();
    ring_put(16, 10, 5);
    std::vector<u32> colours;
    seam_replace(effect_parts_colour_set_addr, [&](CpuContext* c) {
        colours.push_back(c->r[kit::a1]);
        EXPECT_EQ(c->r[kit::a2], c->r[kit::a1]);
        EXPECT_EQ(c->r[kit::a3], c->r[kit::a1] >> 1);
    });
    bool marked = false;
    seam_replace(lobj_mark_remove_addr, [&](CpuContext* c) { marked = c->r[kit::a0] == ring; });
    for (u32 age = 1; age <= 16; age++) {
        call_trace_start();
        call(ctx, ring_effect_frame_addr, ring);
        EXPECT_FALSE(marked) << age;
    }
    ASSERT_EQ(colours.size(), 16u);
    EXPECT_EQ(colours[0], 239u);
    EXPECT_EQ(colours[1], 223u);
    EXPECT_EQ(colours[14], 15u);
    EXPECT_EQ(colours[15], 0u);
    EXPECT_EQ(ram_read32(ring + 92), 1000u + 160);  // widened by 10 a frame
    EXPECT_EQ(ram_read32(ring + 96), 500u + 80);
    EXPECT_EQ(ram_read32(ring + 24), u32(48 << 12));  // moved by its velocity
    // The 17th call marks it and moves nothing.
    call_trace_start();
    call(ctx, ring_effect_frame_addr, ring);
    EXPECT_TRUE(marked);
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{{ring_effect_frame_addr, ret},
                                                                     {lobj_mark_remove_addr, 0x8005c4bc}}));
    EXPECT_EQ(ram_read32(ring + 24), u32(48 << 12));
}

TEST(RingEffect, ALifetimeOfZeroMarksAtOnceAndANegativeStepShrinks) {
    CpuContext* ctx = player_machine();
    ring_put(0, -10, -4);
    bool marked = false;
    seam_replace(lobj_mark_remove_addr, [&](CpuContext*) { marked = true; });
    call(ctx, ring_effect_frame_addr, ring);
    EXPECT_TRUE(marked);

    ring_put(4, -10, -4);
    call_trace_start();
    call(ctx, ring_effect_frame_addr, ring);
    EXPECT_EQ(ram_read32(ring + 92), 990u);
    EXPECT_EQ(ram_read32(ring + 96), 496u);
    EXPECT_EQ(call_trace_returns(),
              (std::vector<std::pair<u32, u32>>{{ring_effect_frame_addr, ret},
                                                {vec3_add_to_addr, 0x8005c4d0},
                                                {effect_parts_ring_place_addr, 0x8005c4f4},
                                                {effect_parts_colour_set_addr, 0x8005c524}}));
}

TEST(RingEffect, TheDestructorRunsTheBaseDestructorWithoutFreeingThenFrees) {
    for (const u32 flags : {0u, 3u}) {
        SCOPED_TRACE(flags);
        CpuContext* ctx = player_machine();
        ring_put(4, 0, 0);
        seam_replace(lobj_free_addr, [](CpuContext*) {});
        call_trace_start();
        call(ctx, ring_effect_destroy_addr, ring, flags);
        std::vector<std::pair<u32, u32>> want{{ring_effect_destroy_addr, ret},
                                              {model_parts_effect_destroy_addr, 0x8005c558}};
        if (flags & 1) want.push_back({lobj_free_addr, 0x8005c56c});
        EXPECT_EQ(call_trace_returns(), want);
        EXPECT_EQ(call_trace()[1].a[1], 0u);
    }
}

// ---- The pose save ------------------------------------------------------------------

TEST(PlayerPoseSave, CopiesPositionAndRotationByteForByte) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write32(0x800ff5a0, player);
    ram_write32(player + 4, 1 << 12);
    ram_write32(player + 8, 2 << 12);
    ram_write32(player + 12, 3 << 12);
    ram_write16(player + 16, 100);
    ram_write16(player + 18, u16(s16(-200)));
    ram_write16(player + 20, 300);
    ram_write16(player + 408, 0xabcd);  // the halfword before the copy stays
    ram_write16(player + 416, 0x1234);  // and the one after it
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(call(ctx, player_pose_save_addr, 0), player);
        EXPECT_EQ(ram_read32(player + 392), 4096u);
        EXPECT_EQ(ram_read32(player + 396), 8192u);
        EXPECT_EQ(ram_read32(player + 400), 12288u);
        EXPECT_EQ(s16(ram_read16(player + 410)), 100);
        EXPECT_EQ(s16(ram_read16(player + 412)), -200);
        EXPECT_EQ(s16(ram_read16(player + 414)), 300);
        EXPECT_EQ(ram_read16(player + 408), 0xabcdu);
        EXPECT_EQ(ram_read16(player + 416), 0x1234u);
    }
}

TEST(PlayerPoseSave, WithNoPlayerNothingIsWritten) {
    CpuContext* ctx = player_machine();
    ram_write32(0x800ff5a0, 0);
    for (u32 a = 392; a < 416; a += 4) ram_write32(a, 0x5a5a5a5a);
    EXPECT_EQ(call(ctx, player_pose_save_addr, 0), 0u);
    for (u32 a = 392; a < 416; a += 4) EXPECT_EQ(ram_read32(a), 0x5a5a5a5au) << a;
}

// ---- The enemy walk ------------------------------------------------------------------

constexpr u32 table = 0x800a31b8;
constexpr u32 enemies = 0x80120000;

struct Walk {
    CpuContext* ctx;
    actors::EntryLog log;
    std::vector<u32> objs;
};

void walk_lay_out(Walk& w, const std::vector<u16>& selectors) {
    w.ctx = player_machine();
    w.log.calls.clear();
    actors::class_record_put(test_class, w.log, 12);
    for (u32 k = 0; k < 11; k++) ram_write32(table + 4 * k, k % 2 ? 0x8005c3a4 : 0x8005c388);
    w.objs.clear();
    for (u32 i = 0; i < selectors.size(); i++) {
        const u32 o = actors::actor_put(enemies + 0x200 * i, test_class);
        ram_write16(o + 58, selectors[i]);
        w.objs.push_back(o);
    }
    actors::list_put(0x800ff4e8, w.objs);
}

TEST(EnemyWalk, TheTableSelectsWhoseEntryTwoRuns) {
    Walk w;
    walk_lay_out(w, {199, 200, 201, 210, 211, 202});
    call_trace_start();
    call(w.ctx, enemy_list_entry2_walk_addr, 0);
    const auto twos = w.log.of(2);
    ASSERT_EQ(twos.size(), 3u);
    EXPECT_EQ(twos[0].a0, w.objs[1] + 12);
    EXPECT_EQ(twos[0].a1, w.objs[1]);
    EXPECT_EQ(twos[1].a1, w.objs[3]);
    EXPECT_EQ(twos[2].a1, w.objs[5]);
    for (const TracedCall& c : call_trace())
        if (c.target == actors::entry_routine(test_class, 2)) EXPECT_EQ(c.ra, 0x8005c3a4u);
}

TEST(EnemyWalk, AnEnemyThatUnlinksItselfDoesNotBreakTheWalk) {
    Walk w;
    walk_lay_out(w, {200, 200, 200});
    actors::class_entry_also(test_class, 2, w.log, [&](CpuContext* c) {
        const u32 o = c->r[kit::a1];
        if (o == w.objs[1]) {
            ram_write32(w.objs[0] + 28, w.objs[2]);
            ram_write32(o + 28, 0);
        }
    });
    call(w.ctx, enemy_list_entry2_walk_addr, 0);
    ASSERT_EQ(w.log.of(2).size(), 3u);
    EXPECT_EQ(w.log.of(2)[2].a1, w.objs[2]);
}

TEST(EnemyWalk, TheCaseLabelsEntryCopyRunsTheRestOfTheWalk) {
    // Entered at the call label with the frame open, an enemy in a1 and its
    // successor in s0, as the dispatch leaves them: the same entry-2 calls as
    // the whole walk, and the frame closed from its own record.
    Walk w;
    walk_lay_out(w, {200, 200});
    call(w.ctx, enemy_list_entry2_walk_addr, 0);
    std::vector<u32> whole;
    for (const auto& e : w.log.of(2)) whole.push_back(e.a1);

    walk_lay_out(w, {200, 200});
    CpuContext* ctx = w.ctx;
    const u32 sp_before = ctx->r[kit::sp];
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, 0x5555);  // the caller's s0
    ram_write32(ctx->r[kit::sp] + 20, ret);
    ctx->r[kit::a1] = w.objs[0];
    ctx->r[kit::s0] = w.objs[1];
    call_mips(ctx, 0x8005c388);
    std::vector<u32> from_label;
    for (const auto& e : w.log.of(2)) from_label.push_back(e.a1);
    EXPECT_EQ(from_label, whole);
    EXPECT_EQ(whole, (std::vector<u32>{w.objs[0], w.objs[1]}));
    EXPECT_EQ(ctx->r[kit::sp], sp_before);
    EXPECT_EQ(ctx->r[kit::s0], 0x5555u);
}

TEST(EnemyWalkDeathTest, ATableWordThatIsNoLabelIsAJumpTableMiss) {
    EXPECT_EXIT(
        {
            Walk w;
            walk_lay_out(w, {205});
            ram_write32(table + 4 * 5, 0x8005c390);
            call(w.ctx, enemy_list_entry2_walk_addr, 0);
        },
        testing::KilledBySignal(SIGABRT), "jump table at 8005C380: target 8005C390 not in table");
}

}  // namespace

namespace {

// ---- Health with a voice line, the swapped model point, the plain weapon call,
// ---- the countdown words and flag 0x40 ------------------------------------------

TEST(PlayerVoiceLine, HealsUpToTheMaximumAndAsksForALine) {
    struct Case {
        s16 change, health;
    };
    for (const Case& c : {Case{80, 150}, Case{-30, 70}, Case{-130, -30}}) {
        SCOPED_TRACE(c.change);
        CpuContext* ctx = player_machine();
        player_lay_out();
        ram_write16(player + 218, 100);
        ram_write16(0x800ec526, 150);
        seam_replace(random_next_addr, [](CpuContext* x) { x->r[kit::v0] = 1; });
        seam_replace(voice_clip_request_addr, [](CpuContext*) {});
        call_trace_start();
        EXPECT_EQ(call(ctx, player_voice_line_addr, player, u32(s32(c.change))), 1u);
        EXPECT_EQ(s16(ram_read16(player + 218)), c.health);
        const CallTrace calls = calls_from(player_voice_line_addr, 0x8005cee0);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].target, random_next_addr);
        EXPECT_EQ(calls[0].a[0], 2u);
        EXPECT_EQ(calls[1], traced_call(voice_clip_request_addr, 0x8005cecc, {1, 1, player + 4, 1}));
    }
}

TEST(ObjectModelPointSwapped, PassesTheObjectSecond) {
    CpuContext* ctx = player_machine();
    seam_replace(object_model_point_addr, [](CpuContext* x) { x->r[kit::v0] = 77; });
    call_trace_start();
    ctx->r[kit::a2] = 5;
    EXPECT_EQ(call(ctx, object_model_point_swapped_addr, 0x80100000, 0x80100800), 77u);
    EXPECT_EQ(call_trace()[1], traced_call(object_model_point_addr, 0x8005cefc, {0x80100800, 0x80100000, 5}));
}

TEST(PlayerWeaponCallPlain, EntryThreeOfTheCurrentWeaponOrNothing) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        CpuContext* ctx = player_machine();
        player_lay_out();
        actors::EntryLog log;
        actors::class_record_put(test_class, log, 4);
        constexpr u32 weapon = 0x80160000;
        ram_write32(weapon, test_class);  // a weapon keeps its class record at +0
        ram_write32(player + 644, 2);
        ram_write32(player + 620, empty ? 0 : weapon);
        const u32 counter = ram_read32(player + 456);
        call(ctx, player_weapon_call_plain_addr, player);
        const auto threes = log.of(3);
        ASSERT_EQ(threes.size(), empty ? 0u : 1u);
        if (!empty) {
            EXPECT_EQ(threes[0].a0, weapon + 4);
            EXPECT_EQ(threes[0].a1, player + 4);
        }
        EXPECT_EQ(ram_read32(player + 456), counter);
    }
}

TEST(PlayerCountdown, StartClearStepAndActive) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write16(0x800ec664, 9);
    ram_write32(0x800ff5c4, 3);
    call(ctx, player_countdown_start_addr, 0);
    EXPECT_EQ(ram_read32(0x800ff5c8), 9u);
    EXPECT_EQ(ram_read32(0x800ff5c4), 0u);
    EXPECT_EQ(call(ctx, player_countdown_active_addr, 0), 1u);
    ram_write32(0x800ff5c8, 5);
    ram_write32(0x800ff5c4, 3);
    EXPECT_EQ(call(ctx, player_countdown_active_addr, 0), 0u);
    call(ctx, player_countdown_clear_addr, 0);
    EXPECT_EQ(ram_read32(0x800ff5c8), 0u);
    EXPECT_EQ(ram_read32(0x800ff5c4), 0u);
    EXPECT_EQ(call(ctx, player_countdown_active_addr, 0), 0u);

    // A step from 1 clears the actor's bit 0x40; a step from 0 does nothing.
    ram_write16(player, 0x00c1);
    ram_write32(0x800ff5c8, 1);
    call_trace_start();
    call(ctx, player_countdown_step_addr, player);
    EXPECT_EQ(ram_read32(0x800ff5c8), 0u);
    EXPECT_EQ(ram_read16(player), 0x0081u);
    EXPECT_EQ(call_trace()[1], traced_call(player_flag40_set_addr, 0x8005ce3c, {player, 0}));
    ram_write16(player, 0x00c1);
    call(ctx, player_countdown_step_addr, player);
    EXPECT_EQ(ram_read32(0x800ff5c8), 0u);
    EXPECT_EQ(ram_read16(player), 0x00c1u);
}

TEST(PlayerFlag40, OnStartsTheCountdownAndSetsTheBytes) {
    for (const u16 switch_word : {u16(0), u16(7)}) {
        SCOPED_TRACE(switch_word);
        CpuContext* ctx = player_machine();
        player_lay_out();
        ram_write16(player, 0x0001);
        ram_write8(0x800ec6d4, 0x9a);
        ram_write16(0x800ec6d6, switch_word);
        ram_write8(player + 56, 0x55);
        call(ctx, player_flag40_set_addr, player, 1);
        EXPECT_EQ(ram_read16(player), 0x0041u);
        EXPECT_EQ(ram_read32(0x800ff5c8), 32u);
        EXPECT_EQ(ram_read8(player + 57), 0x9au);
        EXPECT_EQ(ram_read8(player + 56), switch_word ? 1u : 0u);
        EXPECT_EQ(ram_read16(0x800ec6d6), switch_word ? 1u : 0u);
        // Off clears the bit alone.
        ram_write32(0x800ff5c8, 17);
        call(ctx, player_flag40_set_addr, player, 0);
        EXPECT_EQ(ram_read16(player), 0x0001u);
        EXPECT_EQ(ram_read32(0x800ff5c8), 17u);
    }
}

}  // namespace

namespace {

TEST(PlayerWeaponCall, TheHoldIsStoredAndTheWeaponCalledEachTime) {
    struct Case {
        const char* what;
        u32 id;
        bool slot_empty;
        u32 hold;
    };
    const Case cases[] = {
        {"a hold of 900", 2, false, 900},
        {"a hold of 0 clears a running one and still calls", 2, false, 0},
        {"an empty slot changes only the hold", 3, true, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = player_machine();
        player_lay_out();
        actors::EntryLog log;
        actors::class_record_put(test_class, log, 4);
        constexpr u32 weapon = 0x80160000;
        ram_write32(weapon, test_class);
        ram_write32(player + 644, c.id);
        ram_write32(player + 612 + 4 * c.id, c.slot_empty ? 0 : weapon);
        ram_write32(player + 456, 77);
        call_trace_start();
        call(ctx, player_weapon_call_addr, player, c.hold);
        EXPECT_EQ(ram_read32(player + 456), c.hold);
        const auto threes = log.of(3);
        ASSERT_EQ(threes.size(), c.slot_empty ? 0u : 1u);
        if (c.slot_empty) continue;
        EXPECT_EQ(threes[0].a0, weapon + 4);
        EXPECT_EQ(threes[0].a1, player + 4);
        const CallTrace own = calls_from(player_weapon_call_addr, player_update_addr);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].ra, 0x8005f678u);
        EXPECT_EQ(own[0].a[2], 0x800ff5e4u);
    }
}

TEST(PlayerWeaponCall, TwiceInAFrameTheSecondHoldStandsAndTheWeaponRunsTwice) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    actors::EntryLog log;
    actors::class_record_put(test_class, log);
    ram_write32(0x80160000, test_class);
    ram_write32(player + 612, 0x80160000);
    call(ctx, player_weapon_call_addr, player, 30);
    call(ctx, player_weapon_call_addr, player, 12);
    EXPECT_EQ(ram_read32(player + 456), 12u);
    EXPECT_EQ(log.of(3).size(), 2u);
}

}  // namespace

namespace {

// ---- The player's lights and the ground colour -------------------------------------

constexpr u32 light_matrix = 0x800ee6f0, colour_matrix = 0x800ee710;

std::vector<s32> halves(u32 at, u32 n) {
    std::vector<s32> out;
    for (u32 i = 0; i < n; i++) out.push_back(s16(ram_read16(at + 2 * i)));
    return out;
}

struct LightCase {
    const char* what;
    u32 ground;       // the colour word +32
    bool weapon_light;
    u8 rgb[3];
    std::vector<s32> colours;  // the colour matrix: reds, greens, blues of lights 1-3
    std::vector<s32> light1;   // light 1's direction
};

TEST(PlayerLightSetup, TheThreeLightsFromGroundWeaponAndCamera) {
    const LightCase cases[] = {
        {"dim ground brought up, no weapon light, brightness 64", 0x40204010, false, {},
         {1024, 512, 512, 1024, 2048, 2048, 1024, 1024, 1024}, {0, -4096, 0}},
        {"bright ground kept, brightness 128", 0x80ff8040, false, {},
         {2048, 1024, 1024, 2048, 2048, 2048, 2048, 4080, 4080}, {0, -4096, 0}},
        {"dark ground, brightness 40: grey 1024", 0x28000000, false, {},
         {1024, 0, 0, 1024, 0, 0, 1024, 0, 0}, {0, -4096, 0}},
        {"weapon light toward +x", 0x80808080, true, {255, 128, 0},
         {4080, 2048, 2048, 2048, 2048, 2048, 0, 2048, 2048}, {4096, 0, 0}},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = player_machine();
        player_lay_out();
        actors::EntryLog log;
        actors::class_record_put(test_class, log, 0);
        ram_write32(player + 32, c.ground);
        constexpr u32 weapon = 0x80160000;
        ram_write32(weapon, test_class);
        ram_write32(player + 644, 1);
        ram_write32(player + 616, weapon);
        // The weapon's point: its difference from the position, shifted down by 12,
        // is what the normalisation takes (a position-sized vector along +x).
        ram_write32(player + 4, 0);
        ram_write32(player + 416, 40u << 24);
        const u8 rgb[3] = {c.rgb[0], c.rgb[1], c.rgb[2]};
        const bool lit = c.weapon_light;
        actors::class_entry_also(test_class, 4, log, [rgb, lit](CpuContext* x) {
            for (u32 i = 0; i < 3; i++) ram_write8(x->r[kit::a1 + i], rgb[i]);
            x->r[kit::v0] = lit ? 1 : 0;
        });
        ram_write32(0x800ff904, 0);  // no camera: light 3 along +z
        call_trace_start();
        call(ctx, player_light_setup_addr, player);
        EXPECT_EQ(halves(colour_matrix, 9), c.colours);
        std::vector<s32> l1 = halves(light_matrix, 3);
        EXPECT_EQ(l1, c.light1);
        EXPECT_EQ(halves(light_matrix + 6, 3), (std::vector<s32>{0, 4096, 0}));
        EXPECT_EQ(halves(light_matrix + 12, 3), (std::vector<s32>{0, 0, 4096}));
        EXPECT_EQ(halves(0x800ffa94, 3), (std::vector<s32>{64, 64, 64}));
        std::vector<std::pair<u32, u32>> want{{player_light_setup_addr, ret},
                                              {actors::entry_routine(test_class, 4), 0x8005d050}};
        if (lit)
            for (auto r : {std::make_pair(vec3_sub_addr, 0x8005d068u), std::make_pair(vec3_shift_right_addr, 0x8005d080u),
                           std::make_pair(vec3_normalize_addr, 0x8005d08cu)})
                want.push_back(r);
        std::vector<std::pair<u32, u32>> own;
        for (const auto& r : call_trace_returns())
            if (r.second == ret || (r.second >= player_light_setup_addr && r.second < player_ground_colour_addr)) own.push_back(r);
        EXPECT_EQ(own, want);
    }
}

TEST(PlayerLightSetup, TheCameraHeadingTurnsLightThreeAndAnEmptySlotAsksNoWeapon) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write32(player + 32, 0x80404040);
    ram_write32(player + 644, 3);  // slot +624 empty
    constexpr u32 cam = 0x80170000;
    ram_write32(0x800ff904, cam);
    ram_write16(cam + 494, 1024 + 4096);  // a quarter turn, masked to 12 bits
    call_trace_start();
    call(ctx, player_light_setup_addr, player);
    EXPECT_EQ(halves(light_matrix + 12, 3), (std::vector<s32>{4096, 0, 0}));
    EXPECT_EQ(call_trace_returns().size(), 1u);
    EXPECT_EQ(halves(light_matrix, 3), (std::vector<s32>{0, -4096, 0}));
    EXPECT_EQ(halves(colour_matrix, 3), (std::vector<s32>{2048, 1024, 1024}));
}

TEST(PlayerGroundColour, FlatAndVertexColouredPolygons) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    constexpr u32 poly = 0x80170000, owner = 0x80171000, table = 0x80172000;
    ram_write8(owner + 27, 6);
    ram_write32(0x800eaef8 + 64 * 6 + 32, table);
    struct Case {
        const char* what;
        u16 flags;
        u32 word12;
        u32 want;
    };
    ram_write32(table + 4 * 5, 0x00101010);
    ram_write32(table + 4 * 9, 0x00200010);
    ram_write32(table + 4 * 2, 0x00200000);
    ram_write32(table + 4 * 7, 0x07000000);  // black, told apart by their top bytes
    ram_write32(table + 4 * 8, 0x08000000);
    const Case cases[] = {
        {"flat", 0x0000, 0xff305080, 0x80305080},
        {"flat grey", 0x0000, 0x00404040, 0x40404040},
        {"three vertices: index 9 first reaches 0x20", 0x0810, 0x00020905, 0x20200010},
        {"four vertices, all black: the first vertex's", 0x0800, 0x08070807, 0x07000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ram_write16(poly, c.flags);
        ram_write32(poly + 12, c.word12);
        ram_write32(player + 32, 0x12345678);
        ctx->r[kit::a2] = owner;
        call(ctx, player_ground_colour_addr, player, poly);
        EXPECT_EQ(ram_read32(player + 32), c.want);
    }
}

}  // namespace
