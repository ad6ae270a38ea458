// The per-update work: class entries 4 and 3, the frame window around entry
// 3, think periods with the motion in between interpolated, and the model
// preparation of actors that pose themselves.
#include <gtest/gtest.h>

#include "game/math/joint_pose.h"
#include "game/math/skeleton.h"
#include "game/object_core/object_update.h"
#include "game/world/object_matrix.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;

namespace {

constexpr u32 animations = 0x80160000;

u32 think_actor(actors::EntryLog& log, u32 period) {
    actors::class_record_put(class_a, log, 16);
    const u32 o = actors::actor_put(block(0), class_a);
    ram_write8(o + ao::think_period, u8(period));
    ram_write8(o + ao::model_set, 0);
    ram_write32(0x800eaef8 + 24, animations);
    ram_write8(animations + 8, 10);
    ram_write8(animations + 16, 10);
    ram_write8(o + ao::anim_count, 10);
    ram_write32(o + ao::anim_speed, 0x10000);
    ram_write8(o + ao::anim_direction, 1);
    ram_write8(o + ao::anim_mode, 1);
    return o;
}

s32 x_of(u32 o) { return s32(ram_read32(o + ao::position)); }

struct Window {
    s32 after, before;
    u32 number;
    s32 direction;
    bool operator==(const Window&) const = default;
};
void PrintTo(const Window& w, std::ostream* os) {
    *os << "{after " << w.after << " before " << w.before << " number " << w.number << " dir " << w.direction << "}";
}
Window window_of(u32 o) {
    return {s16_at(o + ao::think_frame_after), s16_at(o + ao::think_frame_before), ram_read8(o + ao::think_anim),
            s8_at(o + ao::think_direction)};
}

}  // namespace

// Entry 3 turns the animation to number 1, frame 6, backward; with flag 0x2
// the frame window records the frame before it and what it left.
TEST(ObjectUpdate, EveryUpdateThinksAtPeriodZeroOrOne) {
    struct Case {
        u32 period;
        bool animated, entry4_clears_flag;
        u32 entry3_at_frame;  // the frame entry 3 saw
        Window window;
    };
    const Window untouched{-7, -8, 9, 1};
    const Case cases[] = {
        {0, true, false, 3, {6, 3, 1, -1}},
        {1, true, false, 3, {6, 3, 1, -1}},
        {1, true, true, 3, {6, 3, 1, -1}},  // the flag as it was before entry 4
        {0, false, false, 2, untouched},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        const u32 o = think_actor(log, c.period);
        ram_write16(o + ao::object_flags, c.animated ? ao::flag_animated : 0);
        ram_write8(o + ao::anim_frame, 2);
        ram_write16(o + ao::think_frame_after, u16(-7));
        ram_write16(o + ao::think_frame_before, u16(-8));
        ram_write8(o + ao::think_anim, 9);
        ram_write8(o + ao::think_direction, 1);
        if (c.entry4_clears_flag)
            actors::class_entry_also(class_a, ao::entry_update, log,
                                     [o](CpuContext*) { ram_write16(o + ao::object_flags, 0); });
        u32 seen_frame = 0;
        actors::class_entry_also(class_a, ao::entry_think, log, [&, o](CpuContext*) {
            seen_frame = ram_read8(o + ao::anim_frame);
            ram_write8(o + ao::anim_frame, 6);
            ram_write8(o + ao::anim_number, 1);
            ram_write8(o + ao::anim_direction, 0xff);
        });
        run(ctx, object_update_addr, o);
        ASSERT_EQ(log.calls.size(), 2u);
        EXPECT_EQ(log.calls[0].entry, 4u);
        EXPECT_EQ(log.calls[0].a0, o + 16);
        EXPECT_EQ(log.calls[1].entry, 3u);
        EXPECT_EQ(log.calls[1].a0, o + 16);
        EXPECT_EQ(seen_frame, c.entry3_at_frame);
        EXPECT_EQ(window_of(o), c.window) << c.period << c.animated << c.entry4_clears_flag;
    }
}

