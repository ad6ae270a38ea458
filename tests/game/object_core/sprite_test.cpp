// Sprite light objects: a fresh sprite, frame lists and frame stepping, the
// shrink and fade steps that end a sprite, and the colour and flag setters.
#include <gtest/gtest.h>

#include "game/engine/random.h"
#include "game/models/sprite_frames.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/sprite.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/light_object_machine.h"

using namespace object_test;
using namespace light_test;

namespace {

constexpr u32 lists = 0x80160000;

// A constructed sprite with a frame list of `count` frames taken by index 2
// of the game's table; `list` receives the list's first frame.
u32 sprite_with_frames(CpuContext* ctx, u32 count, u32* list = nullptr) {
    const u32 o = run(ctx, lobj_alloc_addr, 96);
    run(ctx, sprite_base_create_addr, o);
    const u32 l = frame_list_put(lists, count);
    ram_write32(lo::frame_list_table + 8, l);
    run(ctx, sprite_frames_by_index_addr, o, 2);
    if (list) *list = l;
    return o;
}

struct FramePos {
    s32 index;
    u32 fraction;
    bool operator==(const FramePos&) const = default;
};
void PrintTo(const FramePos& p, std::ostream* os) { *os << "{" << p.index << ", 0x" << std::hex << p.fraction << "}"; }

FramePos pos(u32 o) { return {s8_at(o + lo::sprite_frame_index), ram_read8(o + lo::sprite_frame_fraction)}; }

}  // namespace

TEST(Sprite, AFreshSpriteHasItsSizeSpeedAndNeutralColourAndNoFrames) {
    CpuContext* ctx = object_machine();
    const u32 o = run(ctx, lobj_alloc_addr, 96);
    EXPECT_EQ(run(ctx, sprite_base_create_addr, o), o);
    EXPECT_EQ(ram_read32(o + lo::class_record), lo::sprite_class);
    EXPECT_EQ(s16_at(o + lo::sprite_size), 400);
    EXPECT_EQ(ram_read16(o + lo::sprite_frame_speed), 0x80u);
    EXPECT_EQ(ram_read32(o + lo::sprite_prim), 0x2c808080u);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame_list), 0u);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), 0u);
    EXPECT_EQ(ram_read32(lo::live_count), 1u);
    for (u32 i = 0; i < 13; i++) EXPECT_EQ(ram_read32(lo::list_head(i)), 0u);  // linked nowhere

    const u32 used = heap_test::in_use(0);
    run(ctx, sprite_base_destroy_addr, o, 3);
    EXPECT_EQ(ram_read32(lo::live_count), 0u);
    EXPECT_LT(heap_test::in_use(0), used);
}

TEST(Sprite, FrameListsByNameAndByIndexStartAtFrameZero) {
    CpuContext* ctx = object_machine();
    u32 list = 0;
    const u32 o = sprite_with_frames(ctx, 5, &list);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame_list), list);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list);
    EXPECT_EQ(ram_read8(o + lo::sprite_frame_count), 5u);

    run(ctx, sprite_frame_set_addr, o, 0x103);  // the low byte
    EXPECT_EQ(pos(o), (FramePos{3, 0}));
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list + 24);

    const u32 other = frame_list_put(lists + 0x1000, 0x1ff);  // the count's low byte
    u32 asked = 0;
    seam_replace(sprite_frames_find_addr, [&](CpuContext* k) {
        asked = k->r[kit::a0];
        k->r[kit::v0] = other;
    });
    ram_write8(o + lo::sprite_frame_fraction, 0x40);
    run(ctx, sprite_frames_set_addr, o, 0x80150000);
    EXPECT_EQ(asked, 0x80150000u);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame_list), other);
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), other);
    EXPECT_EQ(ram_read8(o + lo::sprite_frame_count), 0xffu);
    EXPECT_EQ(pos(o), (FramePos{0, 0}));
}

