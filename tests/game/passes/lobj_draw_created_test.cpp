// Light objects made by their own classes' routines, then drawn by the
// light-object draw pass: what the classes store is what the sections read.
#include <gtest/gtest.h>

#include "game/lights/attached_effect.h"
#include "game/lights/lobj_accessors.h"
#include "game/lights/particles.h"
#include "tests/game/lights/light_classes_machine.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 o = 0x80140000, o2 = 0x80140100, position = 0x80160000;
constexpr u32 frame_entry = 0x80158000, texture = 0x80158100;

CpuContext* machine() {
    CpuContext* ctx = classes_test::classes_machine();
    draw_lay_out(ctx);
    return ctx;
}

// An emitter size of 17 spawns dots (12 bytes each), 2 rectangles (16).
TEST(LobjDrawCreated, SpawnedParticlesAreDotsOrRectangles) {
    for (u32 size : {17u, 2u}) {
        SCOPED_TRACE(size);
        CpuContext* ctx = machine();
        run(ctx, particle_emitter_size_set_addr, size);
        run(ctx, particle_emitter_rgb_set_addr, 0x10, 0x20, 0x30);
        ram_write32(particle::semi_transparent, 0);
        for (u32 i = 0; i < 6; i++) ram_write16(particle::direction + 2 * (i % 3) + 8 * (i / 3), 0);
        ram_write32(position, 0);
        ram_write32(position + 4, 0);
        ram_write32(position + 8, 256u << 12);
        lobjs::object_put(o, 0, 88);
        classes_test::run_args(ctx, particle_spawn_addr, {o, position, 0, 0}, {30});
        draw(ctx);
        const u32 n = size == 17 ? 12 : 16;
        EXPECT_EQ(prim_pointer(), prims + n);
        const std::vector<u32> w = packet(prims);
        ASSERT_EQ(w.size(), n / 4 - 1);
        EXPECT_EQ(w[1], xy(256, 120));
        const auto decoded = ot_walk(ctx, ot);
        ASSERT_EQ(decoded.size(), 1u);
        ASSERT_EQ(decoded[0].prims.size(), 1u);
        EXPECT_EQ(decoded[0].prims[0].kind, 'R');
        EXPECT_EQ(decoded[0].prims[0].w, size == 17 ? 1 : 2);
    }
}

// An attached effect made by its class, given blend bits 0x40 (mode 2,
// subtractive) and a fixed slot through the game's setter, semi-transparent:
// the GPU draws it subtractively, from the fixed entry.
TEST(LobjDrawCreated, AttachedEffectBlendModeAndFixedSlot) {
    CpuContext* ctx = machine();
    lobjs::object_put(o, 0, 112);
    run(ctx, attached_effect_create_addr, o);
    lobjs::sprite_frame_put(frame_entry, -8, -8, 16, 16, texture, 0x7fc02010, 0x00682000, 0x30103010);
    ram_write32(o + 84, frame_entry);
    ram_write32(o + 32, 256u << 12);
    ram_write8(o + attached_effect::blend_bits, 0x40);
    ram_write8(o + 79, 0x2e);
    run(ctx, lobj_set_byte108_addr, o, 7);
    lobjs::object_put(o2, 0, 112);
    run(ctx, attached_effect_create_addr, o2);  // the default: mode 1, by depth
    ram_write32(o2 + 84, frame_entry);
    ram_write32(o2 + 32, 300u << 12);
    ram_write8(o2 + 79, 0x2e);
    draw(ctx);

    const auto decoded = ot_walk(ctx, ot);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].entry, 75u);
    EXPECT_EQ(decoded[0].draw.semi_mode, 1u);
    EXPECT_EQ(decoded[1].entry, 7u);
    EXPECT_EQ(decoded[1].draw.semi_mode, 2u);
    EXPECT_TRUE(decoded[1].prims.at(0).flags.semi);
}

}  // namespace
