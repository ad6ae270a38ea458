// Every entry of the video-memory and 2-D routines is in the function table at
// its address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/draw2d/actor_setters.h"
#include "game/draw2d/clut.h"
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/draw2d/ot_recolour.h"
#include "game/draw2d/vram_areas.h"
#include "tests/game/startup/startup_machine.h"

TEST(Draw2dTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x80068240, vram_area_node_alloc},   {0x80068270, vram_area_node_free},
        {0x80068298, vram_area_list_push},    {0x800682cc, vram_free_area_add},
        {0x8006832c, vram_used_area_add},     {0x8006838c, vram_area_list_remove},
        {0x80068404, vram_areas_init},        {0x80068450, vram_area_insert},
        {0x80068dc4, vram_area_release},      {0x80068e80, vram_free_areas_join},
        {0x800690a0, vram_free_area_merge},   {0x800691b8, vram_areas_reset},
        {0x80069320, clut_areas_init},        {0x800694ec, clut_node_alloc},
        {0x80069540, clut_node_free},         {0x800695b4, clut_find},
        {0x800695ec, clut_release_unused},    {0x800696a8, clut_row16_take},
        {0x80069700, clut_row256_take},       {0x80069758, clut_register},
        {0x8002e10c, actor_position_set},     {0x8002e12c, actor_anim_frame_before_set},
        {0x8002e134, actor_anim_frame_after_set}, {0x8002e13c, flame_texture_active},
        {0x8002e148, flame_texture_create},   {0x8002e2b8, flame_texture_release},
        {0x8002e2e8, flame_texture_update},   {0x8002e4d8, flame_texture_seed},
        {0x8006f840, ot_walk_call},           {0x8006f8cc, prim_colour_blend},
        {0x8006f968, prim_colour_scale},      {0x8006f9d4, screen_flash_set},
        {0x8006f9f8, screen_fade_out_start},  {0x8006fa1c, screen_flash_step},
        {0x8006fa88, screen_fade_out_step},   {0x8002e600, movie_texture_prepare},
        {0x8002f50c, model_prims_retarget},   {0x8002e6d8, movie_sound_position_add},
        {0x8002e738, movie_table_locate},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
