// Level entries activated by kind and the operations over an entry's list:
// objects spawned, scripts run at once, effects made and removed, actors
// called, signalled, put to sleep and woken, world objects hidden, shown and
// hit.
#include <gtest/gtest.h>

#include "game/object_core/light_object.h"
#include "game/script/entry_lists.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_words.h"
#include "tests/game/script/script_machine.h"
#include "tests/support/actor_objects.h"

using namespace script_test;
namespace ao = actor_object;

namespace {

constexpr u32 object_spawn = 0x800641e8;
constexpr u32 path_emitter_activate = 0x8001f6a0;
constexpr u32 path_emitter_remove_entry = 0x8001f718;
constexpr u32 world_object_hit = 0x8001e740;
constexpr u32 model_object_find = 0x8006e0d0;
constexpr u32 lobj_alloc = 0x80032dc0;
constexpr u32 halo_emitter_create = 0x8001c8e8;
constexpr u32 list_at = 0x80171000;  // an entry list laid out by a test
constexpr u32 enemy_class = 0x80180000;

// Entries by kind: kind 1 and 7 as objects, 2 and 9 as world objects with an
// id, 6 with a script, 500 and 501 as effects, the rest as markers.
void entry_of(Writer& w, u32 kind, u32 id = 0, const std::vector<u16>& list = {}) {
    switch (kind) {
        case 1: case 7: w.h(kind).h(0).h(0).list(list).flags({}).position(0, 0, 0); break;
        case 2: case 9: case 6: w.h(kind).list(list).pad().w(id).h(0xffff); break;
        case 500: case 501:
            w.h(kind).position(1, 2, 3).h(10).h(11).h(12).h(13).h(0x1f4).h(0x25).h(0x36).h(0x47).h(0x58).h(0x69);
            break;
        default: w.h(kind).list(list).position(0, 0, 0); break;
    }
}

// A level of the given kinds (entry i has kinds[i]); world objects' ids are
// 0x1000 + index.
LevelFile level_of(const std::vector<u32>& kinds, const std::vector<u16>& owner_list = {}) {
    LevelFile f;
    for (size_t i = 0; i < kinds.size(); i++) {
        const u32 k = kinds[i];
        const u32 id = 0x1000 + u32(i);
        const std::vector<u16> list = i == 0 ? owner_list : std::vector<u16>{};
        f.add([k, id, list](Writer& w) { entry_of(w, k, id, list); });
    }
    return f;
}

void list_put_at(u32 at, const std::vector<u16>& members) {
    ram_write16(at, u16(members.size()));
    for (size_t i = 0; i < members.size(); i++) ram_write16(at + 2 + 2 * u32(i), members[i]);
}

u32 actor(u32 i, u32 entry, u32 record = enemy_class, s16 health = 40) {
    const u32 o = actors::actor_put(object_test::block(i), record);
    ram_write16(o + ao::entry_index, u16(entry));
    ram_write16(o + ao::health, u16(health));
    return o;
}

std::vector<TracedCall> calls_to(u32 target) {
    std::vector<TracedCall> out;
    for (const TracedCall& c : call_trace())
        if (c.target == target) out.push_back(c);
    return out;
}

}  // namespace

// Each index in list order: an entry listed twice is activated twice.
TEST(EntryActivation, AListActivatesItsIndexesInOrder) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 4, 3, 8, 3, 1, 3, 5, 7, 10});
    lay_level(f);
    list_put_at(list_at, {5, 5, 9, 7, 8, 3, 0});
    call_trace_start();
    run(ctx, level_entry_list_activate_addr, list_at);
    CallTrace made;
    for (const TracedCall& c : call_trace())
        if (c.target == object_spawn || c.target == path_emitter_activate) made.push_back(c);
    EXPECT_EQ(made, (CallTrace{
        traced_call(object_spawn, 0x800648d4, {5}),
        traced_call(object_spawn, 0x800648d4, {5}),
        traced_call(path_emitter_activate, 0x80064944, {9}),
        traced_call(object_spawn, 0x800648d4, {7}),
        traced_call(object_spawn, 0x800648d4, {8}),
    }));
    call_trace_start();
    list_put_at(list_at, {});
    run(ctx, level_entry_list_activate_addr, list_at);
    EXPECT_EQ(call_trace().size(), 1u);
}

