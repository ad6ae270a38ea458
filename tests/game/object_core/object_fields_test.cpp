// The start-up constants written word for word, and the one-field routines
// of an actor with their edge values.
#include <gtest/gtest.h>

#include "game/object_core/object_constants.h"
#include "game/object_core/object_fields.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;
namespace of = object_fields;

TEST(ObjectCoreConstants, TheFifteenVectorsAndFiveTriplesAreWrittenExactly) {
    CpuContext* ctx = object_machine();
    for (u32 a = 0x800ffea0; a < 0x800fff90; a += 4) ram_write32(a, 0xa5a5a5a5);
    for (u32 a = 0x800ffbec; a < 0x800ffc14; a += 4) ram_write32(a, 0xa5a5a5a5);
    run(ctx, object_core_constants_init_addr);
    const u32 vectors[15][2] = {
        {0xfff92000, 0}, {0xfff9c000, 0}, {0x00064000, 0xf92a0000}, {0xffe7a000, 0x00320000},
        {0xfff1f000, 0x00320000}, {0xfff9c000, 0xffed4000}, {0xff736000, 0x00190000}, {0xfff9c000, 0xffce0000},
        {0xffbb4000, 0x00514000}, {0xfff9c000, 0}, {0xfff6a000, 0x0028a000}, {0xfff9c000, 0},
        {0xfff60000, 0xffc4a000}, {0xfff9c000, 0}, {0xffe70000, 0},
    };
    for (u32 i = 0; i < 15; i++) {
        const u32 v = 0x800ffea0 + 16 * i;
        EXPECT_EQ(ram_read32(v + 0), 0u) << i;
        EXPECT_EQ(ram_read32(v + 4), vectors[i][0]) << i;
        EXPECT_EQ(ram_read32(v + 8), vectors[i][1]) << i;
        EXPECT_EQ(ram_read32(v + 12), 0xa5a5a5a5u) << i;  // the fourth word is not written
    }
    EXPECT_EQ(s32(ram_read32(0x800ffec8)) / 4096, -28000);
    // Halfword triples (x, y, z), the byte triple, and what lies between them.
    const u32 words[10] = {
        0x00000258, 0xa5a50258,  // 600, 0, 600
        0xa5030003, 0xa5a5a5a5,  // bytes 3, 0, 3
        0x00000000, 0xa5a50019,  // 0, 0, 25
        0x00000000, 0xa5a5001e,  // 0, 0, 30
        0x00000019, 0xa5a50032,  // 25, 0, 50
    };
    for (u32 i = 0; i < 10; i++) EXPECT_EQ(ram_read32(0x800ffbec + 4 * i), words[i]) << std::hex << 0x800ffbec + 4 * i;
}

TEST(ObjectCoreConstants, TheZeroVectorAndZeroAnglesAreCleared) {
    CpuContext* ctx = object_machine();
    for (u32 a = 0x800a71c8; a < 0x800a71dc; a += 4) ram_write32(a, 0xa5a5a5a5);
    for (u32 a = 0x800ff5e0; a < 0x800ff5f0; a += 4) ram_write32(a, 0xa5a5a5a5);
    run(ctx, zero_vectors_init_addr);
    EXPECT_EQ(ram_read32(0x800a71c8), 0xa5a5a5a5u);
    for (u32 a = 0x800a71cc; a < 0x800a71d8; a += 4) EXPECT_EQ(ram_read32(a), 0u);
    EXPECT_EQ(ram_read32(0x800a71d8), 0xa5a5a5a5u);
    EXPECT_EQ(ram_read32(0x800ff5e4), 0u);
    EXPECT_EQ(ram_read32(0x800ff5e8), 0xa5a50000u);
}

