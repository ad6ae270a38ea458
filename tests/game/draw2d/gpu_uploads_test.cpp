// The uploads and fills of the palettes, the flame texture and the movie
// screen through the graphics library's queue into the emulated GPU's video
// memory.
#include "game/draw2d/clut.h"
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/engine/cd_file.h"
#include "game/engine/heap_layout.h"
#include "game/gpu_lib/queue.h"
#include "tests/game/draw2d/draw2d_machine.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;

namespace {

// The library's machine with the game heap set up beside it.
CpuContext* gpu_machine() {
    CpuContext* ctx = gpu_lib_machine();
    ram_write32(heap::pool_bounds + 0, heap_test::pool0_start);
    ram_write32(heap::pool_bounds + 4, heap_test::pool0_start + heap_test::pool0_size);
    ram_write32(heap::pool_bounds + 8, heap_test::pool0_start + heap_test::pool0_size);
    ram_write32(heap::pool_bounds + 12, 0x80180000);
    run(ctx, heap_init_addr);
    return ctx;
}

void sync(CpuContext* ctx) { EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u); }

}  // namespace

TEST(Draw2dVram, PalettesLandOnTheirLines) {
    CpuContext* ctx = gpu_machine();
    put_text(clut::base_palette_name, "PAL.BIN");
    seam_replace(cd_file_find_addr, [](CpuContext* c) { c->r[2] = 2048; });
    seam_replace(cd_file_read_addr, [](CpuContext* c) {
        for (u32 e = 0; e < 256; e++) ram_write32(c->r[4] + 24 + 4 * e, e << 16 | 0xf8);  // red 31, blue e >> 3
    });
    seam_replace(cd_file_wait_addr, [](CpuContext*) {});
    run(ctx, vram_areas_init_addr);
    run(ctx, clut_areas_init_addr);
    const u32 colours = 0x80120000;
    for (u32 i = 0; i < 16; i++) ram_write16(colours + 2 * i, u16(i == 3 ? 0x7c1f : 0x100 + i));
    const u32 node = run(ctx, clut_register_addr, 0x77, colours, 1);
    sync(ctx);
    for (u32 k = 0; k < 256; k++) {
        const u32 b = (255 - k) >> 3;
        const u16 expected = b == 31 ? 0 : u16(0x801f | b << 10);
        ASSERT_EQ(vram(528 + k, 0), expected) << k;
    }
    EXPECT_EQ(ram_read16(node + clut::node_word), 0x20);
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(vram(512 + i, 0), i < 3 ? 0x100 + i : i == 3 ? 0 : 0x8100 + i) << i;
    EXPECT_EQ(vram(512, 1), 0);
}

TEST(Draw2dVram, FlameStepsReplaceTheImagesTexels) {
    CpuContext* ctx = gpu_machine();
    draw2d_test::image_put(0x80130000, 0x38b9e52b, {64, 16, 0, 127, 16, 0x99, 64, 79, 127, 79, 0, 0});
    for (u32 y = 272; y < 336; y++)
        for (u32 x = 600; x < 648; x++) gpu_vram[y * 1024 + x] = 0x1111;
    run(ctx, flame_texture_create_addr, 0x38b9e52b, 64, 64, 127);
    for (u32 step = 0; step < 12; step++) run(ctx, flame_texture_update_addr);
    sync(ctx);
    const u32 current = ram_read32(flame::buffers + 4 * ram_read8(flame::flip));
    for (u32 y = 0; y < 64; y++)
        for (u32 x = 0; x < 32; x++)
            ASSERT_EQ(vram(608 + x, 272 + y), ram_read16(current + 64 * y + 2 * x)) << x << "," << y;
    EXPECT_EQ(vram(607, 272), 0x1111);  // nothing beside the image's texels
    EXPECT_EQ(vram(640, 272), 0x1111);
    bool hot = false;
    for (u32 x = 0; x < 32; x++) hot |= vram(608 + x, 335) != 0;
    EXPECT_TRUE(hot);
}

TEST(Draw2dVram, MovieScreenAreaIsCleared) {
    CpuContext* ctx = gpu_machine();
    draw2d_test::image_put(0x80130000, 0x5c4ee2, {0, 0, 0, 255, 0, 0x89, 0, 255, 255, 255, 640, 256});
    ram_write16(movie_screen::frame_width, 320);
    ram_write16(movie_screen::frame_height, 240);
    ram_write32(movie_screen::model_slots, 0xffffffff);
    ram_write32(movie_screen::model_slots + 4, 0xffffffff);
    for (u32 y = 250; y < 500; y++)
        for (u32 x = 630; x < 970; x++) gpu_vram[y * 1024 + x] = 0x7fff;
    run(ctx, movie_texture_prepare_addr, 0x5c4ee2);
    sync(ctx);
    EXPECT_EQ(vram(640, 256), 0);  // (1, 1, 1) is black in 15 bits
    EXPECT_EQ(vram(959, 495), 0);
    EXPECT_EQ(vram(960, 256), 0x7fff);
    EXPECT_EQ(vram(640, 496), 0x7fff);
    EXPECT_EQ(vram(639, 256), 0x7fff);
}