// A kind-6 entry runs its script on every activation, its count byte raised
// each time and wrapping at 256; without a record nothing happens.
TEST(EntryActivation, AWorldObjectScriptRunsOnEveryActivation) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({6, 6});
    lay_level(f);
    const u32 script = script_at + 0x200;
    script_put({op(0x80065a48), 0, 0xffff}, script);
    const u32 record = record_for(ctx, 0, script);
    call_trace_start();
    for (int i = 0; i < 3; i++) run(ctx, level_entry_activate_addr, 0);
    EXPECT_EQ(ram_read8(record + 7), 3u);
    EXPECT_EQ(calls_to(script_run_addr), (CallTrace(3, traced_call(script_run_addr, 0x80064924, {script, 0, 0}))));
    ram_write8(record + 7, 255);
    run(ctx, level_entry_activate_addr, 0);
    EXPECT_EQ(ram_read8(record + 7), 0u);

    call_trace_start();
    run(ctx, level_entry_activate_addr, 1);
    EXPECT_TRUE(calls_to(script_run_addr).empty());
}

// Kind 10 asks for the entry's light object each time (the maker keeps it to
// one); kinds 3, 4, 8 and unknown kinds do nothing.
TEST(EntryActivation, KindsWithoutAnObjectDoNothing) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({10, 3, 4, 8, 2, 9, 500, 1000});
    lay_level(f);
    for (u32 i = 0; i < 8; i++) {
        call_trace_start();
        run(ctx, level_entry_activate_addr, i);
        run(ctx, level_entry_activate_addr, i);
        const CallTrace& t = call_trace();
        if (i == 0) {
            EXPECT_EQ(calls_to(path_emitter_activate), (CallTrace(2, traced_call(path_emitter_activate, 0x80064944, {0}))));
        } else {
            EXPECT_EQ(t.size(), 2u) << "entry " << i;
        }
    }
}

// A kind-501 entry makes its level effect from the effects' side of the
// allocator; the entry's further values go to the effect's maker.
TEST(EntryActivation, AnActivatedEffectIsMadeFromItsEntry) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 501});
    lay_level(f);
    u32 side_at_alloc = 7;
    u32 block = 0x80172000;
    seam_replace(lobj_alloc, [&](CpuContext* c) {
        side_at_alloc = ram_read32(level::effect_alloc_side);
        c->r[kit::v0] = block;
    });
    std::vector<u32> seen;
    seam_replace(halo_emitter_create, [&](CpuContext* c) {
        seen = {c->r[kit::a0], ram_read32(c->r[kit::a1]), ram_read32(c->r[kit::a1] + 4), ram_read32(c->r[kit::a1] + 8),
                c->r[kit::a2], c->r[kit::a3]};
        for (u32 k = 4; k < 13; k++) seen.push_back(ram_read32(c->r[kit::sp] + 4 * k));
    });
    run(ctx, level_entry_activate_addr, 1);
    EXPECT_EQ(side_at_alloc, 0u);
    EXPECT_EQ(ram_read32(level::effect_alloc_side), 1u);
    EXPECT_EQ(seen, (std::vector<u32>{block, 1 << 12, 2 << 12, 3 << 12, 1, 10, 11, 12, 13, 0xf4, 0x25, 0x36, 0x47,
                                      0x58, 0x69}));
    block = 0;
    seen.clear();
    ram_write32(level::effect_alloc_side, 5);
    run(ctx, level_entry_activate_addr, 1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ram_read32(level::effect_alloc_side), 1u);
}

