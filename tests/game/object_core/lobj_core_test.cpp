// Light objects: allocation with its store choice and clearing, list links,
// the removal mark, the damped motion step, random velocities, the base class
// with its live count and the two plain list classes.
#include <gtest/gtest.h>

#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/lobj_core.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/light_object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;
using namespace light_test;

TEST(LightObjectAlloc, ClearsTheWordsCoveringTheSizeFromTheStoreTheFlagChooses) {
    struct Case {
        u32 size, flag, words_cleared;
        s32 store;
    };
    for (const Case c : {Case{6, 0, 2, 0}, Case{6, 1, 2, -1}, Case{0, 0, 0, 0}, Case{8, 7, 2, -1}, Case{9, 0, 3, 0},
                         Case{1, 0, 1, 0}}) {
        CpuContext* ctx = object_machine();
        const u32 at = block(0);
        for (u32 i = 0; i < 8; i++) ram_write32(at + 4 * i, 0xa5a5a5a5);
        ram_write32(lo::alloc_small_flag, c.flag);
        std::vector<u32> args;
        seam_replace(heap_alloc_addr, [&](CpuContext* k) {
            args = {k->r[kit::a0], k->r[kit::a1], k->r[kit::a2]};
            k->r[kit::v0] = at;
        });
        EXPECT_EQ(run(ctx, lobj_alloc_addr, c.size), at);
        EXPECT_EQ(args, (std::vector<u32>{c.size, u32(c.store), 1})) << c.size;
        for (u32 i = 0; i < 8; i++)
            EXPECT_EQ(ram_read32(at + 4 * i), i < c.words_cleared ? 0u : 0xa5a5a5a5u) << c.size << " word " << i;
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(LightObjectAlloc, ABlockFromTheRealHeapGoesBackWithFree) {
    CpuContext* ctx = object_machine();
    ram_write32(lo::alloc_small_flag, 0);
    const u32 a = run(ctx, lobj_alloc_addr, 156);
    EXPECT_GE(a, heap_start);
    EXPECT_LT(a, heap_start + 0x10000);
    const u32 used = heap_test::in_use(0);
    run(ctx, lobj_free_addr, a);
    EXPECT_LT(heap_test::in_use(0), used);
    EXPECT_EQ(run(ctx, lobj_alloc_addr, 156), a);
}

TEST(LightObjectLists, LinkPutsTheObjectFirstAndUnlinkJoinsItsNeighbours) {
    CpuContext* ctx = object_machine();
    const u32 head = lo::list_head(5);
    const u32 a = lobj_put(block(0)), b = lobj_put(block(1)), c = lobj_put(block(2));
    ram_write32(a + lo::previous, 0x1234);  // links are written whatever they held
    ram_write32(a + lo::next, 0x5678);

    run(ctx, lobj_link_addr, a, head);
    EXPECT_EQ(lobj_list(head), (std::vector<u32>{a}));
    EXPECT_EQ(ram_read32(a + lo::previous), 0u);
    EXPECT_EQ(ram_read32(a + lo::next), 0u);
    run(ctx, lobj_link_addr, b, head);
    run(ctx, lobj_link_addr, c, head);
    EXPECT_EQ(lobj_list(head), (std::vector<u32>{c, b, a}));
    EXPECT_EQ(ram_read32(a + lo::previous), b);

    run(ctx, lobj_unlink_addr, b, head);  // the middle one
    EXPECT_EQ(lobj_list(head), (std::vector<u32>{c, a}));
    EXPECT_EQ(ram_read32(b + lo::next), a);  // its own links stay
    run(ctx, lobj_unlink_addr, a, head);      // the last one clears its predecessor's next
    EXPECT_EQ(ram_read32(c + lo::next), 0u);
    EXPECT_EQ(lobj_list(head), (std::vector<u32>{c}));
    run(ctx, lobj_unlink_addr, c, head);  // the only one empties the list
    EXPECT_EQ(ram_read32(head), 0u);
}

TEST(LightObjectLists, UnlinkingAnObjectThatIsNotFirstLeavesTheHeadAlone) {
    CpuContext* ctx = object_machine();
    const u32 head = lo::list_head(0), other = lo::list_head(1);
    const u32 a = lobj_put(block(0)), b = lobj_put(block(1));
    run(ctx, lobj_link_addr, a, head);
    run(ctx, lobj_link_addr, b, head);
    run(ctx, lobj_unlink_addr, a, other);  // the wrong head: only the neighbours change
    EXPECT_EQ(ram_read32(head), b);
    EXPECT_EQ(ram_read32(b + lo::next), 0u);
    EXPECT_EQ(ram_read32(other), 0u);
}

TEST(LightObjectFields, MarkAndPosition) {
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0));
    EXPECT_EQ(run(ctx, lobj_mark_remove_addr, o), 1u);
    EXPECT_EQ(ram_read8(o + lo::remove_mark), 1u);
    const u32 v = block(1);
    ram_write32(v + 0, 0x11111);
    ram_write32(v + 4, 0xfffe0000);
    ram_write32(v + 8, 7);
    run(ctx, lobj_set_position_addr, o, v);
    EXPECT_EQ(ram_read32(o + lo::position + 0), 0x11111u);
    EXPECT_EQ(ram_read32(o + lo::position + 4), 0xfffe0000u);
    EXPECT_EQ(ram_read32(o + lo::position + 8), 7u);
    // A source overlapping the position is read whole before it is stored.
    run(ctx, lobj_set_position_addr, o, o + lo::position + 4);
    EXPECT_EQ(ram_read32(o + lo::position + 0), 0xfffe0000u);
    EXPECT_EQ(ram_read32(o + lo::position + 4), 7u);
    EXPECT_EQ(ram_read32(o + lo::position + 8), 0u);
}

