// Linking and unlinking on the actor lists, sleeping on the dormant list with
// class entry 7 first, waking onto the home list, and placing an actor from
// its level entry's data.
#include <gtest/gtest.h>

#include "game/object_core/object_lists.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;

namespace {

using List = std::vector<u32>;

}  // namespace

TEST(ObjectLists, LinkPutsTheObjectAtTheHead) {
    CpuContext* ctx = object_machine();
    const u32 a = actors::actor_put(block(0), class_a), b = actors::actor_put(block(1), class_a);
    ram_write32(a + ao::previous, 0x1234);  // stale links are overwritten
    ram_write32(a + ao::next, 0x5678);
    ram_write32(ao::list_enemies, 0);
    run(ctx, object_list_link_addr, a, ao::list_enemies);
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{a}));
    EXPECT_EQ(ram_read32(a + ao::next), 0u);
    EXPECT_EQ(ram_read32(a + ao::previous), 0u);
    run(ctx, object_list_link_addr, b, ao::list_enemies);
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{b, a}));
}

TEST(ObjectLists, UnlinkJoinsTheNeighboursAndMovesTheHead) {
    struct Case {
        List before;
        u32 gone;
        List after;
    };
    const u32 a = block(0), b = block(1), c = block(2);
    for (const Case& k : {Case{{a}, a, {}}, Case{{a, b}, a, {b}}, Case{{a, b}, b, {a}}, Case{{a, b, c}, b, {a, c}},
                          Case{{a, b, c}, c, {a, b}}}) {
        CpuContext* ctx = object_machine();
        for (u32 o : {a, b, c}) actors::actor_put(o, class_a);
        actors::list_put(ao::list_enemies, k.before);
        const u32 next = ram_read32(k.gone + ao::next), previous = ram_read32(k.gone + ao::previous);
        run(ctx, object_list_unlink_addr, k.gone, ao::list_enemies);
        EXPECT_EQ(actors::list_of(ao::list_enemies), k.after);
        EXPECT_EQ(ram_read32(k.gone + ao::next), next);  // its own links stay
        EXPECT_EQ(ram_read32(k.gone + ao::previous), previous);
    }
}

TEST(ObjectLists, SleepCallsEntrySevenThenMovesTheObjectToTheDormantList) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log, -4);
    const u32 a = actors::actor_put(block(0), class_a), b = actors::actor_put(block(1), class_a);
    const u32 d = actors::actor_put(block(2), class_a);
    actors::list_put(ao::list_enemies, {a, b});
    actors::list_put(ao::list_dormant, {d});
    ram_write16(d + ao::list_flags, ao::list_asleep);
    List enemies_at_entry;
    actors::class_entry_also(class_a, ao::entry_sleep, log,
                             [&](CpuContext*) { enemies_at_entry = actors::list_of(ao::list_enemies); });
    ram_write16(a + ao::list_flags, 0x12);
    run(ctx, object_sleep_addr, a, ao::list_enemies);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].entry, 7u);
    EXPECT_EQ(log.calls[0].a0, a - 4);
    EXPECT_EQ(enemies_at_entry, (List{a, b}));  // entry 7 ran first
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{b}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{a, d}));
    EXPECT_EQ(ram_read32(a + ao::home_list), ao::list_enemies);
    EXPECT_EQ(ram_read16(a + ao::list_flags), 0x13);
}

TEST(ObjectLists, SleepOfANewObjectTouchesNoOtherList) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    const u32 a = actors::actor_put(block(0), class_a), e = actors::actor_put(block(1), class_a);
    actors::list_put(ao::list_enemies, {e});
    ram_write32(ao::list_dormant, 0);
    run(ctx, object_sleep_addr, a, ao::list_enemies);
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{e}));
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{a}));
}

TEST(ObjectLists, WakeMovesASleeperToTheFrontOfItsHomeListWithoutAClassCall) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    const u32 a = actors::actor_put(block(0), class_a), b = actors::actor_put(block(1), class_a);
    const u32 d = actors::actor_put(block(2), class_a);
    actors::list_put(ao::list_script_objects, {b});
    actors::list_put(ao::list_dormant, {d, a});
    ram_write16(a + ao::list_flags, 0x13);
    ram_write32(a + ao::home_list, ao::list_script_objects);
    run(ctx, object_wake_addr, a);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{d}));
    EXPECT_EQ(actors::list_of(ao::list_script_objects), (List{a, b}));
    EXPECT_EQ(ram_read16(a + ao::list_flags), 0x12);
    EXPECT_TRUE(log.calls.empty());

    // Awake now: a second wake changes nothing.
    call_trace_start();
    run(ctx, object_wake_addr, a);
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(actors::list_of(ao::list_script_objects), (List{a, b}));
    EXPECT_EQ(ram_read16(a + ao::list_flags), 0x12);
}

TEST(ObjectLists, UnlinkingASleeperFromItsHomeListWakesItFirst) {
    CpuContext* ctx = object_machine();
    const u32 a = actors::actor_put(block(0), class_a), b = actors::actor_put(block(1), class_a);
    const u32 d = actors::actor_put(block(2), class_a);
    actors::list_put(ao::list_enemies, {b});
    actors::list_put(ao::list_dormant, {a, d});
    ram_write16(a + ao::list_flags, ao::list_asleep);
    ram_write32(a + ao::home_list, ao::list_enemies);
    run(ctx, object_list_unlink_addr, a, ao::list_enemies);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{d}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{b}));
    EXPECT_EQ(ram_read16(a + ao::list_flags), 0);
}

TEST(ObjectLists, UnlinkingASleeperFromTheDormantListKeepsItAsleep) {
    CpuContext* ctx = object_machine();
    const u32 a = actors::actor_put(block(0), class_a), d = actors::actor_put(block(2), class_a);
    actors::list_put(ao::list_dormant, {d, a});
    ram_write16(a + ao::list_flags, ao::list_asleep);
    ram_write32(a + ao::home_list, ao::list_enemies);
    ram_write32(ao::list_enemies, 0);
    run(ctx, object_list_unlink_addr, a, ao::list_dormant);
    EXPECT_EQ(actors::list_of(ao::list_dormant), (List{d}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (List{}));
    EXPECT_EQ(ram_read16(a + ao::list_flags), ao::list_asleep);
}

TEST(ObjectLists, ReadersPlaceTheObjectAndReturnWhatFollows) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a);
    const u32 data = 0x80160000;
    ram_write32(data + 0, 1);
    ram_write32(data + 4, u32(-2));
    ram_write32(data + 8, 3);
    ram_write16(data + 12, 0x0800);
    ram_write16(data + 14, 0xffff);
    ram_write16(data + 16, 7);
    EXPECT_EQ(run(ctx, object_read_position_addr, o, data), data + 12);
    EXPECT_EQ(run(ctx, object_read_rotation_addr, o, data + 12), data + 18);
    const u32 expected[3] = {4096, u32(-8192), 12288};
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(ram_read32(o + ao::position + 4 * i), expected[i]);
        EXPECT_EQ(ram_read32(o + ao::spawn_position + 4 * i), expected[i]);
    }
    EXPECT_EQ(ram_read16(o + ao::rotation + 0), 0x0800);
    EXPECT_EQ(ram_read16(o + ao::rotation + 2), 0xffff);
    EXPECT_EQ(ram_read16(o + ao::rotation + 4), 7);
}
