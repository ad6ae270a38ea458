// The player's creation on a zeroed block, its removal with and without
// freeing the block, and the destruction of its weapons in slot order.
#include <gtest/gtest.h>

#include "game/engine/heap.h"
#include "game/engine/zeroed_alloc.h"
#include "game/math/model_points.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_lists.h"
#include "game/player/player.h"
#include "game/weapon_classes1/weapon_innate.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 model_set_find_addr = 0x8006ed70;
constexpr u32 model_records = 0x800eaef8;
constexpr u32 weapon_class = 0x800a1548;
constexpr u32 create_lo = 0x8005c5c0, create_hi = 0x8005c7c0;
constexpr u32 remove_lo = 0x8005c7c0, remove_hi = 0x8005c868;

// The game data the constructor reads, and a double of the innate weapon's
// constructor that records its arguments and gives the block its class.
struct Created {
    std::vector<std::vector<u32>> weapon_ctor;  // a0, a1, a2 of each call
};

void create_data(Created& c) {
    ram_write16(pr::health_max, 120);
    ram_write8(pr::draw_byte_default, 7);
    ram_write8(pr::feet_default, 9);
    ram_write16(pr::half_584_default, 0x1234);
    seam_replace(model_set_find_addr, [](CpuContext* x) { x->r[kit::v0] = 3; });
    seam_replace(weapon_innate_init_addr, [&c](CpuContext* x) {
        c.weapon_ctor.push_back({x->r[kit::a0], x->r[kit::a1], x->r[kit::a2]});
        ram_write32(x->r[kit::a0], weapon_class);
        x->r[kit::v0] = x->r[kit::a0];
    });
}

u32 new_block(CpuContext* ctx) {
    const u32 b = run(ctx, object_alloc_clear_addr, pr::size);
    EXPECT_NE(b, 0u);
    return b;
}

}  // namespace

