// The cheats over a player record, weapon objects and class records laid out
// in RAM, with the game's pickup, a weapon class's destructor and a hit
// handler as natives at their addresses: held counts, weapons given and
// taken back, held ammunition, the weapon-slot repair and what a load drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/service_hooks.h"
#include "runtime/test_seam.h"
#include "services/cheats.h"
#include "services/cheats_state.h"
#include "services/game_words.h"
#include "tests/game/startup/startup_machine.h"

namespace {

enum : u32 { health_cheat, lives_cheat, weapons_cheat, ammo_cheat, bombs_cheat, one_hit_cheat };

constexpr u32 player = 0x80100000;
constexpr u32 other_player = 0x80100800;
constexpr u32 weapons_heap = 0x80110000;  // 0x100 a weapon object
constexpr u32 weapon_class = 0x80120000;
constexpr u32 destructor = 0x80040000;
constexpr s16 destructor_adjust = 16;
constexpr u32 pickup = 0x8005E260;
constexpr u32 hit_handler = 0x8003C490;

struct PickupSeen {
    u32 player, id;
    bool unlock_active;
};
std::vector<PickupSeen> pickups;
std::vector<std::pair<u32, u32>> destroyed;  // (a0, a1)

u32 weapon_object(u32 id, u32 generation = 0) { return weapons_heap + 0x800 * generation + 0x100 * id; }

// A 72-byte weapon object with its heap words and class record.
u32 weapon_put(u32 at, s32 ammo = 10) {
    ram_write32(at - 8, 72);
    ram_write32(at - 4, 0);
    for (u32 i = 0; i < 72; i += 4) ram_write32(at + i, 0);
    ram_write32(at, weapon_class);
    ram_write32(at + weapon_ammo_at, u32(ammo));
    return at;
}

u32 slot(u32 p, u32 i) { return ram_read32(p + player_slot_at(i)); }
void slot_put(u32 p, u32 i, u32 w) { ram_write32(p + player_slot_at(i), w); }
u32 current(u32 p = player) { return ram_read32(p + player_current_weapon_at); }
u32 second(u32 p = player) { return ram_read32(p + player_second_weapon_at); }

// The game's pickup as far as the cheats see it: the hook at its entry, a new
// object in the slot and the weapon made current.
void pickup_native(CpuContext* ctx) {
    service_hooks.hook_weapon_pickup(ctx);
    const u32 p = ctx->r[4], id = ctx->r[5];
    pickups.push_back({p, id, weapon_unlock_active()});
    slot_put(p, id, weapon_put(weapon_object(id, 1)));
    ram_write32(p + player_current_weapon_at, id);
}

// The class's entry 1: with a1 = 3 the object is destroyed and its block freed.
void destructor_native(CpuContext* ctx) {
    destroyed.push_back({ctx->r[4], ctx->r[5]});
    ram_write32(ctx->r[4] - u32(destructor_adjust) - 8, 0x80000000u);
}

CpuContext* cheats_machine() {
    CpuContext* ctx = startup_reset();
    cheats_state = CheatsState{};
    pickups.clear();
    destroyed.clear();
    ram_write32(player_list_word, player);
    ram_write32(weapon_class + 8, u32(u16(destructor_adjust)));
    ram_write32(weapon_class + 12, destructor);
    service_hooks.hook_weapon_pickup = hook_weapon_pickup;
    service_hooks.hook_one_hit_kill = hook_one_hit_kill;
    seam_replace(pickup, pickup_native);
    seam_replace(destructor, destructor_native);
    seam_replace(hit_handler, [](CpuContext* c) { service_hooks.hook_one_hit_kill(c); });
    return ctx;
}

struct CheatsOff {
    ~CheatsOff() {
        cheats_state = CheatsState{};
        service_hooks = service_hooks_inert();
    }
};

size_t lines_with(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
    return n;
}

}  // namespace

