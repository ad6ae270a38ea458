// Parallel lights: a light's direction and colour into the two matrices, the
// colour matrix into the GTE, and the cases that change nothing.
#include <gtest/gtest.h>

#include "game/gpu_lib/geom_roots.h"
#include "game/gpu_lib/gfx_lights.h"
#include "game/gpu_lib/gfx_setup_words.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 light_rec = 0x800a1000;

void light_put(s32 vx, s32 vy, s32 vz, u8 r, u8 g, u8 b) {
    ram_write32(light_rec, u32(vx));
    ram_write32(light_rec + 4, u32(vy));
    ram_write32(light_rec + 8, u32(vz));
    ram_write8(light_rec + 12, r);
    ram_write8(light_rec + 13, g);
    ram_write8(light_rec + 14, b);
}

// Both matrices filled with a pattern, pads and translations included.
CpuContext* lights_machine() {
    CpuContext* ctx = startup_reset();
    geom_test::geom_tables_lay_out();
    for (u32 i = 0; i < 16; i++) {
        ram_write16(gfx::light_matrix + 2 * i, u16(0x100 + i));
        ram_write16(gfx::light_color_matrix + 2 * i, u16(0x200 + i));
    }
    for (u32 r = 16; r <= 20; r++) ctx->gte_ctrl[r] = 0x5a5a;
    return ctx;
}

s16 half(u32 addr) { return s16(ram_read16(addr)); }

// Every halfword of both matrices except light k's row and column is as
// the pattern left it.
void others_unchanged(int k) {
    for (u32 i = 0; i < 16; i++) {
        bool row = k >= 0 && k < 3 && i / 3 == u32(k) && i < 9;
        bool column = k >= 0 && k < 3 && i % 3 == u32(k) && i < 9;
        if (!row) {
            EXPECT_EQ(half(gfx::light_matrix + 2 * i), 0x100 + s32(i)) << i;
        }
        if (!column) {
            EXPECT_EQ(half(gfx::light_color_matrix + 2 * i), 0x200 + s32(i)) << i;
        }
    }
}

void gte_holds_color_matrix(const CpuContext* ctx) {
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(ctx->gte_ctrl[16 + i], ram_read32(gfx::light_color_matrix + 4 * i)) << i;
    EXPECT_EQ(ctx->gte_ctrl[20], u32(s32(half(gfx::light_color_matrix + 16))));
}

}  // namespace

TEST(GfxSetFlatLight, DirectionAndColourOfOneLight) {
    CpuContext* ctx = lights_machine();
    light_put(-256, 0, 0, 255, 128, 1);  // 65536 has an exact root
    EXPECT_EQ(run(ctx, gfx_set_flat_light_addr, 0, light_rec), 0u);
    EXPECT_EQ(half(gfx::light_matrix + 0), 4096);  // the reversed unit direction
    EXPECT_EQ(half(gfx::light_matrix + 2), 0);
    EXPECT_EQ(half(gfx::light_matrix + 4), 0);
    EXPECT_EQ(half(gfx::light_color_matrix + 0), 4096);
    EXPECT_EQ(half(gfx::light_color_matrix + 6), 2056);
    EXPECT_EQ(half(gfx::light_color_matrix + 12), 16);
    others_unchanged(0);
    gte_holds_color_matrix(ctx);
    EXPECT_EQ(ctx->r[31], test_return);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);

    // Light 1 along z: x and y exactly 0, z by the library's own root.
    const s32 d = 1000;
    u32 n = run(ctx, geom_sqrt_addr, u32(d * d));
    light_put(0, 0, d, 10, 20, 30);
    EXPECT_EQ(run(ctx, gfx_set_flat_light_addr, 1, light_rec), 0u);
    EXPECT_EQ(half(gfx::light_matrix + 6), 0);
    EXPECT_EQ(half(gfx::light_matrix + 8), 0);
    EXPECT_EQ(half(gfx::light_matrix + 10), s16(-(d << 12) / s32(n)));
    EXPECT_EQ(half(gfx::light_color_matrix + 2), 10 * 4096 / 255);
    EXPECT_EQ(half(gfx::light_color_matrix + 8), 20 * 4096 / 255);
    EXPECT_EQ(half(gfx::light_color_matrix + 14), 30 * 4096 / 255);
    EXPECT_EQ(half(gfx::light_matrix + 0), 4096);  // light 0 kept
    gte_holds_color_matrix(ctx);
}

TEST(GfxSetFlatLight, EveryByteColourIsItsFloorOfC4096Over255) {
    CpuContext* ctx = lights_machine();
    for (u32 c = 0; c < 256; c++) {
        light_put(1, 2, 3, u8(c), u8(255 - c), u8(c ^ 0x55));
        run(ctx, gfx_set_flat_light_addr, 2, light_rec);
        ASSERT_EQ(half(gfx::light_color_matrix + 4), s16(c * 4096 / 255)) << c;
        ASSERT_EQ(half(gfx::light_color_matrix + 10), s16((255 - c) * 4096 / 255)) << c;
        ASSERT_EQ(half(gfx::light_color_matrix + 16), s16((c ^ 0x55) * 4096 / 255)) << c;
    }
}

TEST(GfxSetFlatLight, ZeroDirectionOrAnotherLightNumber) {
    struct Case {
        s32 light;
        s32 vz;
        u32 result;
        bool gte_loaded;
    };
    for (const Case& c : {Case{0, 0, u32(-1), false}, Case{3, 100, 0, true}, Case{-1, 100, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.light << " " << c.vz);
        CpuContext* ctx = lights_machine();
        light_put(0, 0, c.vz, 255, 255, 255);
        EXPECT_EQ(run(ctx, gfx_set_flat_light_addr, u32(c.light), light_rec), c.result);
        others_unchanged(-1);
        if (c.gte_loaded) {
            gte_holds_color_matrix(ctx);
        } else {
            for (u32 r = 16; r <= 20; r++) EXPECT_EQ(ctx->gte_ctrl[r], 0x5a5au) << r;
        }
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(GfxLightColors, GetCopiesOutSetCopiesInAndLoadsTheGte) {
    CpuContext* ctx = lights_machine();
    constexpr u32 dst = 0x800a2000, src = 0x800a2040;
    run(ctx, gfx_get_light_colors_addr, dst);
    for (u32 i = 0; i < 32; i += 4) EXPECT_EQ(ram_read32(dst + i), ram_read32(gfx::light_color_matrix + i));
    for (u32 i = 0; i < 32; i += 4) ram_write32(src + i, 0x00070001 * (i + 1));
    run(ctx, gfx_set_light_colors_addr, src);
    for (u32 i = 0; i < 32; i += 4) EXPECT_EQ(ram_read32(gfx::light_color_matrix + i), 0x00070001 * (i + 1));
    gte_holds_color_matrix(ctx);
    EXPECT_EQ(ctx->r[31], test_return);
}