TEST(ObjectFields, CountsStayBetweenZeroAndFifteen) {
    struct Case {
        u32 routine, before, result, after;
    };
    const Case cases[] = {
        {object_count_inc_addr, 15, 0, 15}, {object_count_inc_addr, 14, 1, 15},
        {object_count_inc_addr, u32(-3), 1, u32(-2)}, {object_count_inc_addr, 40, 0, 40},
        {object_count_dec_addr, 0, 0xffffffff, 0}, {object_count_dec_addr, 1, 0, 0},
        {object_count_dec_addr, 9, 8, 8}, {object_count_get_addr, 7, 7, 7},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = actors::actor_put(block(0), class_a, {}, 0x300);
        ram_write32(o + of::count, c.before);
        EXPECT_EQ(run(ctx, c.routine, o), c.result) << std::hex << c.routine << " " << c.before;
        EXPECT_EQ(ram_read32(o + of::count), c.after) << std::hex << c.routine << " " << c.before;
    }
}

TEST(ObjectFields, FieldGettersAndSetters) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a, {}, 0x300);
    run(ctx, object_rot_z_set_addr, o, 0x1fffe);
    EXPECT_EQ(ram_read16(o + of::rot_z), 0xfffeu);
    EXPECT_EQ(ram_read16(o + of::rot_z - 2), 0u);
    EXPECT_EQ(run(ctx, object_rot_z_get_addr, o), u32(-2));
    run(ctx, object_countdown_set_addr, o, 0x12345);
    EXPECT_EQ(ram_read16(o + of::countdown), 0x2345u);
    EXPECT_EQ(ram_read16(o + of::countdown_start), 0x2345u);
    ram_write16(o + of::countdown, 0x8001);
    EXPECT_EQ(run(ctx, object_countdown_get_addr, o), 0x8001u);
    ram_write16(o + of::short604, 0x8001);
    EXPECT_EQ(run(ctx, object_short604_get_addr, o), 0xffff8001u);
    run(ctx, object_anim_speed_set_addr, o, 0x18000);
    EXPECT_EQ(ram_read32(o + ao::anim_speed), 0x18000u);

    ram_write8(o + ao::anim_frame, 0xfe);
    ram_write8(o + ao::anim_number, 9);
    ram_write8(o + ao::anim_direction, 0xff);
    EXPECT_EQ(run(ctx, object_anim_mark_before_addr, o), u32(-2));
    EXPECT_EQ(ram_read16(o + ao::think_frame_before), 0xfffeu);
    ram_write8(o + ao::anim_frame, 5);
    EXPECT_EQ(run(ctx, object_anim_mark_after_addr, o), 5u);
    EXPECT_EQ(ram_read16(o + ao::think_frame_after), 5u);
    EXPECT_EQ(ram_read16(o + ao::think_frame_before), 0xfffeu);
    EXPECT_EQ(ram_read8(o + ao::think_anim), 9u);
    EXPECT_EQ(ram_read8(o + ao::think_direction), 0xffu);
}

TEST(ObjectFields, FlagRoutinesChangeOnlyTheirBit) {
    struct Case {
        u32 routine, offset, before, after;
    };
    const Case cases[] = {
        {object_list_flag10_set_addr, ao::list_flags, 0x8001, 0x8011},
        {object_list_flag10_clear_addr, ao::list_flags, 0xffff, 0xffef},
        {object_flag40_clear_addr, ao::object_flags, 0xffff, 0xffbf},
        {object_flag40_set_addr, ao::object_flags, 0x8000, 0x8040},
        {object_flag1_clear_addr, ao::object_flags, 0x0041, 0x0040},
        {object_flag1_set_addr, ao::object_flags, 0xfffe, 0xffff},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = actors::actor_put(block(0), class_a);
        ram_write16(o + c.offset, u16(c.before));
        ram_write16(o + c.offset + 2, 0x5a5a);
        EXPECT_EQ(run(ctx, c.routine, o), c.after) << std::hex << c.routine;
        EXPECT_EQ(ram_read16(o + c.offset), c.after) << std::hex << c.routine;
        EXPECT_EQ(ram_read16(o + c.offset + 2), 0x5a5au);
    }
}