TEST(Cheats, SwitchesByIndex) {
    CheatsOff off;
    cheats_state = CheatsState{};
    for (u32 i = 0; i < 6; i++) EXPECT_EQ(cheat_enabled(i), 0) << i;
    cheat_set(4, 1);
    cheat_set(6, 1);
    cheat_set(0xFFFFFFFF, 1);
    EXPECT_EQ(cheat_enabled(4), 1);
    EXPECT_EQ(cheat_enabled(6), 0);
    EXPECT_EQ(cheat_enabled(0xFFFFFFFF), 0);
}

TEST(Cheats, OneHitKillRaisesOnlyHitsThatCouldNotKill) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    const u32 enemy = 0x80130000;
    ram_write16(enemy + actor_health_at, u16(s16(-3)));
    struct Case {
        u8 on;
        s32 hit, after;
    } cases[] = {
        {1, 0, 0},         {1, -1, -1},       {1, -30000, -30000}, {1, 20000, 20000}, {1, 70000, 70000},
        {1, 1, 20000},     {1, 19999, 20000}, {1, 250, 20000},     {1, 7, 20000},     {0, 7, 7},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        cheat_set(one_hit_cheat, c.on);
        ctx->r[4] = enemy;
        ctx->r[5] = u32(c.hit);
        call_mips(ctx, hit_handler);
        EXPECT_EQ(s32(ctx->r[5]), c.after) << c.hit;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_with(log, "one hit kill: "), 3u) << log;
    EXPECT_NE(log.find("one hit kill: 80130000 health -3, hit 1"), std::string::npos) << log;
}

TEST(Cheats, HealthHoldsTheOptionWordAndLetsGoOnce) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    ram_write32(player_list_word, 0);  // works without a player too
    cheat_set(health_cheat, 1);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(invulnerability_word), 1u);
    cheat_set(health_cheat, 0);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(invulnerability_word), 0u);
    ram_write32(invulnerability_word, 1);  // the game's own option
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(invulnerability_word), 1u);
}

// Each step: the game's count before the frame (or -1 to leave it), the
// switch, the count after the frame.
TEST(Cheats, LivesAndBombsAreHeld) {
    struct Step {
        s32 game;
        u8 on;
        s32 after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"on at 0 holds 1", {{0, 1, 1}, {0, 1, 1}}},
        {"a loss is undone", {{3, 1, 3}, {2, 1, 3}, {-1, 1, 3}}},
        {"a gain raises the held count", {{3, 1, 3}, {4, 1, 4}, {3, 1, 4}}},
        {"at 0 an extra life raises the held count by one", {{0, 1, 1}, {2, 1, 1}, {-1, 0, 1}}},
        {"off writes the held count back once", {{3, 1, 3}, {1, 0, 3}, {1, 0, 1}, {0, 0, 0}}},
        {"off without holding leaves the count", {{2, 0, 2}, {1, 0, 1}}},
    };
    for (const u32 which : {lives_cheat, bombs_cheat}) {
        const u32 word = which == lives_cheat ? lives_count_word : player + player_bombs_at;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which == lives_cheat ? "lives: " : "bombs: ") + c.what);
            CheatsOff off;
            CpuContext* ctx = cheats_machine();
            for (const Step& s : c.steps) {
                if (s.game >= 0) ram_write32(word, u32(s.game));
                cheat_set(which, s.on);
                cheats_per_frame(ctx);
                EXPECT_EQ(s32(ram_read32(word)), s.after);
            }
        }
    }
}

TEST(Cheats, BombsAreHeldPerPlayerAndNothingIsHeldWithoutOne) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    cheat_set(bombs_cheat, 1);
    cheat_set(lives_cheat, 1);
    ram_write32(player + player_bombs_at, 4);
    ram_write32(lives_count_word, 3);
    cheats_per_frame(ctx);
    // A new player object: its own bombs, not the old player's count.
    ram_write32(player_list_word, other_player);
    ram_write32(other_player + player_bombs_at, 2);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(other_player + player_bombs_at), 2u);
    ram_write32(other_player + player_bombs_at, 1);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(other_player + player_bombs_at), 2u);
    EXPECT_EQ(ram_read32(player + player_bombs_at), 4u);
    // No player: nothing is held; holding starts again at the count then.
    ram_write32(player_list_word, 0);
    cheats_per_frame(ctx);
    ram_write32(lives_count_word, 1);
    ram_write32(player_list_word, other_player);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(lives_count_word), 1u);
    ram_write32(lives_count_word, 0);
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(lives_count_word), 1u);
}

