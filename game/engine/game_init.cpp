#include "game/engine/game_init.h"

#include "game/draw2d/clut.h"
#include "game/draw2d/hud_text.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/draw2d/text_state.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/cd_file.h"
#include "game/engine/engine_words.h"
#include "game/engine/frame_records.h"
#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/gfx_setup.h"
#include "game/gpu_lib/gfx_view.h"
#include "game/gpu_lib/geom_init.h"
#include "game/gpu_lib/mode_entries.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/lights/lobj_system.h"
#include "game/menus/menu_data.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_sets.h"
#include "game/pad/controller_sampling.h"
#include "game/pad/port_records.h"
#include "game/pause/card_save.h"
#include "game/script/script_random.h"
#include "game/sound/sound_system.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/picture.h"
#include "game/stream/movie_player.h"
#include "game/stream/xa_stream.h"
#include "game/world/draw_distance.h"

using namespace kit;

// The fifth argument at sp+16, the black rectangle's copy at sp+24.
FRAME_CHOSEN(game_init, 56, ra, 48, s3, 44, s2, 40, s1, 36, s0, 32);
FRAME_CHOSEN(config_files_load, 24, ra, 16);
// Stack arguments at sp+16..sp+32.
FRAME_CHOSEN(config_files_read, 40, ra, 36);

namespace {

constexpr u32 work_buffer_start = 0x800ffac0;  // the world and mesh drawing's work buffer
constexpr u32 work_buffer_end = 0x800ffac4;
constexpr u32 work_buffer = 0x800ee750;
constexpr u32 work_buffer_size = 8000;
constexpr u32 heap_base_word = 0x80108740;
constexpr u32 pool0_size = 0x43800;
constexpr u32 pool1_end = 0x801fe000;
constexpr u32 word_fef00 = 0x800fef00;
constexpr u32 third_set_index = 0x800ff645;    // u8
constexpr u32 lives = 0x800ff874;
constexpr u32 option_word = 0x800ff878;
constexpr u32 run_exit = 0x800ff2ec;

constexpr u32 black_rect = 0x800ff84c;
constexpr u32 record1_display_env = 0x800c636c;
constexpr u32 resident_file_name = 0x800a3b3c;
constexpr u32 sound_bank_name = 0x800ff854;
constexpr u32 set_names[5] = {0x800a3b48, 0x800ff85c, 0x800ff864, 0x800ff86c, 0x800a3b54};
constexpr u32 model_set_records = 0x800eaef8;  // 64 bytes each
constexpr u32 set_resident = 11;

// Port record 0 and its button entries (flag in each 16-byte entry's first byte).
constexpr u32 port0 = 0x800ec0f8;
constexpr u32 entry_skip_a = 48;
constexpr u32 entry_both_a = 64;
constexpr u32 entry_both_b = 96;
constexpr u32 entry_action0 = 224;
constexpr u32 opening_frames = 300;

// The configuration files.
constexpr u32 first_config_name = 0x800a3aec;
constexpr u32 second_config_name = 0x800a3af8;
constexpr u32 first_config = 0x800ec474;
constexpr u32 second_config = 0x800ecc74;
constexpr u32 fill_last = 0x800ed472;  // the fill runs down from here to second_config
constexpr u32 fill_halfword = 0x6969;
constexpr u32 fill_halfwords = (fill_last + 2 - second_config) / 2;

// The opening wait ends after 300 frames since `start` (s0), or with both
// entries at +64 and +96 held.
bool opening_over(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, engine::frame_counter) - ctx->r[s0]);
    charge(ctx, 5);
    if (!sltu(ctx->r[v0], opening_frames)) return true;
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s3] + entry_both_a) == 0) return false;
    charge(ctx, 3);
    return lbu(ctx, ctx->r[s3] + entry_both_b) != 0;
}

// Marks the model-set record whose index is in v0 resident.
void set_mark_resident(CpuContext* ctx) {
    sb(ctx, ctx->r[s1] + (ctx->r[v0] << 6) + set_resident, ctx->r[s2]);
}

}  // namespace