TEST(Sprite, FrameStepsForwardWrappingUnboundedAndBackward) {
    CpuContext* ctx = object_machine();
    u32 list = 0;
    const u32 o = sprite_with_frames(ctx, 3, &list);
    std::vector<FramePos> seen;
    for (int i = 0; i < 8; i++) {
        run(ctx, sprite_frame_advance_wrap_addr, o);
        seen.push_back(pos(o));
        EXPECT_EQ(ram_read32(o + lo::sprite_frame), list + 8 * u32(pos(o).index));
    }
    EXPECT_EQ(seen, (std::vector<FramePos>{{0, 0x80}, {1, 0}, {1, 0x80}, {2, 0}, {2, 0x80}, {0, 0}, {0, 0x80}, {1, 0}}));

    // Without the wrap the index runs on past the last frame.
    run(ctx, sprite_frame_set_addr, o, 2);
    ram_write8(o + lo::sprite_frame_fraction, 0x80);
    run(ctx, sprite_frame_advance_addr, o);
    EXPECT_EQ(pos(o), (FramePos{3, 0}));
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list + 24);

    // Backward from frame 0: the last frame, the fraction kept.
    run(ctx, sprite_frame_set_addr, o, 0);
    run(ctx, sprite_frame_reverse_wrap_addr, o);
    EXPECT_EQ(pos(o), (FramePos{2, 0x80}));
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list + 16);
    run(ctx, sprite_frame_reverse_wrap_addr, o);
    EXPECT_EQ(pos(o), (FramePos{2, 0}));

    // A speed of several frames at once; a wrap keeps the fraction.
    run(ctx, sprite_frame_speed_set_addr, o, 0x1c0);
    run(ctx, sprite_frame_advance_wrap_addr, o);
    EXPECT_EQ(pos(o), (FramePos{0, 0xc0}));
}

TEST(Sprite, ARandomFrameComesFromTheFrameCountAndKeepsTheFraction) {
    CpuContext* ctx = object_machine();
    u32 list = 0;
    const u32 o = sprite_with_frames(ctx, 0, &list);
    ram_write8(o + lo::sprite_frame_fraction, 0x33);
    ram_write8(o + lo::sprite_frame_index, 4);
    run(ctx, sprite_frame_random_addr, o);  // the real draw over no frames
    EXPECT_EQ(pos(o), (FramePos{0, 0x33}));
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list);

    ram_write8(o + lo::sprite_frame_count, 6);
    u32 asked = 0;
    seam_replace(random_next_addr, [&](CpuContext* k) {
        asked = k->r[kit::a0];
        k->r[kit::v0] = 5;
    });
    run(ctx, sprite_frame_random_addr, o);
    EXPECT_EQ(asked, 6u);
    EXPECT_EQ(pos(o), (FramePos{5, 0x33}));
    EXPECT_EQ(ram_read32(o + lo::sprite_frame), list + 40);
}

