// The list runner: tint steps, two-pass removal, distance sleeping and
// waking, parking, updates, and a walk that survives objects leaving the
// list; the signal flags' clearing.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/math/distances.h"
#include "game/object_core/object_list_run.h"
#include "game/object_core/object_lists.h"
#include "game/object_core/object_sprite.h"
#include "game/object_core/object_tint.h"
#include "game/object_core/object_update.h"
#include "game/script/respawn_triggers.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;

namespace {

using List = std::vector<u32>;
constexpr u32 radius = 100;

struct World {
    actors::EntryLog log;
    std::vector<std::pair<u32, u32>> parks;  // (object, distance) handed to the park routine
    u32 park_this = 0;                       // the object the park routine takes
    List sprites;                            // objects whose sprite update ran
    u32 player = 0;
};

// A player at the origin on the player list, the wake radius, and doubles
// for the park routine and the sprite update.
CpuContext* world_machine(World& w) {
    CpuContext* ctx = object_machine();
    actors::class_record_put(class_a, w.log, 12);
    actors::class_record_put(class_b, w.log);
    w.player = actors::actor_put(block(0), class_b);
    actors::list_put(ao::list_player, {w.player});
    for (u32 h : {ao::list_enemies, ao::list_dormant, ao::list_script_objects}) ram_write32(h, 0);
    ram_write32(ao::wake_radius, radius);
    seam_replace(object_park_far_addr, [&w](CpuContext* c) {
        w.parks.push_back({c->r[kit::a0], c->r[kit::a1]});
        c->r[kit::v0] = c->r[kit::a0] == w.park_this ? 1 : 0;
    });
    seam_replace(object_sprite_update_addr, [&w](CpuContext* c) { w.sprites.push_back(c->r[kit::a0]); });
    return ctx;
}

u32 enemy(u32 i, s32 x, u16 list_flags = 0) {
    const u32 o = actors::actor_put(block(i), class_a, {x, 0, 0});
    ram_write16(o + ao::list_flags, list_flags);
    return o;
}

List updated(const World& w) {
    List out;
    for (const actors::EntryCall& c : w.log.of(ao::entry_update)) out.push_back(c.a0 - 12);
    return out;
}

// The destructor double: unlinks the object from the list at `head` (host
// side) as a class's destructor does.
void destroy_unlinks(World& w, u32 head) {
    actors::class_entry_also(class_a, ao::entry_destroy, w.log, [head](CpuContext* c) {
        const u32 o = c->r[kit::a0] - 12;
        List l = actors::list_of(head);
        l.erase(std::remove(l.begin(), l.end(), o), l.end());
        actors::list_put(head, l);
    });
}

}  // namespace

TEST(ObjectListRun, AnEmptyListCallsNothing) {
    World w;
    CpuContext* ctx = world_machine(w);
    call_trace_start();
    run(ctx, object_list_run_addr, ao::list_enemies);
    EXPECT_EQ(call_trace().size(), 1u);
}

TEST(ObjectListRun, AnAwakeObjectIsTintedMeasuredOfferedToParkingUpdatedAndItsSpriteKept) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 e = enemy(1, -300);
    actors::list_put(ao::list_enemies, {e});
    call_trace_start();
    run(ctx, object_list_run_addr, ao::list_enemies);
    std::vector<u32> direct;
    for (auto [target, ra] : call_trace_returns())
        if (ra >= object_list_run_addr && ra < dormant_list_run_addr) direct.push_back(target);
    EXPECT_EQ(direct, (std::vector<u32>{object_tint_step_addr, distance_approx_addr, object_park_far_addr,
                                        object_update_addr, object_sprite_update_addr}));
    EXPECT_EQ(w.parks, (std::vector<std::pair<u32, u32>>{{e, 300}}));
    EXPECT_EQ(ram_read32(e + ao::player_distance), 300u);
    EXPECT_EQ(updated(w), (List{e}));
    EXPECT_EQ(w.sprites, (List{e}));
}

TEST(ObjectListRun, RemovalTakesTwoPassesAndTheWalkGoesOn) {
    World w;
    CpuContext* ctx = world_machine(w);
    destroy_unlinks(w, ao::list_enemies);
    const u32 a = enemy(1, 10), b = enemy(2, 10, 0x12 | ao::list_remove), c = enemy(3, 10);
    ram_write16(b + ao::tint_steps, 5);  // a fade runs on
    ram_write32(b + ao::player_distance, 0x777);
    actors::list_put(ao::list_enemies, {a, b, c});

    run(ctx, object_list_run_addr, ao::list_enemies);
    EXPECT_EQ(ram_read16(b + ao::list_flags), 0x12 | 0xc0);
    EXPECT_EQ(updated(w), (List{a, c}));
    EXPECT_TRUE(w.log.of(ao::entry_destroy).empty());
    EXPECT_EQ(ram_read16(b + ao::tint_steps), 4);
    EXPECT_EQ(ram_read32(b + ao::player_distance), 0x777u);  // no distance for it

    w.log.calls.clear();
    run(ctx, object_list_run_addr, ao::list_enemies);
    EXPECT_EQ(w.log.of(ao::entry_destroy), (std::vector<actors::EntryCall>{{class_a, 1, b + 12, 3}}));
    EXPECT_EQ(updated(w), (List{a, c}));
    EXPECT_EQ(ram_read16(b + ao::tint_steps), 3);  // the tint step ran on both passes
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{a, c}));
    EXPECT_EQ(w.parks.size(), 4u);  // a and c, twice
}

