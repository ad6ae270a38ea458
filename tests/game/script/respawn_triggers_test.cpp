// Respawn triggers on a small machine: far actors parked at 9000 units and
// spawned again nearer than that, with the callees of other subsystems as
// recording doubles and the distance measured by the game's own estimate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/script/level_file.h"
#include "tests/game/startup/startup_machine.h"

using namespace level_test;

namespace {

constexpr u32 triggers_clear = 0x8006fb04;
constexpr u32 triggers_destroy_all = 0x8006fb60;
constexpr u32 trigger_add = 0x8006fbb0;
constexpr u32 trigger_dtor = 0x8006fc00;
constexpr u32 object_park_far = 0x8006fc84;
constexpr u32 triggers_respawn_near = 0x8006fd18;
constexpr u32 trigger_list = 0x800ff7dc;
constexpr u32 player = 0x80140000;
constexpr u32 the_actor = 0x80141000;
constexpr u32 spawned_at = 0x80142000;
constexpr u32 actor_class = 0x80180000;
constexpr u32 actor_leave = 0x80190000;  // the actor class's entry 2
constexpr u32 level_block = 0x80120000;
constexpr u32 zeroed = 0x80150000;

struct Triggers {
    std::vector<std::string> events;
    u32 zeroed_next = zeroed;
    bool spawn_fails = false;
    u32 spawns = 0;
};

std::string ev(const char* what, std::initializer_list<u32> args) {
    std::string s = what;
    for (u32 a : args) s += " " + std::to_string(s32(a));
    return s;
}

// Entries 0-4: kind-3 positions at x = 0, 8999, 9000, 20000, 100 (whole units).
CpuContext* trigger_machine(Triggers& tr) {
    CpuContext* ctx = startup_reset();
    math_test::math_tables_lay_out();
    LevelFile f;
    for (s32 x : {0, 8999, 9000, 20000, 100}) f.add([x](Writer& w) { w.h(3).list({}).position(x, 0, 0); });
    f.build();
    lay_loaded(level_block, f);
    // The two class records of the game's data: entry 1 the destructor.
    ram_write32(0x800a3acc + 8, 0);
    ram_write32(0x800a3acc + 12, trigger_dtor);
    ram_write32(0x800a3adc + 8, 0);
    ram_write32(0x800a3adc + 12, 0x8006fdc8);
    ram_write32(actor_class + 16, 0);
    ram_write32(actor_class + 20, actor_leave);
    ram_write32(0x800ff5a0, player);
    for (u32 k = 0; k < 12; k += 4) ram_write32(player + 4 + k, 0);
    seam_replace(actor_leave, [&tr](CpuContext* c) { tr.events.push_back(ev("leave", {c->r[4] - the_actor})); });
    seam_replace(0x8002fed8, [&tr](CpuContext* c) {  // heap_alloc_zeroed
        for (u32 i = 0; i < c->r[4]; i += 4) ram_write32(tr.zeroed_next + i, 0);
        c->r[2] = tr.zeroed_next;
        tr.zeroed_next += 0x20;
    });
    seam_replace(0x8002ff34, [&tr](CpuContext* c) { tr.events.push_back(ev("free", {(c->r[4] - zeroed) / 0x20})); });
    seam_replace(0x800641e8, [&tr](CpuContext* c) {  // object_spawn
        tr.events.push_back(ev("spawn", {c->r[4]}));
        if (tr.spawn_fails) {
            c->r[2] = 0;
            return;
        }
        const u32 o = spawned_at + 0x400 * tr.spawns++;
        ram_write16(o + 218, 77);  // the class's own health
        ram_write16(o + 78, 0x10);
        c->r[2] = o;
    });
    return ctx;
}

// The list, first to last: {block number, entry, health}.
std::vector<std::string> list() {
    std::vector<std::string> out;
    for (u32 t = ram_read32(trigger_list); t && out.size() < 16; t = ram_read32(t + 20))
        out.push_back(ev("t", {(t - zeroed) / 0x20, ram_read16(t + 4), u32(s32(s16(ram_read16(t + 6))))}));
    return out;
}

void put_actor(u32 flags, s16 health, u16 entry) {
    ram_write32(the_actor + 68, actor_class);
    ram_write16(the_actor + 78, u16(flags));
    ram_write16(the_actor + 214, entry);
    ram_write16(the_actor + 218, u16(health));
}

// A trigger for entry i with health h, made through trigger_add.
void add(CpuContext* ctx, Triggers& tr, u32 i, s32 h) {
    const u32 t = tr.zeroed_next;
    for (u32 k = 0; k < 24; k += 4) ram_write32(t + k, 0);
    tr.zeroed_next += 0x20;
    EXPECT_EQ(run(ctx, trigger_add, t, i, u32(h)), t);
}

}  // namespace

