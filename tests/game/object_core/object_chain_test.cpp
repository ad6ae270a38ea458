// Actor blocks, the root, world-object and character constructors and
// destructors, the model-set choice and removal requests.
#include <gtest/gtest.h>

#include "game/engine/heap.h"
#include "game/models/model_sets.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_removal.h"
#include "game/passes/fade_slots.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;

namespace {

// Every call of `addr` with its a0 and a1 (and the class record the object
// in `watch` holds at that moment), in order.
struct Seen {
    u32 target, a0, a1, record;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
    *os << std::hex << "{0x" << s.target << " a0 0x" << s.a0 << " a1 0x" << s.a1 << " record 0x" << s.record << "}";
}

void record_calls(u32 addr, std::vector<Seen>& seen, u32 watch) {
    seam_replace(addr, [addr, &seen, watch](CpuContext* c) {
        seen.push_back({addr, c->r[kit::a0], c->r[kit::a1], ram_read32(watch + ao::class_record)});
    });
}

}  // namespace

TEST(ObjectAlloc, ClearsTheWordsCoveringTheSizeOfAPoolZeroBlock) {
    struct Case {
        u32 size, words_cleared;
    };
    for (const Case c : {Case{6, 2}, Case{0, 0}, Case{8, 2}, Case{9, 3}, Case{1, 1}}) {
        CpuContext* ctx = object_machine();
        const u32 at = block(0);
        for (u32 i = 0; i < 8; i++) ram_write32(at + 4 * i, 0xa5a5a5a5);
        std::vector<u32> args;
        seam_replace(heap_alloc_addr, [&](CpuContext* k) {
            args = {k->r[kit::a0], k->r[kit::a1], k->r[kit::a2]};
            k->r[kit::v0] = at;
        });
        EXPECT_EQ(run(ctx, object_alloc_clear_addr, c.size), at);
        EXPECT_EQ(args, (std::vector<u32>{c.size, 0, 1})) << c.size;
        for (u32 i = 0; i < 8; i++)
            EXPECT_EQ(ram_read32(at + 4 * i), i < c.words_cleared ? 0u : 0xa5a5a5a5u) << c.size << " word " << i;
    }
}

TEST(ObjectAlloc, ReleaseGivesTheBlockBackToTheHeap) {
    CpuContext* ctx = object_machine();
    const u32 a = run(ctx, object_alloc_clear_addr, 100);
    const u32 used = heap_test::in_use(0);
    run(ctx, object_release_addr, a);
    EXPECT_LT(heap_test::in_use(0), used);
    EXPECT_EQ(run(ctx, object_alloc_clear_addr, 100), a);  // first fit takes it again
}

TEST(ObjectChain, CharacterConstructorRunsTheChainFromTheRootAndSetsItsDefaults) {
    CpuContext* ctx = object_machine();
    const u32 o = block(0);
    for (u32 i = 0; i < 0x200; i += 4) ram_write32(o + i, 0);
    ram_write16(o + ao::object_flags, 0x8000);
    ram_write16(o + ao::list_flags, 0x100);
    ram_write16(0x800ec682, 0x0123);
    ram_write16(0x800ec680, 0xfff0);
    call_trace_start();
    EXPECT_EQ(run(ctx, character_ctor_addr, o), o);
    const auto calls = call_trace_returns();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].first, world_object_ctor_addr);
    EXPECT_EQ(calls[2].first, object_root_ctor_addr);

    EXPECT_EQ(ram_read32(o + ao::class_record), ao::character_class);
    EXPECT_EQ(ram_read16(o + ao::object_flags), 0x8002);
    EXPECT_EQ(ram_read16(o + ao::list_flags), 0x112);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(ram_read16(o + ao::scale + 2 * i), 4096);
        EXPECT_EQ(ram_read8(o + ao::draw_bytes_a + i), 1);
        EXPECT_EQ(ram_read8(o + ao::draw_bytes_b + i), 1);
    }
    EXPECT_EQ(ram_read32(o + ao::push_strength), 10u);
    EXPECT_EQ(ram_read16(o + ao::draw_half), 0);
    EXPECT_EQ(ram_read16(o + ao::entry_index), 0xffff);
    EXPECT_EQ(ram_read16(o + ao::sprite_half_size), 0x0123);
    EXPECT_EQ(ram_read16(o + ao::sprite_fade_limit), 0xfff0);
    EXPECT_EQ(ram_read16(o + ao::radius), 50);
    EXPECT_EQ(ram_read32(o + ao::anim_speed), 0x10000u);
    EXPECT_EQ(ram_read8(o + ao::anim_count), 1);
    EXPECT_EQ(ram_read8(o + ao::anim_done), 1);
}

TEST(ObjectChain, EachConstructorLeavesItsOwnRecord) {
    CpuContext* ctx = object_machine();
    const u32 o = block(0);
    EXPECT_EQ(run(ctx, object_root_ctor_addr, o), o);
    EXPECT_EQ(ram_read32(o + ao::class_record), ao::root_class);
    EXPECT_EQ(ram_read16(o + ao::list_flags), 0);  // the root sets no list flags
    EXPECT_EQ(run(ctx, world_object_ctor_addr, o), o);
    EXPECT_EQ(ram_read32(o + ao::class_record), ao::world_object_class);
    EXPECT_EQ(ram_read16(o + ao::object_flags), 0);  // flag 0x2 is the character's
}

