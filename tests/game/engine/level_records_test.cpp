// Looking a level up by name, handing the recorded state back to the player
// and preparing a level run from a start record.
#include <gtest/gtest.h>

#include "game/engine/engine_words.h"
#include "tests/game/engine/progress_machine.h"

using namespace pm;

namespace {

u32 find(CpuContext* ctx, const std::string& name) {
    put_text(level_name_text, name);
    return run(ctx, level_record_find, level_name_text);
}

u32 compares(const CallTrace& t) {
    u32 n = 0;
    for (const TracedCall& c : t) n += c.target == string_compare_nocase;
    return n;
}

}  // namespace

TEST(LevelRecordFind, MatchesNamesIgnoringTheCaseOfAToZOnly) {
    CpuContext* ctx = reset();
    level_table_put({{"One", "GATE", "", "", ""}, {"Two", "DE[P", "", "", ""}, {"Three", "SPIRE", "", "", ""}});
    struct Case {
        const char* name;
        u32 found;
    };
    const Case cases[] = {
        {"GATE", lt::start},      {"gate", lt::start},      {"GaTe", lt::start},
        {"SPIRE", lt::start + 48}, {"spire", lt::start + 48},  // the last record before the closing one
        {"de[p", lt::start + 24}, {"de{p", 0},  // '[' and '{' differ by 0x20 but are no letters
        {"GAT", 0},               {"GATES", 0}, {"", 0},      {"NONE", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(find(ctx, c.name), c.found) << c.name;
}

TEST(LevelRecordFind, AnEmptyTableAndTheClosingRecordAreNeverCompared) {
    CpuContext* ctx = reset();
    level_table_put({});
    call_trace_start();
    EXPECT_EQ(find(ctx, ""), 0u);
    EXPECT_EQ(compares(call_trace()), 0u);

    level_table_put(three_levels);
    call_trace_start();
    EXPECT_EQ(find(ctx, "MISSING"), 0u);
    EXPECT_EQ(compares(call_trace()), 3u);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(LevelRecordFind, ComparesAtMost41Records) {
    CpuContext* ctx = reset();
    // A table without its closing record: 45 records named L0..L44.
    std::vector<Level> many;
    for (int i = 0; i < 45; i++) many.push_back({"t", "L" + std::to_string(i), "", "", ""});
    level_table_put(many);
    call_trace_start();
    EXPECT_EQ(find(ctx, "L40"), lt::start + 40 * 24);
    call_trace_start();
    EXPECT_EQ(find(ctx, "L41"), 0u);
    EXPECT_EQ(compares(call_trace()), 41u);
}

namespace {

// A start record for GATE with the given fields, the table and a player block.
CpuContext* run_machine(u32 bombs, u32 lives, u32 bits, u32 health) {
    CpuContext* ctx = reset();
    level_table_put(three_levels);
    put_text(start + progress::level_name, "GATE");
    put_text(start + progress::checkpoint, "");
    ram_write32(start + progress::bombs, bombs);
    ram_write32(start + progress::lives, lives);
    ram_write8(start + progress::weapon_bits, u8(bits));
    ram_write8(start + progress::current_weapon, 5);
    ram_write32(start + progress::health, health);
    for (u32 id = 0; id < 8; id++) ram_write32(start + progress::ammo + 4 * id, 200 + id);
    ram_write16(0x800ec522, 3);  // the starting-lives setting
    ram_write32(pf::player_list, 0);
    ram_write32(pf::camera_list, camera);
    for (u32 f : {engine::frame_record0, engine::frame_record1})
        for (u32 i = 24; i < 28; i++) ram_write8(f + i, 0x77);
    return ctx;
}

}  // namespace

TEST(StartRun, CallsItsCalleesInOrderWithTheirArguments) {
    CpuContext* ctx = run_machine(5, 4, 0x04, 100);
    put_text(start + progress::checkpoint, "Bridge");
    call_trace_start();
    run(ctx, start_run, start);
    const u32 name = start + progress::level_name;
    const u32 gate = lt::start;
    const u32 p = blocks, c = blocks + 656;
    EXPECT_EQ(call_trace(), (CallTrace{
        traced_call_by_address(start_run, test_return, {start}),
        traced_call(random_seed, 0x80018c50, {0x12a6cc58}),
        traced_call(level_record_find, 0x80018c60, {name}),
        traced_call(string_compare_nocase, 0x800189a4, {ram_read32(gate + lt::name), name}),
        traced_call(loading_bar_begin, 0x80018c78, {name, ram_read32(gate + lt::picture)}),
        traced_call(music_stop_rewind, 0x80018c88),
        traced_call(music_release, 0x80018c90),
        traced_call(sound_bank_release, 0x80018c98),
        traced_call(sound_bank_load, 0x80018ca4, {ram_read32(gate + lt::sound_bank)}),
        traced_call(music_load, 0x80018cb0, {ram_read32(gate + lt::music)}),
        traced_call(cd_setting_store, 0x80018cbc, {2000}),
        traced_call(level_load, 0x80018cc8, {name}),
        traced_call(loading_bar_end, 0x80018cd0),
        traced_call(cd_setting_store, 0x80018cdc, {4}),
        traced_call(object_alloc_clear, 0x80018ce8, {656}),
        traced_call(player_create, 0x80018cf8, {p}),
        traced_call(player_state_restore, 0x80018d10, {start}),
        traced_call(weapon_pickup, 0x80018bd0, {p, 2}),
        traced_call(checkpoint_find, 0x80018d24, {start + progress::checkpoint}),
        traced_call(object_alloc_clear, 0x80018d48, {580}),
        traced_call(camera_object_create, 0x80018d58, {c, p}),
        traced_call(checkpoint_start, 0x80018d60),
        traced_call(record_progress, 0x80018d68),
        traced_call(level_entry_get, 0x80018a4c),
        traced_call(options_snapshot, 0x80018b18, {record + progress::options}),
        traced_call(progress_checksum, 0x80018b24, {record}),
        traced_call(lives_display_show, 0x80018d70),
    }));
    EXPECT_EQ(ram_read32(pf::level_name_word), name);
    EXPECT_EQ(ram_read32(camera + pf::camera_mode), 3u);
    for (u32 f : {engine::frame_record0, engine::frame_record1}) {
        EXPECT_EQ(ram_read8(f + 24), 1) << std::hex << f;
        for (u32 i = 25; i < 28; i++) EXPECT_EQ(ram_read8(f + i), 0) << std::hex << f << " " << i;
    }
    // The progress record holds the run's start, sealed.
    EXPECT_EQ(text_at(record + progress::level_name), "GATE");
    EXPECT_EQ(ram_read32(record + progress::health), 100u);
    EXPECT_EQ(ram_read32(record), checksum_of(record));
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(StartRun, RaisesBombsAndLivesToTheirFloors) {
    struct Case {
        u32 bombs, lives, want_bombs, want_lives;
    };
    const Case cases[] = {
        {0, 0, 3, 3}, {1, 2, 3, 3}, {2, 3, 3, 3}, {3, 4, 3, 4}, {9, 7, 9, 7}, {0xffffffff, 0xfffffffe, 3, 3},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = run_machine(c.bombs, c.lives, 0, 100);
        run(ctx, start_run, start);
        EXPECT_EQ(ram_read32(start + progress::bombs), c.want_bombs) << c.bombs;  // the record too
        EXPECT_EQ(ram_read32(blocks + pf::bombs), c.want_bombs) << c.bombs;
        EXPECT_EQ(ram_read32(pf::lives_count), c.want_lives) << c.lives;
    }
}

TEST(StartRun, RestoresWeaponsOneToSevenTheCurrentWeaponAndTheLowHalfOfHealth) {
    CpuContext* ctx = run_machine(3, 3, 0x81, 0x00010064);
    call_trace_start();
    run(ctx, start_run, start);
    const u32 p = blocks;
    EXPECT_EQ(ram_read16(p + pf::health), 0x0064);
    u32 pickups = 0;
    for (const TracedCall& c : call_trace())
        if (c.target == weapon_pickup) {
            pickups++;
            EXPECT_EQ(c.a[1], 7u);
        }
    EXPECT_EQ(pickups, 1u);  // bit 0 is ignored
    EXPECT_EQ(ram_read32(p + pf::weapon_slots), 0u);
    EXPECT_EQ(ram_read32(weapon(7) + pf::weapon_ammo), 207u);
    EXPECT_EQ(ram_read32(p + pf::current_weapon), 5u) << "the recorded one, though not restored";
}

TEST(StartRun, TwoRunsFromOneRecordDrawTheSameRandomSequence) {
    std::vector<u32> draws[2];
    for (auto& d : draws) {
        CpuContext* ctx = run_machine(3, 3, 0, 100);
        ram_write32(0x800ffc14, 0x99999999);
        run(ctx, start_run, start);
        for (int i = 0; i < 5; i++) d.push_back(run(ctx, 0x80066570, 1000));
    }
    EXPECT_EQ(draws[0], draws[1]);
}

// A name not in the table: no sound is loaded and no picture named (the
// word at address 16 is not read); the run still starts.
TEST(StartRun, ALevelNotInTheTableLoadsNoSoundAndNamesNoPicture) {
    CpuContext* ctx = run_machine(3, 3, 0, 100);
    put_text(start + progress::level_name, "NOWHERE");
    ram_write32(16, 0x80180000);
    call_trace_start();
    run(ctx, start_run, start);
    bool began = false;
    for (const TracedCall& c : call_trace()) {
        EXPECT_NE(c.target, sound_bank_load);
        EXPECT_NE(c.target, music_load);
        EXPECT_NE(c.target, music_stop_rewind);
        if (c.target == loading_bar_begin) {
            began = true;
            EXPECT_EQ(c.a[1], 0u);
        }
    }
    EXPECT_TRUE(began);
    EXPECT_EQ(ram_read32(record), checksum_of(record));
}

// Nothing is stored through a missing object: without a player block the
// low RAM stays as it was; a slot the pickup left empty gets no ammunition.
TEST(StartRun, NoPlayerBlockOrAnEmptySlotStoresNothingThroughThem) {
    CpuContext* ctx = run_machine(1, 3, 0xfe, 0x1234);
    doubles_state.allocation_fails = true;
    std::vector<u8> low(0x400);
    for (u32 i = 0; i < low.size(); i++) low[i] = ram_read8(i);
    call_trace_start();
    run(ctx, start_run, start);
    for (u32 i = 0; i < low.size(); i++) ASSERT_EQ(ram_read8(i), low[i]) << i;
    for (const TracedCall& c : call_trace()) {
        EXPECT_NE(c.target, weapon_pickup);
        EXPECT_NE(c.target, player_create);
        EXPECT_NE(c.target, camera_object_create);
    }
    EXPECT_EQ(ram_read32(start + progress::bombs), 3u) << "the record is still raised";

    ctx = run_machine(3, 3, 0x06, 100);
    doubles_state.pickup_leaves_slot_empty = true;
    for (u32 i = 0; i < 0x100; i += 4) ram_write32(i, 0);
    ram_write32(weapon(1) + pf::weapon_ammo, 0x4444);
    run(ctx, start_run, start);
    for (u32 i = 0; i < 0x100; i += 4) ASSERT_EQ(ram_read32(i), 0u) << i;
    EXPECT_EQ(ram_read32(weapon(1) + pf::weapon_ammo), 0x4444u);
    EXPECT_EQ(ram_read32(blocks + pf::current_weapon), 5u);
}

TEST(PlayerStateRestore, WithAnEmptyPlayerListOnlyTheRecordChanges) {
    CpuContext* ctx = run_machine(0, 3, 0xff, 100);
    call_trace_start();
    run(ctx, player_state_restore, start);
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(ram_read32(start + progress::bombs), 3u);
}