TEST(ObjectUpdate, PeriodFourThinksEveryFourthUpdateAndMovesLinearlyBetween) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = think_actor(log, 4);
    // Each think step moves x by 10 and z by -10 (raw units).
    actors::class_entry_also(class_a, ao::entry_think, log, [o](CpuContext*) {
        ram_write32(o + ao::position, ram_read32(o + ao::position) + 10);
        ram_write32(o + ao::position + 8, ram_read32(o + ao::position + 8) - 10);
    });
    std::vector<s32> xs, zs;
    std::vector<size_t> thinks;
    for (int u = 1; u <= 12; u++) {
        run(ctx, object_update_addr, o);
        xs.push_back(x_of(o));
        zs.push_back(s32(ram_read32(o + ao::position + 8)));
        thinks.push_back(log.of(3).size());
    }
    EXPECT_EQ(log.of(4).size(), 12u);
    EXPECT_EQ(thinks, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(xs, (std::vector<s32>{0, 0, 0, 0, 2, 4, 6, 10, 12, 14, 16, 20}));
    EXPECT_EQ(zs, (std::vector<s32>{0, 0, 0, 0, -2, -4, -6, -10, -12, -14, -16, -20}));
    EXPECT_EQ(s32(ram_read32(o + ao::to_position)), 30);
    EXPECT_EQ(s32(ram_read32(o + ao::from_position)), 20);
    EXPECT_EQ(ram_read8(o + ao::think_count), 0);
}

TEST(ObjectUpdate, RotationStepsTheShortWayRoundAndWraps) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = think_actor(log, 2);
    const u16 start[3] = {4000, 100, 1000};
    const u16 goal[3] = {100, 4000, 3049};  // differences -3900, 3900, 2049
    for (u32 i = 0; i < 3; i++) {
        ram_write16(o + ao::rotation + 2 * i, start[i]);
        ram_write16(o + ao::to_rotation + 2 * i, start[i]);
    }
    ram_write8(o + ao::think_count, 1);
    actors::class_entry_also(class_a, ao::entry_think, log, [o, &goal](CpuContext*) {
        for (u32 i = 0; i < 3; i++) ram_write16(o + ao::rotation + 2 * i, goal[i]);
    });
    run(ctx, object_update_addr, o);  // think: steps from the result
    EXPECT_EQ(s16_at(o + ao::step_rotation + 0), 98);    // 196 / 2
    EXPECT_EQ(s16_at(o + ao::step_rotation + 2), -98);   // -196 / 2
    EXPECT_EQ(s16_at(o + ao::step_rotation + 4), -1023); // 2049 - 4096 = -2047, halved toward zero
    EXPECT_EQ(ram_read16(o + ao::rotation), 4000);
    run(ctx, object_update_addr, o);  // between: 4098 wraps to 2
    EXPECT_EQ(ram_read16(o + ao::rotation + 0), 2);
    EXPECT_EQ(ram_read16(o + ao::rotation + 2), 2);
    EXPECT_EQ(ram_read16(o + ao::rotation + 4), 4096 - 23);
    run(ctx, object_update_addr, o);  // think: snaps to the goal
    EXPECT_EQ(ram_read16(o + ao::rotation + 0), 100);
    EXPECT_EQ(ram_read16(o + ao::rotation + 2), 4000);
    EXPECT_EQ(ram_read16(o + ao::rotation + 4), 3049);
}

TEST(ObjectUpdate, HalfATurnEitherWayIsKept) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = think_actor(log, 2);
    ram_write8(o + ao::think_count, 1);
    actors::class_entry_also(class_a, ao::entry_think, log, [o](CpuContext*) {
        ram_write16(o + ao::rotation + 0, 2048);       // +2048 from 0
        ram_write16(o + ao::rotation + 2, u16(-2048)); // -2048 from 0
        ram_write16(o + ao::rotation + 4, 2047);
    });
    run(ctx, object_update_addr, o);
    EXPECT_EQ(s16_at(o + ao::step_rotation + 0), 1024);
    EXPECT_EQ(s16_at(o + ao::step_rotation + 2), -1024);
    EXPECT_EQ(s16_at(o + ao::step_rotation + 4), 1023);
}