TEST(TriggerAdd, FillsTheBlockAtTheFrontWithItsEntrysPosition) {
    Triggers tr;
    CpuContext* ctx = trigger_machine(tr);
    add(ctx, tr, 0x10001, -1);  // only the low 16 bits of the index count
    add(ctx, tr, 3, 0x12345);
    EXPECT_EQ(list(), (std::vector<std::string>{"t 1 3 9029", "t 0 1 -1"}));
    EXPECT_EQ(ram_read32(zeroed), 0x800a3accu);
    EXPECT_EQ(ram_read32(zeroed + 8), 8999u << 12);
    EXPECT_EQ(ram_read32(zeroed + 0x20 + 8), 20000u << 12);
}

TEST(ObjectParkFar, ParksMarkedLivingActorsFromNineThousandUnits) {
    struct Case {
        u32 flags;
        s16 health;
        u32 distance;
        bool parked;
    };
    const Case cases[] = {
        {0x4, 10, 9000, true},      {0x4, 10, 8999, false}, {0x4, -1, 50000, false}, {0x4, 0, 9000, true},
        {0x10, 10, 50000, false},   {0x14, 5, 0xffffffff, true},
    };
    for (const Case& c : cases) {
        Triggers tr;
        CpuContext* ctx = trigger_machine(tr);
        put_actor(c.flags, c.health, 2);
        EXPECT_EQ(run(ctx, object_park_far, the_actor, c.distance), u32(c.parked)) << c.distance << " " << c.health;
        if (c.parked) {
            EXPECT_EQ(list(), (std::vector<std::string>{ev("t", {0, 2, u32(s32(c.health))})}));
            EXPECT_EQ(tr.events, (std::vector<std::string>{"leave 0"}));
        } else {
            EXPECT_TRUE(list().empty());
            EXPECT_TRUE(tr.events.empty());
        }
    }
}

TEST(TriggersRespawnNear, SpawnsNearerThanNineThousandWithTheRememberedHealth) {
    Triggers tr;
    CpuContext* ctx = trigger_machine(tr);
    add(ctx, tr, 2, 5);   // block 0, 9000 away: stays
    add(ctx, tr, 1, 0);   // block 1, 8999: health 0 given
    add(ctx, tr, 4, -1);  // block 2, 100: class health kept
    add(ctx, tr, 0, 30);  // block 3, 0: health 30
    run(ctx, triggers_respawn_near);
    // The walk goes on past each destroyed trigger.
    EXPECT_EQ(tr.events, (std::vector<std::string>{"spawn 0", "free 3", "spawn 4", "free 2", "spawn 1", "free 1"}));
    EXPECT_EQ(list(), (std::vector<std::string>{"t 0 2 5"}));
    EXPECT_EQ(ram_read16(spawned_at + 218), 30u);
    EXPECT_EQ(ram_read16(spawned_at + 0x400 + 218), 77u);
    EXPECT_EQ(ram_read16(spawned_at + 0x800 + 218), 0u);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read16(spawned_at + 0x400 * k + 78), 0x14u);
    EXPECT_EQ(ram_read32(zeroed + 0x20 * 3), 0x800a3adcu);  // destroyed through the base class
}

