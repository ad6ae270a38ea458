// The attached effect and the plain sprite of list 0x800ff43c: their
// defaults and destructors; and the one-line accessors reached through
// class records.
#include <gtest/gtest.h>

#include "game/lights/attached_effect.h"
#include "game/lights/lobj_accessors.h"
#include "tests/game/lights/light_classes_machine.h"

namespace {

using namespace classes_test;
namespace ae = attached_effect;

constexpr u32 o = 0x80140000;

TEST(AttachedEffect, CreateGivesTheDefaults) {
    CpuContext* ctx = classes_machine();
    lobjs::object_put(o, 0, 112);
    EXPECT_EQ(run(ctx, attached_effect_create_addr, o), o);
    EXPECT_EQ(ram_read32(o + 68), ae::class_record);
    EXPECT_EQ(ram_read32(o + 76), 0x2c808080u);  // the sprite base's word
    EXPECT_EQ(ram_read16(o + 94), 400u);
    EXPECT_EQ(ram_read16(o + ae::marker), 1u);
    EXPECT_EQ(ram_read32(o + ae::scales), 0x10001000u);
    EXPECT_EQ(ram_read8(o + ae::fixed_slot), 0u);
    EXPECT_EQ(ram_read8(o + ae::blend_bits), 32u);
    EXPECT_EQ(ram_read16(o + ae::palette), 0u);
    EXPECT_EQ(lobjs::list_of(ae::list), std::vector<u32>{o});
    EXPECT_EQ(ram_read32(live_count), 1u);

    lobjs::object_put(o + 0x100, 0, 112);
    EXPECT_EQ(run(ctx, lobj_kind_1cc0_create_addr, o + 0x100), o + 0x100);
    EXPECT_EQ(ram_read32(o + 0x100 + 68), ae::plain_class);
    EXPECT_EQ(ram_read32(o + 0x100 + ae::scales), 0u);
    EXPECT_EQ(lobjs::list_of(ae::plain_list), std::vector<u32>{o + 0x100});
}

// With a1 = 0 the destructors unlink and destroy the base but keep the block.
TEST(AttachedEffect, DestroyFreesOnlyWithBitZero) {
    struct Kind {
        u32 create, destroy, list;
    };
    for (const Kind& k : {Kind{attached_effect_create_addr, attached_effect_destroy_addr, ae::list},
                          Kind{lobj_kind_1cc0_create_addr, lobj_kind_1cc0_destroy_addr, ae::plain_list}}) {
        for (u32 flags : {0u, 3u}) {
            CpuContext* ctx = classes_machine();
            std::vector<u32> freed;
            seam_replace(0x80032e30, [&](CpuContext* c) { freed.push_back(c->r[4]); });
            lobjs::object_put(o, 0, 112);
            run(ctx, k.create, o);
            run(ctx, k.destroy, o, flags);
            EXPECT_TRUE(lobjs::list_of(k.list).empty());
            EXPECT_EQ(ram_read32(live_count), 0u);
            EXPECT_EQ(freed, flags & 1 ? std::vector<u32>{o} : std::vector<u32>{});
        }
    }
}

// ---- Accessors ---------------------------------------------------------------------

TEST(LobjAccessors, SettersAndGettersWithTheirSigns) {
    CpuContext* ctx = classes_machine();
    lobjs::object_put(o, 0, 200);
    EXPECT_EQ(run(ctx, lobj_set_word96_to_1_addr, o), 1u);
    EXPECT_EQ(ram_read32(o + 96), 1u);
    run(ctx, lobj_set_byte108_addr, o, 0x1234);
    EXPECT_EQ(ram_read8(o + 108), 0x34u);
    run(ctx, lobj_set_half96_addr, o, 0x18000);
    EXPECT_EQ(run(ctx, lobj_get_half96_addr, o), 0xffff8000u);
    run(ctx, lobj_set_word188_addr, o, 0xdeadbeef);
    run(ctx, lobj_set_word192_addr, o, 0x01020304);
    EXPECT_EQ(ram_read32(o + 188), 0xdeadbeefu);
    EXPECT_EQ(ram_read32(o + 192), 0x01020304u);
    ram_write8(o + 90, 0xff);
    EXPECT_EQ(run(ctx, lobj_get_byte90_addr, o), 0xffffffffu);
    ram_write8(o + 90, 0x7f);
    EXPECT_EQ(run(ctx, lobj_get_byte90_addr, o), 0x7fu);
    run(ctx, lobj_set_half64_addr, o, 0xabcd1234);
    EXPECT_EQ(ram_read16(o + 64), 0x1234u);
    EXPECT_EQ(ram_read16(o + 66), 0u);
}

TEST(LobjAccessors, SpinStep) {
    struct Case {
        u16 angle, speed, accel, shift;
        u16 angle_after, speed_after;
    };
    const Case cases[] = {
        {4000, 200, 0, 2, 104, 150},
        {4000, 200, 0, 0, 104, 0},
        {100, 0xfff0, 0, 2, 84, 0xfff4},
        {10, 0xfff0, 0, 2 + 32, 4090, 0xfff4},  // only the shift's low five bits
        {0, 100, 20, 2, 100, 90},               // 120 - 30
    };
    for (const Case& k : cases) {
        CpuContext* ctx = classes_machine();
        lobjs::object_put(o, 0, 112);
        ram_write16(o + 96, k.angle);
        ram_write16(o + 98, k.speed);
        ram_write16(o + 100, k.accel);
        ram_write16(o + 102, k.shift);
        run(ctx, lobj_spin_step_addr, o);
        EXPECT_EQ(ram_read16(o + 96), k.angle_after) << k.angle << " " << k.speed;
        EXPECT_EQ(ram_read16(o + 98), k.speed_after) << k.angle << " " << k.speed;
    }
}

}  // namespace