// The game's one-time start-up: memory layout, every library in its order
// (interrupts, card, controllers, geometry, GPU, display, vertical-blank
// callback, CD, sound, video-memory areas), what stays loaded for the whole
// run (two configuration files, the sound system, five resident model sets),
// the opening movie and picture, then a wait of up to 300 frames that a
// button ends.
void game_init(CpuContext* ctx) {
    prologue(ctx, game_init_frame);
    sw(ctx, work_buffer_start, work_buffer);
    sw(ctx, work_buffer_end, work_buffer + work_buffer_size);
    set(ctx, v0, lw(ctx, heap_base_word));
    sw(ctx, heap::pool_bounds, ctx->r[v0]);
    set(ctx, v0, ctx->r[v0] + pool0_size);
    sw(ctx, heap::pool_bounds + 4, ctx->r[v0]);
    sw(ctx, heap::pool_bounds + 8, ctx->r[v0]);
    sw(ctx, heap::pool_bounds + 12, pool1_end);
    charge(ctx, 23);
    CALL(heap_init, CHOSEN(0x80071444));
    charge(ctx, 2);
    CALL(intr_callbacks_init, CHOSEN(0x8007144c));
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(card_init, CHOSEN(0x80071454));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(gpu_display_enable, CHOSEN(0x8007145c));
    charge(ctx, 2);
    CALL(controller_init, CHOSEN(0x80071464));
    charge(ctx, 2);
    CALL(geom_init, CHOSEN(0x8007146c));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(gpu_reset, CHOSEN(0x80071474));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(gpu_set_trace_level, CHOSEN(0x8007147c));
    sw(ctx, ctx->r[sp] + 16, 0);
    set(ctx, a0, 512);
    set(ctx, a1, 240);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 7);
    CALL(gfx_system_init, CHOSEN(0x80071498));
    set(ctx, a0, 0);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 240);
    charge(ctx, 6);
    CALL(gfx_define_buffers, CHOSEN(0x800714b0));
    charge(ctx, 2);
    CALL(display_init, CHOSEN(0x800714b8));
    set(ctx, a0, 0x80066458);  // vblank_callback
    charge(ctx, 3);
    CALL(vsync_callback_set, CHOSEN(0x800714c4));
    // The rectangle need not be aligned: copied byte by byte.
    for (u32 i = 0; i < 8; i++) sb(ctx, ctx->r[sp] + 24 + i, lbu(ctx, black_rect + i));
    set(ctx, a0, ctx->r[sp] + 24);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 24);
    CALL(vram_fill_rect_display, CHOSEN(0x80071524));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(gpu_lib_op15, CHOSEN(0x8007152c));
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(gpu_display_enable, CHOSEN(0x80071534));
    set(ctx, a0, 0x9f6ad);
    charge(ctx, 3);
    CALL(random2_seed, CHOSEN(0x80071540));
    charge(ctx, 2);
    CALL(cd_archive_open, CHOSEN(0x80071548));
    charge(ctx, 2);
    CALL(model_sets_init, CHOSEN(0x80071550));
    sw(ctx, word_fef00, 20);
    charge(ctx, 4);
    CALL(menu_data_init, CHOSEN(0x80071560));
    charge(ctx, 2);
    CALL(movie_table_locate, CHOSEN(0x80071568));
    charge(ctx, 2);
    CALL(xa_file_locate, CHOSEN(0x80071570));
    charge(ctx, 2);
    CALL(vram_areas_init, CHOSEN(0x80071578));
    charge(ctx, 2);
    CALL(sound_init, CHOSEN(0x80071580));
    charge(ctx, 2);
    CALL(hud_text_reset, CHOSEN(0x80071588));
    charge(ctx, 2);
    CALL(clut_areas_init, CHOSEN(0x80071590));
    set(ctx, a0, 256);
    set(ctx, a1, 120);
    set(ctx, a2, 256);
    charge(ctx, 4);
    CALL(draw_distance_setup, CHOSEN(0x800715a0));
    set(ctx, a0, 10);
    set(ctx, a1, 6000);
    set(ctx, a2, 2048);
    charge(ctx, 4);
    CALL(draw_distance, CHOSEN(0x800715b0));
    set(ctx, a0, record1_display_env);
    charge(ctx, 3);
    CALL(display_env_put, CHOSEN(0x800715bc));
    set(ctx, a0, 3);
    charge(ctx, 2);
    CALL(movie_play, CHOSEN(0x800715c4));
    set(ctx, s3, port0);
    charge(ctx, 6);
    if (lbu(ctx, ctx->r[s3] + entry_action0) == 0) {
        set(ctx, a0, 1);
        set(ctx, a1, resident_file_name);
        set(ctx, a2, 240);
        charge(ctx, 5);
        CALL(resident_files_load, CHOSEN(0x800715f0));
    }
    set(ctx, s0, lw(ctx, engine::frame_counter));
    set(ctx, a0, 2000);
    charge(ctx, 4);
    CALL(cd_setting_store, CHOSEN(0x80071600));
    charge(ctx, 2);
    CALL(config_files_load, CHOSEN(0x80071608));
    set(ctx, a0, sound_bank_name);
    charge(ctx, 3);
    CALL(sound_start, CHOSEN(0x80071614));
    set(ctx, s1, model_set_records);
    set(ctx, s2, 1);
    set(ctx, a0, set_names[0]);
    set(ctx, a1, 0);
    charge(ctx, 7);
    CALL(model_set_declare, CHOSEN(0x80071630));
    set_mark_resident(ctx);
    set(ctx, a0, set_names[1]);
    set(ctx, a1, 0);
    charge(ctx, 7);
    CALL(model_set_declare, CHOSEN(0x8007164c));
    set_mark_resident(ctx);
    set(ctx, a0, set_names[2]);
    set(ctx, a1, 0);
    charge(ctx, 7);
    CALL(model_set_declare, CHOSEN(0x80071668));
    sb(ctx, third_set_index, ctx->r[v0]);
    set_mark_resident(ctx);
    set(ctx, a0, set_names[3]);
    set(ctx, a1, 0);
    charge(ctx, 8);
    CALL(model_set_declare, CHOSEN(0x80071688));
    set_mark_resident(ctx);
    set(ctx, a0, set_names[4]);
    set(ctx, a1, 0);
    charge(ctx, 7);
    CALL(model_set_declare, CHOSEN(0x800716a4));
    set_mark_resident(ctx);
    charge(ctx, 5);
    CALL(model_set_load, CHOSEN(0x800716b8));
    set(ctx, a0, 4);
    charge(ctx, 2);
    CALL(cd_setting_store, CHOSEN(0x800716c0));
    // The opening wait on port record 0. It has no frame wait of its own: the
    // vertical blanks come from the events that run at its loop edge.
    if (!opening_over(ctx)) {
        for (;;) {
            charge(ctx, 6);
            if (lbu(ctx, ctx->r[s3] + entry_action0) != 0 || lbu(ctx, ctx->r[s3] + entry_skip_a) != 0) break;
            charge(ctx, 2);
            CALL(controller_process, CHOSEN(0x8007170c));
            if (opening_over(ctx)) break;
            loop_edge(ctx);
        }
    }
    sw(ctx, lives, lh(ctx, first_config + 0xae));
    sw(ctx, option_word, lh(ctx, first_config + 0xb0));
    charge(ctx, 8);
    CALL(hud_frames_find, CHOSEN(0x8007172c));
    charge(ctx, 2);
    CALL(hud_font_init, CHOSEN(0x80071734));
    charge(ctx, 2);
    CALL(lobj_init, CHOSEN(0x8007173c));
    charge(ctx, 2);
    CALL(text_glow_image_init, CHOSEN(0x80071744));
    charge(ctx, 2);
    CALL(text_wave_init, CHOSEN(0x8007174c));
    epilogue(ctx, game_init_frame);
    sw(ctx, run_exit, 0);
    charge(ctx, 9);
}