TEST(Cheats, AllWeaponsFillsEmptySlotsAndTakesBackOnlyItsOwn) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    const u32 first = weapon_put(weapon_object(1)), third = weapon_put(weapon_object(3));
    slot_put(player, 1, first);
    slot_put(player, 3, third);
    ram_write32(player + player_current_weapon_at, 3);
    ram_write32(player + player_second_weapon_at, 1);
    cheat_set(weapons_cheat, 1);
    cheats_per_frame(ctx);

    ASSERT_EQ(pickups.size(), 5u);
    const u32 given[] = {2, 4, 5, 6, 7};
    for (u32 k = 0; k < 5; k++) {
        EXPECT_EQ(pickups[k].player, player);
        EXPECT_EQ(pickups[k].id, given[k]);
        EXPECT_TRUE(pickups[k].unlock_active) << "the pickup's voice line would play";
    }
    EXPECT_FALSE(weapon_unlock_active());
    EXPECT_EQ(slot(player, 1), first);
    EXPECT_EQ(slot(player, 3), third);
    EXPECT_EQ(current(), 3u);
    EXPECT_EQ(second(), 1u);
    cheats_per_frame(ctx);
    EXPECT_EQ(pickups.size(), 5u);

    // The game gives weapon 5 itself; the player switches to weapon 4.
    ctx->r[4] = player;
    ctx->r[5] = 5;
    call_mips(ctx, pickup);
    EXPECT_FALSE(pickups.back().unlock_active);
    const u32 fifth = slot(player, 5);
    ram_write32(player + player_current_weapon_at, 4);
    ram_write32(player + player_second_weapon_at, 6);

    cheat_set(weapons_cheat, 0);
    cheats_per_frame(ctx);
    ASSERT_EQ(destroyed.size(), 4u);
    const u32 taken[] = {2, 4, 6, 7};
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(destroyed[k].first, weapon_object(taken[k], 1) + destructor_adjust);
        EXPECT_EQ(destroyed[k].second, 3u);
        EXPECT_EQ(slot(player, taken[k]), 0u);
    }
    EXPECT_EQ(slot(player, 1), first);
    EXPECT_EQ(slot(player, 3), third);
    EXPECT_EQ(slot(player, 5), fifth);
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(second(), 0u);
    cheats_per_frame(ctx);
    EXPECT_EQ(destroyed.size(), 4u);
}

TEST(Cheats, WeaponMarksBelongToThePlayerObject) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    cheat_set(weapons_cheat, 1);
    cheats_per_frame(ctx);
    ASSERT_EQ(pickups.size(), 7u);
    // A new player object after a death: its weapons are the game's own.
    ram_write32(player_list_word, other_player);
    for (u32 i = 1; i <= 7; i++) slot_put(other_player, i, weapon_put(weapon_object(i, 2)));
    cheats_per_frame(ctx);
    cheat_set(weapons_cheat, 0);
    cheats_per_frame(ctx);
    EXPECT_TRUE(destroyed.empty());
    for (u32 i = 1; i <= 7; i++) EXPECT_EQ(slot(other_player, i), weapon_object(i, 2));
}

TEST(Cheats, AmmunitionIsHeldPerSlotObjectAndRaisedByRefills) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    const u32 w = weapon_put(weapon_object(2), 10);
    slot_put(player, 2, w);
    auto ammo = [] { return s32(ram_read32(slot(player, 2) + weapon_ammo_at)); };
    auto set_ammo = [](s32 a) { ram_write32(slot(player, 2) + weapon_ammo_at, u32(a)); };
    cheat_set(ammo_cheat, 1);
    cheats_per_frame(ctx);
    set_ammo(7);
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 10);
    set_ammo(30);  // a refill
    cheats_per_frame(ctx);
    set_ammo(29);
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 30);
    // Another object in the slot: its own ammunition is held.
    slot_put(player, 2, weapon_put(weapon_object(2, 1), 3));
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 3);
    set_ammo(1);
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 3);
    // Off: the ammunition falls; on again, the count then is held.
    cheat_set(ammo_cheat, 0);
    set_ammo(0);
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 0);
    cheat_set(ammo_cheat, 1);
    cheats_per_frame(ctx);
    EXPECT_EQ(ammo(), 0);
}