// The destructor chain from the character down: the model instance's blocks,
// the attached sprite through its own class, the colour node the object
// owns, and the block itself when bit 0 of a1 is set.
TEST(ObjectChain, CharacterDestructorUndoesEveryLevelOfTheChain) {
    struct Case {
        bool sprite, instance, tinted, owns_node;
        u32 flags;
    };
    const u32 pool = 0x80170000;  // three used nodes of 24 bytes
    for (const Case c : {Case{false, false, false, false, 3}, Case{true, true, true, true, 3},
                         Case{true, false, true, false, 3}, Case{false, true, false, true, 0},
                         Case{false, false, true, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.sprite << c.instance << c.tinted << c.owns_node << " flags " << c.flags);
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        actors::class_record_put(sprite_class, log, 8);
        const u32 o = block(0), sprite = block(1), other = block(2);
        actors::actor_put(o, class_a);
        actors::actor_put(sprite, sprite_class);
        if (c.sprite) ram_write32(o + ao::sprite, sprite);
        if (c.instance) {
            ram_write32(o + ao::pose_buffer, 0x80150000);
            ram_write32(o + ao::joint_states, 0x80150100);
        }
        if (c.tinted) ram_write16(o + ao::object_flags, ao::flag_tinted);
        // Used list: node 0 (other), node 1 (this object when it owns one, else other), node 2 (other).
        for (u32 n = 0; n < 3; n++) {
            ram_write32(pool + 24 * n + 16, n == 1 && c.owns_node ? o : other);
            ram_write32(pool + 24 * n + 20, n < 2 ? pool + 24 * (n + 1) : 0);
        }
        ram_write32(0x800ff1d4, pool);
        std::vector<Seen> seen;
        record_calls(heap_free_addr, seen, o);
        record_calls(fade_slot_release_addr, seen, o);
        seam_replace(actors::entry_routine(sprite_class, 1), [&](CpuContext* k) {
            seen.push_back({actors::entry_routine(sprite_class, 1), k->r[kit::a0], k->r[kit::a1],
                            ram_read32(o + ao::class_record)});
        });

        run(ctx, character_dtor_addr, o, c.flags);

        std::vector<Seen> expected;
        if (c.instance) {
            expected.push_back({heap_free_addr, 0x80150000, 0, ao::character_class});
            expected.push_back({heap_free_addr, 0x80150100, 0, ao::character_class});
        }
        if (c.sprite) expected.push_back({actors::entry_routine(sprite_class, 1), sprite + 8, 3, ao::world_object_class});
        if (c.tinted && c.owns_node) expected.push_back({fade_slot_release_addr, pool + 24, 0, ao::root_class});
        if (c.flags & 1) expected.push_back({heap_free_addr, o, 0, ao::root_class});
        // The a1 of the heap and pool calls is whatever the chain left there.
        for (Seen& s : seen)
            if (s.target != actors::entry_routine(sprite_class, 1)) s.a1 = 0;
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(ram_read32(o + ao::class_record), ao::root_class);
        EXPECT_EQ(ram_read32(o + ao::sprite), c.sprite ? sprite : 0u);  // not cleared
        EXPECT_EQ(ram_read32(o + ao::pose_buffer), c.instance ? 0x80150000u : 0u);
    }
}

TEST(ObjectChain, ReleasingTheOwnedNodeLeavesThePoolsOtherNodesInUse) {
    CpuContext* ctx = object_machine();
    const u32 pool = 0x80170000, o = block(0), other = block(2);
    actors::actor_put(o, class_a);
    ram_write16(o + ao::object_flags, ao::flag_tinted);
    for (u32 n = 0; n < 3; n++) {
        ram_write32(pool + 24 * n + 16, n == 1 ? o : other);
        ram_write32(pool + 24 * n + 20, n < 2 ? pool + 24 * (n + 1) : 0);
    }
    ram_write32(0x800ff1d4, pool);
    ram_write32(0x800ff1d8, 0);
    run(ctx, object_root_dtor_addr, o, 0);
    // The stand-in release (or the pool's own) moves exactly that node.
    EXPECT_EQ(ram_read32(0x800ff1d4), pool);
    EXPECT_EQ(ram_read32(pool + 20), pool + 48);
    EXPECT_EQ(ram_read32(0x800ff1d8), pool + 24);
    EXPECT_EQ(ram_read32(pool + 16), other);
    EXPECT_EQ(ram_read32(pool + 48 + 16), other);
}

TEST(ObjectChain, SetModelKeepsTheSetsLowByteAndClearsTheModelItem) {
    struct Case {
        u32 found;
        u32 byte;
    };
    for (const Case c : {Case{0xffffffffu, 0xff}, Case{5, 5}, Case{39, 39}}) {
        CpuContext* ctx = object_machine();
        const u32 o = actors::actor_put(block(0), class_a);
        ram_write16(o + ao::model_item, 0x1234);
        u32 name = 0;
        seam_replace(model_set_find_addr, [&](CpuContext* k) {
            name = k->r[kit::a0];
            k->r[kit::v0] = c.found;
        });
        EXPECT_EQ(run(ctx, object_set_model_addr, o, 0x80160000), c.found);
        EXPECT_EQ(name, 0x80160000u);
        EXPECT_EQ(ram_read8(o + ao::model_set), c.byte);
        EXPECT_EQ(ram_read16(o + ao::model_item), 0);
    }
}

TEST(ObjectRemoval, MarkingTwiceChangesNothingTheSecondTime) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a);
    ram_write16(o + ao::list_flags, 0x8012);
    EXPECT_EQ(run(ctx, object_remove_pending_addr, o), 0u);
    EXPECT_EQ(run(ctx, object_mark_remove_addr, o), 0x8052u);
    EXPECT_EQ(ram_read16(o + ao::list_flags), 0x8052);
    EXPECT_EQ(run(ctx, object_remove_pending_addr, o), 1u);
    EXPECT_EQ(run(ctx, object_mark_remove_addr, o), 1u);
    EXPECT_EQ(ram_read16(o + ao::list_flags), 0x8052);
    EXPECT_EQ(run(ctx, object_remove_pending_addr, o), 1u);
}
