// Animation playback: once between two frames, in loops both ways, stepped by
// a 16.16 speed, and the frames crossed since the last think step.
#include <gtest/gtest.h>

#include "game/object_core/object_anim.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;

namespace {

constexpr u32 set_index = 3;
constexpr u32 animations = 0x80160000;

// An actor of model set 3 whose animation k has counts[k] frames.
u32 animated_actor(std::initializer_list<u8> counts) {
    const u32 o = actors::actor_put(block(0), class_a);
    ram_write8(o + ao::model_set, set_index);
    ram_write32(0x800eaef8 + 64 * set_index + 24, animations);
    u32 k = 0;
    for (u8 c : counts) ram_write8(animations + 8 + 8 * k++, c);
    ram_write32(o + ao::anim_speed, 0x10000);
    return o;
}

struct Anim {
    s32 frame, end, direction;
    u32 phase, mode, done, count, number;
    bool operator==(const Anim&) const = default;
};
void PrintTo(const Anim& a, std::ostream* os) {
    *os << "{frame " << a.frame << " end " << a.end << " dir " << a.direction << " phase 0x" << std::hex << a.phase
        << std::dec << " mode " << a.mode << " done " << a.done << " count " << a.count << " number " << a.number << "}";
}

Anim anim_of(u32 o) {
    return {s8_at(o + ao::anim_frame),     s8_at(o + ao::anim_end),        s8_at(o + ao::anim_direction),
            ram_read16(o + ao::anim_phase), ram_read8(o + ao::anim_mode),   ram_read8(o + ao::anim_done),
            ram_read8(o + ao::anim_count),  ram_read8(o + ao::anim_number)};
}

}  // namespace

TEST(ObjectAnim, SetAnimChoosesItsFramesAndDirection) {
    struct Case {
        u32 number;
        s32 first, end;
        Anim expected;
        u32 result;
    };
    const Case cases[] = {
        {1, 0, -1, {0, 9, 1, 0, 0, 0, 10, 1}, 0},
        {1, -1, 0, {9, 0, -1, 0, 0, 0, 10, 1}, 0},
        {1, 5, 5, {5, 5, 0, 0, 0, 1, 10, 1}, 1},
        {1, 12, 3, {0, 3, 1, 0, 0, 0, 10, 1}, 0},   // out of range: frame 0
        {1, 3, 10, {3, 0, -1, 0, 0, 0, 10, 1}, 0},
        {1, -2, 4, {0, 4, 1, 0, 0, 0, 10, 1}, 0},   // negative but not -1
        {0x102, 0, -1, {0, 3, 1, 0, 0, 0, 4, 2}, 0}, // the low byte names the animation
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = animated_actor({7, 10, 4});
        ram_write8(o + ao::anim_mode, 1);
        ram_write16(o + ao::anim_phase, 0x1234);
        EXPECT_EQ(run(ctx, object_set_anim_addr, o, c.number, u32(c.first), u32(c.end)), c.result);
        EXPECT_EQ(anim_of(o), c.expected) << c.number << " " << c.first << " " << c.end;
    }
}

TEST(ObjectAnim, OnceAtOneAndAHalfFramesAStepHoldsAtTheEndKeepingThePhase) {
    CpuContext* ctx = object_machine();
    const u32 o = animated_actor({10});
    run(ctx, object_set_anim_addr, o, 0, 0, 3);
    ram_write32(o + ao::anim_speed, 0x18000);
    const Anim after[] = {{1, 3, 1, 0x8000, 0, 0, 10, 0},
                          {3, 3, 1, 0, 0, 1, 10, 0},
                          {3, 3, 1, 0x8000, 0, 1, 10, 0},
                          {3, 3, 1, 0, 0, 1, 10, 0}};
    for (const Anim& a : after) {
        run(ctx, object_anim_step_addr, o);
        EXPECT_EQ(anim_of(o), a);
    }
}

TEST(ObjectAnim, OnceBackwardEndsAtOrBelowTheEndFrame) {
    CpuContext* ctx = object_machine();
    const u32 o = animated_actor({10});
    run(ctx, object_set_anim_addr, o, 0, u32(-1), 7);
    ram_write32(o + ao::anim_speed, 0x14000);
    run(ctx, object_anim_step_addr, o);  // 9 - 1.25: frame 7, phase 0xc000
    EXPECT_EQ(anim_of(o), (Anim{7, 7, -1, 0xc000, 0, 1, 10, 0}));
}