TEST(Cheats, SlotsNamingFreedObjectsAreEmptied) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    struct Case {
        const char* what;
        u32 slot_word;
        u32 block_word;
        u32 class_record;
        bool sound;
    } cases[] = {
        {"a sound object", weapon_object(1), 72, weapon_class, true},
        {"the heap block freed", weapon_object(2), 0x80000048, weapon_class, false},
        {"a class record off 4 bytes", weapon_object(3), 72, weapon_class + 2, false},
        {"a class record past RAM", weapon_object(4), 72, 0x80200000, false},
        {"a class record below the game", weapon_object(5), 72, 0x8000FFFC, false},
        {"a slot word off 4 bytes", weapon_object(6) + 1, 72, weapon_class, false},
        {"a slot word outside RAM's segment", 0x00110700, 72, weapon_class, false},
    };
    for (u32 i = 1; i <= 7; i++) {
        const Case& c = cases[i - 1];
        const u32 at = c.slot_word & ~3u;
        weapon_put(at | 0x80000000);
        ram_write32(at - 8, c.block_word);
        ram_write32(at, c.class_record);
        slot_put(player, i, c.slot_word);
    }
    ram_write32(player + player_current_weapon_at, 3);
    ram_write32(player + player_second_weapon_at, 2);
    testing::internal::CaptureStderr();
    cheats_per_frame(ctx);
    const std::string log = testing::internal::GetCapturedStderr();
    for (u32 i = 1; i <= 7; i++) {
        SCOPED_TRACE(cases[i - 1].what);
        EXPECT_EQ(slot(player, i), cases[i - 1].sound ? cases[i - 1].slot_word : 0u);
    }
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(second(), 0u);
    EXPECT_EQ(lines_with(log, "slot held a freed object"), 5u) << log;
    EXPECT_NE(log.find("weapon 2 slot held a freed object 80110200 (current 3); emptied (frame "), std::string::npos)
        << log;
    // Reports stop at five; the repair goes on.
    slot_put(player, 6, weapon_object(2));
    testing::internal::CaptureStderr();
    cheats_per_frame(ctx);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(slot(player, 6), 0u);
}

TEST(Cheats, ALoadDropsEveryHoldAndMark) {
    CheatsOff off;
    CpuContext* ctx = cheats_machine();
    for (u32 c : {lives_cheat, bombs_cheat, weapons_cheat, ammo_cheat}) cheat_set(c, 1);
    ram_write32(lives_count_word, 5);
    ram_write32(player + player_bombs_at, 5);
    cheats_per_frame(ctx);
    const u32 w = slot(player, 1);
    ram_write32(w + weapon_ammo_at, 50);
    cheats_per_frame(ctx);

    // The loaded game: fewer lives, bombs and rounds, and weapons of its own
    // in the same objects' places.
    ram_write32(lives_count_word, 2);
    ram_write32(player + player_bombs_at, 1);
    ram_write32(w + weapon_ammo_at, 4);
    cheats_state.unlock_active = 1;  // the load left from inside the pickup
    cheats_after_load();
    EXPECT_FALSE(weapon_unlock_active());
    cheats_per_frame(ctx);
    EXPECT_EQ(ram_read32(lives_count_word), 2u);
    EXPECT_EQ(ram_read32(player + player_bombs_at), 1u);
    EXPECT_EQ(ram_read32(w + weapon_ammo_at), 4u);
    for (u32 c : {lives_cheat, bombs_cheat, weapons_cheat, ammo_cheat}) cheat_set(c, 0);
    cheats_per_frame(ctx);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(ram_read32(lives_count_word), 2u);
    EXPECT_EQ(ram_read32(player + player_bombs_at), 1u);
    // A pickup's voice line after the load is not silenced.
    ctx->r[4] = player;
    ctx->r[5] = 1;
    call_mips(ctx, pickup);
    EXPECT_FALSE(pickups.back().unlock_active);
}
