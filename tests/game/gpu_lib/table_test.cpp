// Every entry of the graphics library is in the function table at its
// address, with the native that serves it.
#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/env_words.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/gpu_lib/geom_init.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/gfx_lights.h"
#include "game/gpu_lib/gfx_setup.h"
#include "game/gpu_lib/gfx_view.h"
#include "game/gpu_lib/immediate_ops.h"
#include "game/gpu_lib/mode_entries.h"
#include "game/gpu_lib/timeout.h"
#include "game/gpu_lib/vram_entries.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry gpu_lib_entries[] = {
    {0x80087cac, vram_upload_texture}, {0x80087d94, vram_upload_clut256},
    {0x80087df8, vram_upload_clut16}, {0x80087e5c, draw_env_init},
    {0x80087f10, display_env_init}, {0x80087f4c, video_mode_set},
    {0x80087f60, video_mode_get}, {0x80087f7c, gpu_reset},
    {0x800880f0, gpu_set_trace_level}, {0x8008814c, gpu_set_queue_mode},
    {0x800881f0, gpu_get_trace_level}, {0x80088200, gpu_set_done_callback},
    {0x80088260, gpu_display_enable}, {0x800882f8, gpu_lib_op15},
    {0x80088360, vram_rect_check}, {0x8008847c, vram_fill_rect},
    {0x8008850c, vram_fill_rect_display}, {0x800885a4, vram_upload},
    {0x80088604, vram_download}, {0x80088664, vram_move},
    {0x8008871c, ot_clear}, {0x800887e4, ot_clear_reverse},
    {0x80088890, gpu_draw_prim}, {0x800888ec, gpu_draw_list},
    {0x8008895c, draw_env_put}, {0x80088a1c, draw_env_put_linked},
    {0x80088af4, draw_env_get}, {0x80088b28, display_env_put},
    {0x80089020, display_env_get}, {0x80089054, gpu_op14_high_bit},
    {0x80089084, tex_window_prim_set}, {0x800890bc, draw_area_prim_set},
    {0x8008913c, draw_offset_prim_set}, {0x8008917c, mask_prim_set},
    {0x800891a4, mask_set_prim_set}, {0x800891cc, draw_mode_prim_set},
    {0x80089220, draw_env_prim_set}, {0x80089418, draw_env_packet_build},
    {0x80089688, draw_mode_word}, {0x800896a8, draw_area_tl_word},
    {0x80089740, draw_area_br_word}, {0x800897d8, draw_offset_word},
    {0x800897f4, tex_window_word}, {0x80089874, gpu_status_read},
    {0x8008988c, gpu_ot_clear_dma}, {0x8008996c, gpu_drv_fill},
    {0x80089b9c, gpu_drv_upload}, {0x80089dd8, gpu_drv_download},
    {0x8008a058, gpu_gp1_put}, {0x8008a07c, gpu_gp1_param_get},
    {0x8008a090, gpu_gp0_words_put}, {0x8008a0d0, gpu_list_dma_start},
    {0x8008a118, gpu_info_read}, {0x8008a148, gpu_queue_add_ref},
    {0x8008a16c, gpu_queue_add}, {0x8008a41c, gpu_queue_run},
    {0x8008a67c, gpu_driver_reset}, {0x8008a7cc, gpu_sync},
    {0x8008a908, gpu_timeout_start}, {0x8008a93c, gpu_timeout_check},
    {0x8008aa80, gpu_type_detect}, {0x8008ab20, gpu_upload_now},
    {0x8008ac0c, gpu_download_now}, {0x8008acf8, gpu_vram_copy_now},
    {0x8008ae3c, gpu_draw_list_now}, {0x8008af38, gpu_now_done},
    {0x8008af60, gpu_fill_bytes}, {0x8008af9c, tpage_make},
    {0x8008afdc, clut_make}, {0x8008affc, prim_init_textured_quad},
    {0x8008b01c, draw_mode_prim_short},
};

const Entry geometry_and_setup_entries[] = {
    {0x80087104, geom_init}, {0x8008718c, geom_sqrt},
    {0x8008721c, geom_inv_sqrt_parts}, {0x800872bc, geom_normalize},
    {0x800872ec, geom_normalize_short}, {0x8008731c, geom_normalize_core},
    {0x800873dc, geom_look_matrix}, {0x800874cc, geom_matrix_mul},
    {0x800875dc, geom_apply_matrix_long}, {0x8008773c, geom_matrix_mul_self},
    {0x8008784c, geom_apply_matrix_short}, {0x800878ac, matrix_set_translation},
    {0x800878dc, geom_set_rotation}, {0x8008790c, geom_set_light_matrix},
    {0x8008793c, geom_set_color_matrix}, {0x8008796c, geom_set_translation},
    {0x8008798c, geom_set_back_color}, {0x800879ac, geom_set_far_color},
    {0x800879cc, geom_set_screen_offset}, {0x800879ec, geom_set_projection},
    {0x800879fc, geom_matrix_transpose}, {0x80087a3c, geom_atan2},
    {0x80087bbc, geom_patch_exception_handler}, {0x80087c68, geom_patch_expected},
    {0x80087c80, geom_patch_replacement}, {0x8008b04c, gfx_system_init},
    {0x8008b0c0, gfx_environments_init}, {0x8008b1dc, gfx_system_reinit},
    {0x8008b244, gfx_view_init}, {0x8008b464, gfx_sort_clear},
    {0x8008b59c, ot_link_packet}, {0x8008b5dc, gfx_get_buffer_index},
    {0x8008b5ec, gfx_apply_offset}, {0x8008b6fc, gfx_apply_clip},
    {0x8008b77c, gfx_define_buffers}, {0x8008b81c, gfx_center_offset},
    {0x8008b89c, gfx_set_flat_light}, {0x8008bd54, gfx_set_light_colors},
    {0x8008bdb8, gfx_get_light_colors}, {0x8008be0c, gfx_gte_init},
    {0x8008bed8, matrix_set_rot_x_terms}, {0x8008bef0, matrix_set_rot_y_terms},
    {0x8008bf08, matrix_set_rot_z_terms},
};

}  // namespace

TEST(GpuLibTable, EveryEntryHasItsNativeAtItsAddress) {
    startup_reset();
    EXPECT_EQ(std::size(gpu_lib_entries), 71u);
    for (const Entry& e : gpu_lib_entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}

TEST(GpuLibTable, EveryGeometryAndSetUpEntryHasItsNativeAtItsAddress) {
    startup_reset();
    EXPECT_EQ(std::size(geometry_and_setup_entries), 43u);
    for (const Entry& e : geometry_and_setup_entries)
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