TEST(ObjectListRun, BeyondTheRadiusAnObjectSleepsAndWithinItWakes) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 far = enemy(1, radius + 1, 0x12), free_roamer = enemy(2, 5000, 0x10), near = enemy(3, radius, 0x12);
    actors::list_put(ao::list_enemies, {far, free_roamer, near});

    run(ctx, object_list_run_addr, ao::list_enemies);
    ASSERT_EQ(w.log.of(ao::entry_sleep).size(), 1u);
    EXPECT_EQ(w.log.of(ao::entry_sleep)[0].a0, far + 12);
    EXPECT_EQ(updated(w), (List{free_roamer, near}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{free_roamer, near}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{far}));
    EXPECT_EQ(ram_read32(far + ao::home_list), ao::list_enemies);
    EXPECT_EQ(ram_read16(far + ao::list_flags), 0x13);
    EXPECT_EQ(ram_read32(far + ao::player_distance), radius + 1);
    EXPECT_EQ(ram_read32(free_roamer + ao::player_distance), 5000u);

    run(ctx, dormant_list_run_addr);  // the same update: still too far
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{far}));

    ram_write32(far + ao::position, radius << 12);
    w.log.calls.clear();
    run(ctx, dormant_list_run_addr);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{far, free_roamer, near}));
    EXPECT_EQ(ram_read16(far + ao::list_flags), 0x12);
    EXPECT_EQ(ram_read32(far + ao::player_distance), radius + 1);  // not stored by the dormant walk
    EXPECT_TRUE(w.log.calls.empty());                               // no class entry, no update
}

TEST(ObjectListRun, ASleeperWithoutDistanceWakingStaysAsleep) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 s = enemy(1, 0, ao::list_asleep | 0x10), t = enemy(2, 1, ao::list_asleep | 0x12);
    ram_write32(s + ao::home_list, ao::list_enemies);
    ram_write32(t + ao::home_list, ao::list_enemies);
    actors::list_put(ao::list_dormant, {s, t});
    call_trace_start();
    run(ctx, dormant_list_run_addr);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{s}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{t}));
    size_t distances = 0;
    for (auto [target, ra] : call_trace_returns()) distances += target == distance_approx_addr;
    EXPECT_EQ(distances, 1u);  // only the one with flag 0x2 is measured
}

TEST(ObjectListRun, AParkedObjectIsLeftAlone) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 p = enemy(1, 20000, 0x12 | ao::list_may_park), q = enemy(2, 7);
    ram_write32(p + ao::player_distance, 0x777);
    actors::list_put(ao::list_enemies, {p, q});
    w.park_this = p;
    run(ctx, object_list_run_addr, ao::list_enemies);
    EXPECT_EQ(w.parks, (std::vector<std::pair<u32, u32>>{{p, 20000}, {q, 7}}));
    EXPECT_EQ(ram_read32(p + ao::player_distance), 0x777u);
    EXPECT_EQ(updated(w), (List{q}));
    EXPECT_TRUE(w.log.of(ao::entry_sleep).empty());
    EXPECT_EQ(w.sprites, (List{q}));
}

TEST(ObjectListRun, AnObjectThatPutsItselfToSleepDoesNotStopTheWalk) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 a = enemy(1, 1), b = enemy(2, 1), c = enemy(3, 1);
    actors::list_put(ao::list_enemies, {a, b, c});
    // b's update sends it to sleep onto the dormant list by the game's routine.
    actors::class_entry_also(class_a, ao::entry_update, w.log, [b](CpuContext* k) {
        if (k->r[kit::a0] - 12 != b) return;
        k->r[kit::a0] = b;
        k->r[kit::a1] = ao::list_enemies;
        call_mips(k, object_sleep_addr);
    });
    run(ctx, object_list_run_addr, ao::list_enemies);
    EXPECT_EQ(updated(w), (List{a, b, c}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{a, c}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{b}));
    EXPECT_EQ(w.sprites, (List{a, b, c}));
}

// With no player there is no distance: nothing is measured, parked, sent to
// sleep or woken, and the awake objects are still updated.
TEST(ObjectListRun, WithoutAPlayerTheDistanceWorkIsSkipped) {
    World w;
    CpuContext* ctx = world_machine(w);
    ram_write32(ao::list_player, 0);
    ram_write32(0x80000004, 0xdead);  // what a walk through a 0 player would read
    const u32 a = enemy(1, 5000, 0x12), s = enemy(2, 0, ao::list_asleep | 0x12);
    ram_write32(a + ao::player_distance, 0x777);
    ram_write32(s + ao::home_list, ao::list_enemies);
    actors::list_put(ao::list_enemies, {a});
    actors::list_put(ao::list_dormant, {s});
    call_trace_start();
    run(ctx, object_list_run_addr, ao::list_enemies);
    run(ctx, dormant_list_run_addr);
    for (auto [target, ra] : call_trace_returns()) EXPECT_NE(target, distance_approx_addr);
    EXPECT_TRUE(w.parks.empty());
    EXPECT_EQ(updated(w), (List{a}));
    EXPECT_EQ(ram_read32(a + ao::player_distance), 0x777u);
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{a}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{s}));
}

TEST(ObjectListClearFlags, KeepsOnlyBitZeroAlongTheChain) {
    World w;
    CpuContext* ctx = world_machine(w);
    const u32 a = enemy(1, 0), b = enemy(2, 0), c = enemy(3, 0);
    actors::list_put(ao::list_enemies, {a, b, c});
    ram_write16(a + ao::signals, 0xffff);
    ram_write16(b + ao::signals, 0xfffe);
    ram_write16(c + ao::signals, 0x0005);
    run(ctx, object_list_clear_flags_addr, a);
    EXPECT_EQ(ram_read16(a + ao::signals), 1);
    EXPECT_EQ(ram_read16(b + ao::signals), 0);
    EXPECT_EQ(ram_read16(c + ao::signals), 1);
    run(ctx, object_list_clear_flags_addr, 0);  // an empty chain
}