// Runs the configuration files' read.
void config_files_load(CpuContext* ctx) {
    prologue(ctx, config_files_load_frame);
    charge(ctx, 4);
    CALL(config_files_read, CHOSEN(0x8007114c));
    epilogue(ctx, config_files_load_frame);
    charge(ctx, 4);
}

// Reads the two configuration files into their fixed buffers, after filling
// the second's with 0x6969 (so a short file leaves the fill in the rest), and
// hands the controller settings of the first to port record 0.
void config_files_read(CpuContext* ctx) {
    prologue(ctx, config_files_read_frame);
    set(ctx, v1, fill_halfwords - 1);
    set(ctx, v0, fill_last);
    set(ctx, a0, fill_halfword);
    charge(ctx, 6);
    for (;;) {
        sh(ctx, ctx->r[v0], ctx->r[a0]);
        set(ctx, v1, ctx->r[v1] - 1);
        set(ctx, v0, ctx->r[v0] - 2);
        charge(ctx, 4);
        if (s32(ctx->r[v1]) < 0) break;
        loop_edge(ctx);
    }
    set(ctx, a0, first_config_name);
    charge(ctx, 3);
    CALL(cd_file_find, CHOSEN(0x80071088));
    set(ctx, a0, first_config);
    charge(ctx, 3);
    CALL(cd_file_read, CHOSEN(0x80071094));
    charge(ctx, 2);
    CALL(cd_file_wait, CHOSEN(0x8007109c));
    set(ctx, a0, port0);
    set(ctx, a1, lh(ctx, first_config + 0));
    set(ctx, a2, lh(ctx, first_config + 2));
    set(ctx, a3, lh(ctx, first_config + 4));
    sw(ctx, ctx->r[sp] + 16, lh(ctx, first_config + 6));
    charge(ctx, 9);
    CALL(port_record_set, CHOSEN(0x800710c0));
    set(ctx, a0, port0);
    set(ctx, a1, 3);
    set(ctx, a2, 2);
    set(ctx, a3, 1);
    sw(ctx, ctx->r[sp] + 16, 0);
    sw(ctx, ctx->r[sp] + 20, lh(ctx, first_config + 0x20));
    sw(ctx, ctx->r[sp] + 24, lh(ctx, first_config + 0x22));
    sw(ctx, ctx->r[sp] + 28, lh(ctx, first_config + 0x24));
    sw(ctx, ctx->r[sp] + 32, lh(ctx, first_config + 0x26));
    charge(ctx, 17);
    CALL(port_record_set_b, CHOSEN(0x80071104));
    set(ctx, a0, second_config_name);
    charge(ctx, 4);
    CALL(cd_file_find, CHOSEN(0x80071114));
    set(ctx, a0, second_config);
    charge(ctx, 3);
    CALL(cd_file_read, CHOSEN(0x80071120));
    charge(ctx, 2);
    CALL(cd_file_wait, CHOSEN(0x80071128));
    epilogue(ctx, config_files_read_frame);
    charge(ctx, 4);
}