TEST(Sprite, ShrinkingClampsAtZeroAndTheNextCallReportsAndMarks) {
    struct Case {
        s16 size;
        u16 step;
        u32 mark;
        std::vector<s32> sizes;    // after each call
        std::vector<u32> results;  // of each call
        u8 marked;
    };
    const Case cases[] = {
        {10, 30, 1, {0, 0, 0}, {0, 1, 1}, 1},
        {10, 4, 1, {6, 2, 0, 0}, {0, 0, 0, 1}, 1},
        {10, 30, 0, {0, 0}, {0, 1}, 0},
        {10, 0, 1, {10, 10}, {0, 0}, 0},
        {-5, 1, 1, {0}, {0}, 0},  // a negative size is clamped too
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        ram_write16(o + lo::sprite_size, u16(c.size));
        run(ctx, sprite_shrink_speed_set_addr, o, c.step);
        for (size_t i = 0; i < c.sizes.size(); i++) {
            EXPECT_EQ(run(ctx, sprite_shrink_step_addr, o, c.mark), c.results[i]) << c.size << "/" << c.step << " call " << i;
            EXPECT_EQ(s16_at(o + lo::sprite_size), c.sizes[i]) << c.size << "/" << c.step << " call " << i;
        }
        EXPECT_EQ(ram_read8(o + lo::remove_mark), c.marked) << c.size << "/" << c.step;
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(Sprite, FadingTakesTheStepOffEachChannelAndTheNextCallAfterBlackMarks) {
    struct Case {
        u32 colour;
        s16 step;
        u32 after;
    };
    const Case cases[] = {
        {0x2c808080, 0, 0x2c808080},    {0x2c808080, 256, 0x2c000000}, {0x2e904020, 0x30, 0x2e601000},
        {0x2c7f8081, 0x80, 0x2c000001}, {0x2c010203, 0x1ff, 0x2c000000},
        {0x2c102030, -1, 0x2c112131},  // a negative step: nothing is below it, the low byte 0xff taken off
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        ram_write32(o + lo::sprite_prim, c.colour);
        run(ctx, sprite_fade_speed_set_addr, o, u16(c.step));
        EXPECT_EQ(run(ctx, sprite_fade_step_addr, o, 1), 0u) << std::hex << c.colour;
        EXPECT_EQ(ram_read32(o + lo::sprite_prim), c.after) << std::hex << c.colour << " " << c.step;
        EXPECT_EQ(ram_read8(o + lo::remove_mark), 0u);
    }
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0));
    ram_write32(o + lo::sprite_prim, 0x2e000000);
    EXPECT_EQ(run(ctx, sprite_fade_step_addr, o, 0), 1u);
    EXPECT_EQ(ram_read8(o + lo::remove_mark), 0u);
    EXPECT_EQ(run(ctx, sprite_fade_step_addr, o, 1), 1u);
    EXPECT_EQ(ram_read8(o + lo::remove_mark), 1u);
    EXPECT_EQ(ram_read32(o + lo::sprite_prim), 0x2e000000u);
}

TEST(Sprite, ColourAndFlagSettersMaskTheirArgumentsAndKeepTheRest) {
    struct Case {
        u32 routine, a1, a2, a3, before, after;
    };
    const Case colours[] = {
        {sprite_rgb_set_addr, 0x1ff, 0x1ff, 0x1ff, 0x2c000000, 0x2cffffff},
        {sprite_rgb_set_addr, 0x12, 0x134, 0x256, 0x2e808080, 0x2e563412},
        {sprite_grey_set_addr, 0x140, 0, 0, 0x2cabcdef, 0x2c404040},
        {sprite_semi_transparent_set_addr, 0, 0, 0, 0x2c123456, 0x2e123456},
        {sprite_semi_transparent_clear_addr, 0, 0, 0, 0x2e123456, 0x2c123456},
    };
    for (const Case& c : colours) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        ram_write32(o + lo::sprite_prim, c.before);
        run(ctx, c.routine, o, c.a1, c.a2, c.a3);
        EXPECT_EQ(ram_read32(o + lo::sprite_prim), c.after) << std::hex << c.routine;
        EXPECT_EQ(run(ctx, sprite_rgb_get_addr, o), c.after & 0xffffff);
    }
    const Case flags[] = {
        {sprite_flags_set_addr, 0x0c, 0, 0, 0x81, 0x8d},
        {sprite_flags_clear_addr, 0x05, 0, 0, 0x87, 0x82},
        {sprite_flags_toggle_addr, 0x11, 0, 0, 0x81, 0x90},
    };
    for (const Case& c : flags) {
        CpuContext* ctx = object_machine();
        const u32 o = lobj_put(block(0));
        ram_write8(o + lo::sprite_flags, u8(c.before));
        EXPECT_EQ(run(ctx, c.routine, o, c.a1), c.after) << std::hex << c.routine;
        EXPECT_EQ(ram_read8(o + lo::sprite_flags), c.after);
        EXPECT_EQ(ram_read8(o + lo::sprite_frame_count), 0u);
        EXPECT_EQ(run(ctx, sprite_flags_test_addr, o, 0x0f), c.after & 0x0f);
    }
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0));
    run(ctx, sprite_size_set_addr, o, 0x1fff6);
    EXPECT_EQ(run(ctx, sprite_size_get_addr, o), u32(-10));
}