TEST(ObjectUpdate, PositionStepsDivideTowardZero) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = think_actor(log, 4);
    ram_write8(o + ao::think_count, 3);
    actors::class_entry_also(class_a, ao::entry_think, log, [o](CpuContext*) {
        ram_write32(o + ao::position + 0, u32(-10));
        ram_write32(o + ao::position + 4, 7);
        ram_write32(o + ao::position + 8, u32(-3));
    });
    run(ctx, object_update_addr, o);
    EXPECT_EQ(s32(ram_read32(o + ao::step_position + 0)), -2);
    EXPECT_EQ(s32(ram_read32(o + ao::step_position + 4)), 1);
    EXPECT_EQ(s32(ram_read32(o + ao::step_position + 8)), 0);
}

TEST(ObjectUpdate, AtAThinkStepTheFlagIsReadAfterEntryFour) {
    struct Case {
        bool clears, sets;
        bool recorded;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        const u32 o = think_actor(log, 2);
        ram_write8(o + ao::think_count, 1);
        ram_write16(o + ao::object_flags, c.clears ? ao::flag_animated : 0);
        ram_write16(o + ao::think_frame_before, u16(-8));
        actors::class_entry_also(class_a, ao::entry_update, log,
                                 [o, c](CpuContext*) { ram_write16(o + ao::object_flags, c.sets ? ao::flag_animated : 0); });
        run(ctx, object_update_addr, o);
        EXPECT_EQ(s16_at(o + ao::think_frame_before), c.recorded ? s8_at(o + ao::anim_frame) : -8);
        // The animation stepped only when the flag was set at the start.
        EXPECT_EQ(ram_read8(o + ao::anim_frame), c.clears ? 1 : 0);
    }
}

TEST(ObjectModelPrepare, MakesTheInstanceOnceAndBuildsMatricesForPosedObjects) {
    struct Case {
        bool has_instance, posed;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        CpuContext* ctx = object_machine();
        const u32 o = actors::actor_put(block(0), class_a);
        if (c.has_instance) ram_write32(o + ao::joint_states, 0x80150000);
        ram_write32(o + ao::part_links, 0x1234);
        if (c.posed) ram_write16(o + ao::object_flags, ao::flag_posed);
        std::vector<std::pair<u32, u32>> seen;
        for (u32 a : {object_skeleton_init_addr, object_pose_interpolate_addr, object_matrix_update_addr,
                      object_pose_apply_joints_addr})
            seam_replace(a, [a, &seen](CpuContext* k) { seen.push_back({a, k->r[kit::a0]}); });
        run(ctx, object_model_prepare_addr, o, 0x800a6f20);
        std::vector<std::pair<u32, u32>> expected;
        if (!c.has_instance) expected.push_back({object_skeleton_init_addr, o});
        expected.push_back({object_pose_interpolate_addr, o});
        if (c.posed) {
            expected.push_back({object_matrix_update_addr, o});
            expected.push_back({object_pose_apply_joints_addr, o});
        }
        EXPECT_EQ(seen, expected) << c.has_instance << c.posed;
        EXPECT_EQ(ram_read32(o + ao::part_links), c.has_instance ? 0x1234u : 0x800a6f20u);
    }
}

TEST(ObjectModelPrepare, HandsTheTableToTheInstance) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a);
    u32 table = 0;
    seam_replace(object_skeleton_init_addr, [&](CpuContext* k) { table = k->r[kit::a1]; });
    seam_replace(object_pose_interpolate_addr, [](CpuContext*) {});
    run(ctx, object_model_prepare_addr, o, 0x800a6f20);
    EXPECT_EQ(table, 0x800a6f20u);
}