TEST(LightObjectPhysics, TheVelocityDecaysByItsShiftAfterMovingThePosition) {
    struct Case {
        u8 shift;
        s32 velocity;
        std::vector<s32> velocities;  // after each of the steps
    };
    const Case cases[] = {
        {1, 3, {2, 1, 1, 1}},        {1, -3, {-1, 0, 0, 0}}, {0, 100, {0, 0, 0, 0}},
        {33, 3, {2, 1, 1, 1}},       {2, 64, {48, 36, 27, 21}}, {1, -0x7fffffff - 1, {-0x40000000, -0x20000000, -0x10000000, -0x8000000}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        for (u32 i = 0; i < 3; i++) {
            ram_write32(o + lo::velocity + 4 * i, u32(c.velocity));
            ram_write8(o + lo::damping + i, c.shift);
        }
        s32 position = 0;
        s32 velocity = c.velocity;
        for (s32 expected : c.velocities) {
            run(ctx, lobj_physics_step_addr, o);
            position += velocity;
            velocity = expected;
            for (u32 i = 0; i < 3; i++) {
                EXPECT_EQ(word(o + lo::velocity + 4 * i), expected) << int(c.shift) << " " << c.velocity;
                EXPECT_EQ(word(o + lo::position + 4 * i), position) << int(c.shift) << " " << c.velocity;
            }
        }
    }
}

TEST(LightObjectPhysics, AccelerationReachesTheVelocityAfterThePositionMoved) {
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0));
    ram_write32(o + lo::position + 4, 1000);
    ram_write32(o + lo::velocity + 4, 10);
    ram_write32(o + lo::acceleration + 4, u32(-30));
    ram_write8(o + lo::damping + 1, 31);  // -1 >> 31 = -1 of a negative axis
    call_trace_start();
    run(ctx, lobj_physics_step_addr, o);
    EXPECT_EQ(word(o + lo::position + 4), 1010);
    EXPECT_EQ(word(o + lo::velocity + 4), -20 + 1);
    const auto calls = call_trace_returns();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].first, vec3_add_to_addr);
    EXPECT_EQ(calls[2].first, vec3_add_to_addr);
    EXPECT_EQ(calls[3].first, vec3_decay_addr);
}