TEST(TriggersRespawnNear, KeepsTriggersWhoseEntryDoesNotSpawnAndDoesNothingWithoutAPlayer) {
    Triggers tr;
    CpuContext* ctx = trigger_machine(tr);
    add(ctx, tr, 0, 3);
    tr.spawn_fails = true;
    run(ctx, triggers_respawn_near);
    EXPECT_EQ(tr.events, (std::vector<std::string>{"spawn 0"}));
    EXPECT_EQ(list().size(), 1u);
    tr.events.clear();
    ram_write32(0x800ff5a0, 0);
    run(ctx, triggers_respawn_near);
    EXPECT_TRUE(tr.events.empty());
    EXPECT_EQ(list().size(), 1u);
}

TEST(TriggersRespawnNear, AParkedActorComesBackAtItsEntryInTheSameUpdate) {
    Triggers tr;
    CpuContext* ctx = trigger_machine(tr);
    put_actor(0x4, 12, 4);  // its entry is 100 units from the player
    EXPECT_EQ(run(ctx, object_park_far, the_actor, 9500), 1u);
    run(ctx, triggers_respawn_near);
    EXPECT_EQ(tr.events, (std::vector<std::string>{"leave 0", "spawn 4", "free 0"}));
    EXPECT_EQ(ram_read16(spawned_at + 218), 12u);
    EXPECT_TRUE(list().empty());
}

TEST(TriggerDestruction, ClearAndDestroyAllEmptyTheListAndFreeEachBlock) {
    for (u32 routine : {triggers_clear, triggers_destroy_all}) {
        Triggers tr;
        CpuContext* ctx = trigger_machine(tr);
        run(ctx, routine);  // empty: nothing
        EXPECT_TRUE(tr.events.empty());
        for (u32 i = 0; i < 3; i++) add(ctx, tr, i, -1);
        run(ctx, routine);
        EXPECT_EQ(tr.events, (std::vector<std::string>{"free 2", "free 1", "free 0"}));
        EXPECT_EQ(ram_read32(trigger_list), 0u);
    }
}

TEST(TriggerDestruction, ADestructorUnlinksFromTheMiddleAndStopsAtTheEndForAStranger) {
    Triggers tr;
    CpuContext* ctx = trigger_machine(tr);
    for (u32 i = 0; i < 3; i++) add(ctx, tr, i, -1);
    run(ctx, trigger_dtor, zeroed + 0x20, 0);  // the middle one, kept
    EXPECT_EQ(list(), (std::vector<std::string>{"t 2 2 -1", "t 0 0 -1"}));
    EXPECT_TRUE(tr.events.empty());
    EXPECT_EQ(ram_read32(zeroed + 0x20), 0x800a3adcu);
    // Not in the list: the walk ends at the list's end and nothing changes.
    const u32 stranger = 0x80170000;
    for (u32 k = 0; k < 24; k += 4) ram_write32(stranger + k, 0);
    ram_write32(0, 0x12345678);
    run(ctx, trigger_dtor, stranger, 1);
    EXPECT_EQ(list(), (std::vector<std::string>{"t 2 2 -1", "t 0 0 -1"}));
    EXPECT_EQ(ram_read32(0), 0x12345678u);
    EXPECT_EQ(tr.events, (std::vector<std::string>{"free " + std::to_string((stranger - zeroed) / 0x20)}));
    // The base destructor only marks and frees.
    run(ctx, 0x8006fdc8, zeroed, 1);
    EXPECT_EQ(ram_read32(zeroed), 0x800a3adcu);
    EXPECT_EQ(list(), (std::vector<std::string>{"t 2 2 -1", "t 0 0 -1"}));
}