// Mode 0 calls class entry 2 on every actor of a kind-1 member, mode 1 hits
// each with its own health; actors of other entries are left alone.
TEST(EntryLists, ApplyCallsEveryActorOfAKindOneMember) {
    for (u32 mode : {0u, 1u}) {
        CpuContext* ctx = script_machine();
        LevelFile f = level_of({3, 1, 7, 3, 6, 8}, {1, 2, 3, 4, 5});
        lay_level(f);
        actors::EntryLog log;
        actors::class_record_put(enemy_class, log);
        const u32 a = actor(0, 1, enemy_class, 40), b = actor(1, 1, enemy_class, -3), other = actor(2, 3);
        const u32 c = actor(3, 1, enemy_class, 7), parked = actor(4, 2);
        actors::list_put(ao::list_enemies, {a, other, b});
        actors::list_put(ao::list_actors, {c, parked});
        call_trace_start();
        run(ctx, entry_list_apply_addr, 0, mode);
        const u32 k = mode == 0 ? 2 : 6;
        std::vector<std::pair<u32, u32>> called;  // entry, object
        for (const actors::EntryCall& e : log.calls) called.push_back({e.entry, e.a0});
        EXPECT_EQ(called, (std::vector<std::pair<u32, u32>>{{k, a}, {k, b}, {k, c}}));
        if (mode == 1)
            EXPECT_EQ(calls_to(actors::entry_routine(enemy_class, 6)), (CallTrace{
                traced_call_by_address(actors::entry_routine(enemy_class, 6), 0x80064b04, {a, 40, entry_list::hit_source, 0}),
                traced_call_by_address(actors::entry_routine(enemy_class, 6), 0x80064b04, {b, 0xfffffffd, entry_list::hit_source, 0}),
                traced_call_by_address(actors::entry_routine(enemy_class, 6), 0x80064b04, {c, 7, entry_list::hit_source, 0}),
            }));
    }
    // Other modes call nothing.
    CpuContext* ctx = script_machine();
    actors::EntryLog log;
    actors::class_record_put(enemy_class, log);
    actor(0, 1);
    run(ctx, objects_class_call_by_entry_addr, 1, object_test::block(0), 2);
    EXPECT_TRUE(log.calls.empty());
}

// Of the effects of a kind-500 or kind-501 member, the first found on light
// list 0x800ff434 is marked for removal.
TEST(EntryLists, ApplyMarksTheFirstEffectOfAnEffectMember) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 501, 500, 10}, {1, 2, 3});
    lay_level(f);
    const u32 l0 = 0x80172000, l1 = l0 + 0x100, l2 = l0 + 0x200, l3 = l0 + 0x300;
    struct Effect {
        u32 at, kind_byte, entry;
    };
    const Effect effects[] = {{l0, 7, 1}, {l1, 2, 1}, {l2, 2, 1}, {l3, 2, 2}};
    for (size_t i = 0; i < 4; i++) {
        ram_write32(effects[i].at + light_object::next, i + 1 < 4 ? effects[i + 1].at : 0);
        ram_write8(effects[i].at + light_object::check_mark, u8(effects[i].kind_byte));
        ram_write16(effects[i].at + 10, u16(effects[i].entry));
    }
    ram_write32(light_object::list_434, l0);
    call_trace_start();
    run(ctx, entry_list_apply_addr, 0, 0);
    EXPECT_EQ(ram_read8(l0 + light_object::remove_mark), 0u);
    EXPECT_EQ(ram_read8(l1 + light_object::remove_mark), 1u);
    EXPECT_EQ(ram_read8(l2 + light_object::remove_mark), 0u);
    EXPECT_EQ(ram_read8(l3 + light_object::remove_mark), 1u);
    EXPECT_EQ(calls_to(path_emitter_remove_entry), (CallTrace{traced_call(path_emitter_remove_entry, 0x80064d88, {3})}));
}