TEST(LightObjectRandomVelocity, DrawsXThenYThenZOverTwiceTheRangePlusOne) {
    struct Case {
        u32 r;
        std::vector<u32> draws;
        std::vector<s32> axes;
    };
    for (const Case& c : {Case{0, {0, 0, 0}, {0, 0, 0}}, Case{5, {0, 10, 7}, {-5, 5, 2}}, Case{1, {2, 1, 0}, {1, 0, -1}}}) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        ram_write32(o + lo::velocity, 0x1234);
        std::vector<u32> asked;
        size_t next = 0;
        seam_replace(random_next_addr, [&](CpuContext* k) {
            asked.push_back(k->r[kit::a0]);
            k->r[kit::v0] = c.draws[next++];
        });
        run(ctx, lobj_random_velocity_addr, o, c.r);
        EXPECT_EQ(asked, std::vector<u32>(3, 2 * c.r + 1));
        for (u32 i = 0; i < 3; i++) EXPECT_EQ(word(o + lo::velocity + 4 * i), c.axes[i] * 4096) << c.r << " " << i;
    }
}

TEST(LightObjectClasses, ConstructionsRaiseTheLiveCountAndListClassesLinkIntoTheirLists) {
    struct Case {
        u32 create, destroy, record, head;
    };
    for (const Case c : {Case{lobj_list458_create_addr, lobj_list458_destroy_addr, lo::list458_class, lo::list_458},
                         Case{lobj_list434_create_addr, lobj_list434_destroy_addr, lo::list434_class, lo::list_434}}) {
        CpuContext* ctx = object_machine();
        ram_write32(lo::live_count, 7);
        const u32 a = run(ctx, lobj_alloc_addr, 100);
        const u32 b = run(ctx, lobj_alloc_addr, 100);
        EXPECT_EQ(ram_read32(lo::live_count), 7u);  // allocation alone counts nothing
        EXPECT_EQ(run(ctx, c.create, a), a);
        EXPECT_EQ(run(ctx, c.create, b), b);
        EXPECT_EQ(ram_read32(lo::live_count), 9u);
        EXPECT_EQ(ram_read32(a + lo::class_record), c.record);
        for (u32 i = 0; i < 3; i++) EXPECT_EQ(ram_read8(a + lo::damping + i), 1u);
        EXPECT_EQ(lobj_list(c.head), (std::vector<u32>{b, a}));

        const u32 used = heap_test::in_use(0);
        ram_write32(b + lo::class_record, 0x800a0000);  // a derived class's record
        call_trace_start();
        run(ctx, c.destroy, b, 0);  // a derived destructor's call: not freed
        EXPECT_EQ(call_trace_returns().size(), 3u);
        EXPECT_EQ(ram_read32(b + lo::class_record), lo::base_class);
        EXPECT_EQ(heap_test::in_use(0), used);
        run(ctx, c.destroy, a, 3);
        EXPECT_LT(heap_test::in_use(0), used);
        EXPECT_EQ(ram_read32(lo::live_count), 7u);
        EXPECT_EQ(ram_read32(c.head), 0u);
    }
}

TEST(LightObjectClasses, TheBaseDestructorFreesOnlyWithBitZero) {
    CpuContext* ctx = object_machine();
    const u32 a = run(ctx, lobj_alloc_addr, 64);
    EXPECT_EQ(run(ctx, lobj_base_init_addr, a), a);
    EXPECT_EQ(ram_read32(a + lo::class_record), lo::base_class);
    EXPECT_EQ(ram_read32(lo::live_count), 1u);
    const u32 used = heap_test::in_use(0);
    ram_write32(a + lo::class_record, 0);
    run(ctx, lobj_base_destroy_addr, a, 2);
    EXPECT_EQ(ram_read32(a + lo::class_record), lo::base_class);
    EXPECT_EQ(heap_test::in_use(0), used);
    EXPECT_EQ(s32(ram_read32(lo::live_count)), 0);
    run(ctx, lobj_base_destroy_addr, a, 1);
    EXPECT_LT(heap_test::in_use(0), used);
    EXPECT_EQ(s32(ram_read32(lo::live_count)), -1);  // it counts calls, not objects
}