TEST(ObjectAnim, StandingAnimationStaysPut) {
    CpuContext* ctx = object_machine();
    const u32 o = animated_actor({10});
    run(ctx, object_set_anim_addr, o, 0, 5, 5);
    for (int i = 0; i < 3; i++) run(ctx, object_anim_step_addr, o);
    EXPECT_EQ(anim_of(o), (Anim{5, 5, 0, 0, 0, 1, 10, 0}));
}

TEST(ObjectAnim, LoopsWrapWithoutTheOvershoot) {
    struct Case {
        u32 count;
        s32 direction, frame;
        u32 phase, speed;
        s32 next_frame;
        u32 next_phase;
    };
    const Case cases[] = {
        {8, 1, 7, 0x8000, 0x10000, 0, 0x8000},   // forward past the last frame: 0
        {8, -1, 0, 0, 0x10000, 7, 0},            // backward below 0: the last frame
        {8, 1, 6, 0xc000, 0x28000, 0, 0x4000},   // 2.5 frames on from 6.75: still frame 0
        {1, 1, 0, 0, 0x10000, 0, 0},             // one frame: back to 0 every step
        {8, 0, 3, 0x10, 0x10000, 3, 0x10},       // standing
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = animated_actor({2, u8(c.count)});
        ram_write8(o + ao::anim_end, 0x55);
        EXPECT_EQ(run(ctx, object_set_anim_loop_addr, o, 1, u32(c.direction)), 1u);
        EXPECT_EQ(anim_of(o), (Anim{0, 0x55, c.direction, 0, 1, 0, c.count, 1}));
        ram_write8(o + ao::anim_frame, u8(c.frame));
        ram_write16(o + ao::anim_phase, u16(c.phase));
        ram_write32(o + ao::anim_speed, c.speed);
        run(ctx, object_anim_step_addr, o);
        EXPECT_EQ(anim_of(o), (Anim{c.next_frame, 0x55, c.direction, c.next_phase, 1, 0, c.count, 1}))
            << c.count << " " << c.direction << " " << c.frame;
    }
}

TEST(ObjectAnim, OtherModesMoveButNeverStop) {
    CpuContext* ctx = object_machine();
    const u32 o = animated_actor({4});
    run(ctx, object_set_anim_addr, o, 0, 0, 2);
    ram_write8(o + ao::anim_mode, 2);
    for (int i = 0; i < 5; i++) run(ctx, object_anim_step_addr, o);
    EXPECT_EQ(anim_of(o), (Anim{5, 2, 1, 0, 2, 0, 4, 0}));
}

TEST(ObjectAnim, PassedFrameCountsTheWindowAndItsWrap) {
    struct Case {
        s32 after, before, direction;
        std::vector<s32> passed;  // of the frames 0 to 7
    };
    const Case cases[] = {
        {3, 5, 1, {3, 4, 5}},
        {6, 1, 1, {0, 1, 6, 7}},
        {4, 4, 1, {4}},
        {4, 4, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, 4, 0, {4}},
        {6, 2, -1, {2, 3, 4, 5, 6}},
        {2, 5, -1, {0, 1, 2, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = animated_actor({8});
        ram_write16(o + ao::think_frame_after, u16(c.after));
        ram_write16(o + ao::think_frame_before, u16(c.before));
        ram_write8(o + ao::think_anim, 6);
        ram_write8(o + ao::think_direction, u8(c.direction));
        std::vector<s32> passed;
        for (s32 f = 0; f < 8; f++)
            if (run(ctx, object_anim_passed_frame_addr, o, 6, u32(f)) == 1) passed.push_back(f);
        EXPECT_EQ(passed, c.passed) << c.after << " " << c.before << " " << c.direction;
        // Another animation, or more than the byte in a1: never.
        EXPECT_EQ(run(ctx, object_anim_passed_frame_addr, o, 5, u32(c.after)), 0u);
        EXPECT_EQ(run(ctx, object_anim_passed_frame_addr, o, 0x106, u32(c.after)), 0u);
    }
}