TEST(PlayerCreate, GivesEveryFieldItsStartingValueAndHeadsThePlayerList) {
    CpuContext* ctx = player_machine();
    Created c;
    create_data(c);
    effects_record();
    camera_lay_out();
    ram_write32(camera + pr::camera_mode, 7);
    actors::list_put(pr::player_list, {other});
    ram_write32(pr::player_count, 4);
    for (u32 w : {pr::kill_count, pr::attach_active, pr::update_word}) ram_write32(w, 0x55);
    ram_write32(pr::difficulty, 0);
    const u32 p = new_block(ctx);
    call_trace_start();
    EXPECT_EQ(run(ctx, player_create_addr, p), p);

    const u32 b316 = ram_read32(p + pr::block_a), b320 = ram_read32(p + pr::block_b);
    const u32 weapon = ram_read32(p + pr::weapon_slots);
    ASSERT_NE(weapon, 0u);
    EXPECT_EQ(calls_from(create_lo, create_hi),
              (CallTrace{traced_call(character_ctor_addr, 0x8005c5d8, {p}),
                         traced_call(object_list_link_addr, 0x8005c610, {p, pr::player_list}),
                         traced_call(object_set_model_addr, 0x8005c660, {p, pr::model_name}),
                         traced_call(heap_alloc_addr, 0x8005c6b8, {32, 0, 1}),
                         traced_call(heap_alloc_addr, 0x8005c6c8, {16, 0, 1}),
                         traced_call(player_anim_reset_addr, 0x8005c728, {p}),
                         traced_call(heap_alloc_zeroed_addr, 0x8005c750, {88}),
                         traced_call(weapon_innate_init_addr, 0x8005c768, {weapon, pr::enemy_list, 0}),
                         traced_call(object_model_points_set_addr, 0x8005c7a0, {p, pr::model_table})}));
    // The animation reset: animation 0 once to its last frame.
    EXPECT_EQ(calls_from(0x8005e9e4, 0x8005ea1c),
              (CallTrace{traced_call(object_set_anim_addr, 0x8005ea04, {p, 0, 0, 0xffffffff})}));

    struct Field {
        const char* what;
        u32 offset, width, value;
    };
    const Field fields[] = {
        {"flags", pr::flags, 2, 0x82},
        {"class", 68, 4, pr::player_class},
        {"kind", pr::kind, 2, 50},
        {"list flags", 78, 2, 0x10},
        {"draw bytes a", pr::draw_bytes_a, 1, 1},
        {"draw bytes a+1", pr::draw_bytes_a + 1, 1, 7},
        {"draw bytes a+2", pr::draw_bytes_a + 2, 1, 1},
        {"draw bytes b", pr::draw_bytes_b, 1, 5},
        {"draw bytes b+1", pr::draw_bytes_b + 1, 1, 1},
        {"draw bytes b+2", pr::draw_bytes_b + 2, 1, 5},
        {"draw half", pr::draw_half, 2, 2},
        {"radius", pr::radius, 2, 100},
        {"health", pr::health, 2, 120},
        {"model set", 27, 1, 3},
        {"ground valid", pr::ground_valid, 1, 1},
        {"port", pr::port, 4, port},
        {"player word", pr::player_word, 4, 1},
        {"state", pr::state, 4, 1},
        {"bombs", pr::bombs, 4, 3},
        {"feet", pr::feet, 1, 9},
        {"584", pr::half_584, 2, 0x1234},
        {"current weapon", pr::weapon_current, 4, 0},
        {"previous weapon", pr::weapon_previous, 4, 1},
        {"next in list", 28, 4, other},
        {"previous in list", 48, 4, 0},
    };
    for (const Field& f : fields) {
        const u32 v = f.width == 1 ? ram_read8(p + f.offset) : f.width == 2 ? ram_read16(p + f.offset) : ram_read32(p + f.offset);
        EXPECT_EQ(v, f.value) << f.what;
    }
    for (u32 i = 1; i < 8; i++) EXPECT_EQ(ram_read32(p + pr::weapon_slots + 4 * i), 0u) << i;
    EXPECT_EQ(ram_read32(weapon + 40), 7u);
    EXPECT_EQ(ram_read16(b316 + 0), 0u);
    EXPECT_EQ(ram_read16(b316 + 2), 0xf000u);
    EXPECT_EQ(ram_read16(b316 + 4), 0u);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(ram_read8(b320 + i), 128u);
    EXPECT_EQ(ram_read32(model_records + 64 * 3 + 28), pr::model_table + 4);

    EXPECT_EQ(ram_read32(pr::player_list), p);
    EXPECT_EQ(actors::list_of(pr::player_list), (std::vector<u32>{p, other}));
    EXPECT_EQ(ram_read32(pr::player_count), 5u);
    for (u32 w : {pr::kill_count, pr::attach_active, pr::update_word}) EXPECT_EQ(ram_read32(w), 0u) << std::hex << w;
    EXPECT_EQ(ram_read32(pr::game_word_840), 50u);
    EXPECT_EQ(ram_read32(camera + pr::camera_mode), 3u);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(PlayerCreate, TheInnateWeaponsValueFollowsTheDifficulty) {
    for (auto [difficulty, value] : {std::pair{0u, 7u}, {1u, 5u}, {2u, 5u}}) {
        CpuContext* ctx = player_machine();
        Created c;
        create_data(c);
        effects_record();
        ram_write32(pr::difficulty, difficulty);
        const u32 p = new_block(ctx);
        run(ctx, player_create_addr, p);
        EXPECT_EQ(ram_read32(ram_read32(p + pr::weapon_slots) + 40), value) << difficulty;
    }
}

TEST(PlayerCreate, FailedAllocationsLeaveTheirWordsZeroAndWriteNothingThroughThem) {
    struct Case {
        const char* what;
        u32 failing_size;  // heap_alloc of this size returns 0
    };
    const Case cases[] = {{"block +316", 32}, {"block +320", 16}, {"innate weapon", 88}};
    for (const Case& k : cases) {
        CpuContext* ctx = player_machine();
        Created c;
        create_data(c);
        effects_record();
        const u32 p = new_block(ctx);
        // Low memory: what a write through a zero pointer would reach.
        for (u32 i = 0; i < 64; i += 4) ram_write32(0x80000000 + i, 0xa5a5a5a5);
        seam_replace(heap_alloc_addr, [&k](CpuContext* x) {
            if (x->r[kit::a0] == k.failing_size) {
                x->r[kit::v0] = 0;
                return;
            }
            heap_alloc(x);
        });
        ram_write32(pr::camera_list, 0);
        ram_write32(0x80000000 + pr::camera_mode, 0xa5a5a5a5);
        EXPECT_EQ(run(ctx, player_create_addr, p), p) << k.what;
        for (u32 i = 0; i < 64; i += 4) EXPECT_EQ(ram_read32(0x80000000 + i), 0xa5a5a5a5u) << k.what << " " << i;
        EXPECT_EQ(ram_read32(0x80000000 + pr::camera_mode), 0xa5a5a5a5u) << k.what;
        EXPECT_EQ(ram_read32(p + pr::block_a) == 0, k.failing_size == 32) << k.what;
        EXPECT_EQ(ram_read32(p + pr::block_b) == 0, k.failing_size == 16) << k.what;
        EXPECT_EQ(ram_read32(p + pr::weapon_slots) == 0, k.failing_size == 88) << k.what;
        EXPECT_EQ(c.weapon_ctor.size(), k.failing_size == 88 ? 0u : 1u) << k.what;
        EXPECT_EQ(ram_read32(p + pr::bombs), 3u) << k.what;
    }
}

TEST(PlayerRemove, UndoesTheCreationAndFreesTheBlockOnlyForBitZero) {
    for (u32 flags : {0u, 3u}) {
        CpuContext* ctx = player_machine();
        Created c;
        create_data(c);
        effects_record();
        actors::list_put(pr::player_list, {other});
        ram_write32(pr::player_count, 1);
        const u32 p = new_block(ctx);
        run(ctx, player_create_addr, p);
        ASSERT_EQ(ram_read32(pr::player_count), 2u);
        actors::EntryLog log;
        actors::class_record_put(test_class, log, 8);
        const u32 weapon = ram_read32(p + pr::weapon_slots);
        ram_write32(weapon, test_class);
        const u32 b316 = ram_read32(p + pr::block_a), b320 = ram_read32(p + pr::block_b);
        call_trace_start();
        run(ctx, player_remove_addr, p, flags);
        CallTrace expected{traced_call(heap_free_addr, 0x8005c7e0, {b316}),
                           traced_call(heap_free_addr, 0x8005c7ec, {b320}),
                           traced_call(object_list_unlink_addr, 0x8005c810, {p, pr::player_list}),
                           traced_call(player_weapons_destroy_addr, 0x8005c834, {p}),
                           traced_call(character_dtor_addr, 0x8005c844, {p, 0})};
        if (flags & 1) expected.push_back(traced_call(object_release_addr, 0x8005c858, {p}));
        EXPECT_EQ(calls_from(remove_lo, remove_hi), expected) << flags;
        EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{test_class, 1, weapon + 8, 3}})) << flags;
        EXPECT_EQ(ram_read32(p + pr::weapon_slots), 0u);
        EXPECT_EQ(actors::list_of(pr::player_list), (std::vector<u32>{other})) << flags;
        EXPECT_EQ(ram_read32(pr::player_count), 1u) << flags;
        EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(PlayerWeaponsDestroy, DestroysTheFilledSlotsInOrderAndEmptiesThem) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    actors::EntryLog log;
    actors::class_record_put(test_class, log, -4);
    const u32 w0 = 0x80160000, w3 = 0x80160100;
    ram_write32(w0, test_class);
    ram_write32(w3, test_class);
    ram_write32(player + pr::weapon_slots + 0, w0);
    ram_write32(player + pr::weapon_slots + 12, w3);
    call_trace_start();
    run(ctx, player_weapons_destroy_addr, player);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{test_class, 1, w0 - 4, 3}, {test_class, 1, w3 - 4, 3}}));
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{{player_weapons_destroy_addr, test_return},
                                                                      {actors::entry_routine(test_class, 1), 0x8005ddc8},
                                                                      {actors::entry_routine(test_class, 1), 0x8005ddc8}}));
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(ram_read32(player + pr::weapon_slots + 4 * i), 0u) << i;
}