// World objects of kind-2 and kind-9 members, found by the id after their
// list: hidden by the flag operation with 0 and by apply in mode 0, shown by
// the flag operation otherwise, hit by apply in mode 1.
TEST(EntryLists, WorldObjectsAreHiddenShownAndHit) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 2, 9, 6, 4, 2}, {1, 2, 3, 4, 5});
    lay_level(f);
    const u32 w1 = world_object, w2 = world_object + 0x40;
    seam_replace(model_object_find, [w1, w2](CpuContext* c) {
        c->r[kit::v0] = c->r[kit::a0] == 0x1001 ? w1 : c->r[kit::a0] == 0x1002 ? w2 : 0;
    });
    ram_write16(w1, 0x8000);
    ram_write16(w2, 0x8001);
    run(ctx, entry_list_flag_models_addr, 0, 0);
    EXPECT_EQ(ram_read16(w1), 0x8001u);
    EXPECT_EQ(ram_read16(w2), 0x8001u);
    call_trace_start();
    run(ctx, entry_list_flag_models_addr, 0, 1);
    EXPECT_EQ(ram_read16(w1), 0x8000u);
    EXPECT_EQ(ram_read16(w2), 0x8000u);
    std::vector<u32> ids;
    for (const TracedCall& c : calls_to(model_object_find)) ids.push_back(c.a[0]);
    EXPECT_EQ(ids, (std::vector<u32>{0x1001, 0x1002, 0x1005}));

    run(ctx, entry_list_apply_addr, 0, 0);
    EXPECT_EQ(ram_read16(w1), 0x8001u);
    ram_write16(w1, 0);
    call_trace_start();
    run(ctx, entry_list_apply_addr, 0, 1);
    EXPECT_EQ(ram_read16(w1), 0u);
    EXPECT_EQ(calls_to(world_object_hit), (CallTrace{traced_call(world_object_hit, 0x80064d64, {w1, 0, 0xffff}),
                                                     traced_call(world_object_hit, 0x80064d64, {w2, 0, 0xffff})}));
}

// The signal (bit 0 of +76) reaches the actors of kind-1 and kind-7 members
// on both lists; other members' actors and other bits are left alone.
TEST(EntryLists, TheSignalReachesTheActorsOfObjectMembers) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 1, 7, 3, 6, 8, 4});
    lay_level(f);
    const u32 a = actor(0, 1), b = actor(1, 2), c = actor(2, 3), d = actor(3, 4), e = actor(4, 2);
    ram_write16(a + ao::signals, 0x10);
    actors::list_put(ao::list_enemies, {a, c, d});
    actors::list_put(ao::list_actors, {b, e});
    list_put_at(list_at, {1, 2, 3, 4, 5, 6});
    run(ctx, entry_list_signal_addr, list_at);
    EXPECT_EQ(ram_read16(a + ao::signals), 0x11u);
    EXPECT_EQ(ram_read16(b + ao::signals), 1u);
    EXPECT_EQ(ram_read16(e + ao::signals), 1u);
    EXPECT_EQ(ram_read16(c + ao::signals), 0u);
    EXPECT_EQ(ram_read16(d + ao::signals), 0u);
}

// Mode 5 puts the awake actors of the members to sleep on the dormant list;
// an actor already asleep is left alone. Any other mode walks the awake
// lists, where no sleeping actor lies: nothing wakes, as in the game.
TEST(EntryLists, SleepModeFivePutsTheMembersActorsToSleep) {
    CpuContext* ctx = script_machine();
    LevelFile f = level_of({3, 1});
    lay_level(f);
    actors::EntryLog log;
    actors::class_record_put(enemy_class, log);
    const u32 awake = actor(0, 1), asleep = actor(1, 1), other = actor(2, 0);
    actors::list_put(ao::list_enemies, {other, awake});
    actors::list_put(ao::list_dormant, {asleep});
    ram_write16(asleep + ao::list_flags, ao::list_asleep);
    ram_write32(asleep + ao::home_list, ao::list_enemies);
    list_put_at(list_at, {1});
    run(ctx, entry_list_sleep_wake_addr, list_at, 5);
    EXPECT_EQ(actors::list_of(ao::list_enemies), (std::vector<u32>{other}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{awake, asleep}));
    EXPECT_EQ(ram_read16(awake + ao::list_flags) & ao::list_asleep, ao::list_asleep);
    EXPECT_EQ(ram_read32(awake + ao::home_list), ao::list_enemies);
    EXPECT_EQ(log.of(ao::entry_sleep).size(), 1u);

    for (u32 mode : {0u, 6u, 0xffu}) {
        run(ctx, entry_list_sleep_wake_addr, list_at, mode);
        EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{awake, asleep})) << mode;
        EXPECT_EQ(actors::list_of(ao::list_enemies), (std::vector<u32>{other})) << mode;
    }
    // The wake walk itself wakes a sleeping actor that it is handed.
    run(ctx, objects_wake_by_entry_addr, ram_read32(ao::list_dormant), 1);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (std::vector<u32>{asleep, awake, other}));
}
