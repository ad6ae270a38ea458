#include "game/engine/game_frame.h"

#include "game/draw2d/flame_texture.h"
#include "game/draw2d/hud_text.h"
#include "game/engine/cd_file.h"
#include "game/engine/engine_words.h"
#include "game/engine/frame_draw.h"
#include "game/engine/frame_records.h"
#include "game/engine/frame_wait.h"
#include "game/engine/random.h"
#include "game/engine/voice_stream.h"
#include "game/gpu_lib/mode_entries.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/lights/lobj_system.h"
#include "game/math/area_damage.h"
#include "game/menus/hud.h"
#include "game/models/model_load_queue.h"
#include "game/object_classes3/break_sound.h"
#include "game/object_core/demo_data.h"
#include "game/object_core/object_list_run.h"
#include "game/object_core/object_removal.h"
#include "game/object_core/script_records.h"
#include "game/pad/controller_sampling.h"
#include "game/pad/port_records.h"
#include "game/passes/fade_slots.h"
#include "game/passes/screen_messages.h"
#include "game/passes/screen_tint.h"
#include "game/pause/pause_menu.h"
#include "game/player/player.h"
#include "game/script/respawn_triggers.h"
#include "game/stream/movie_screen.h"
#include "runtime/service_hooks.h"
#include "runtime/sim60_switches.h"

using namespace kit;

FRAME(game_update, 24, ra, 16);
FRAME(game_frame, 40, s0, 24, s1, 28, ra, 32);

namespace {
constexpr u32 cleared_a = 0x800ff7bc;
constexpr u32 cleared_b = 0x800ff7c0;
constexpr u32 cleared_c = 0x800ff390;
constexpr u32 run_seed = 0x12a6cc58;
constexpr u32 rect_slot = 16;  // the 8-byte rectangle in game_frame's frame
}  // namespace

// Every call counts (update_calls and its twin); only a call that finds the
// count even ticks. A recording stops at pad 1's button entry 15 on any call.
void game_update(CpuContext* ctx) {
    if (service_hooks.sim60_update_hook(ctx)) return;
    prologue(ctx, game_update_frame);
    set(ctx, v1, lw(ctx, engine::demo_mode));
    set(ctx, v0, 1);
    charge(ctx, 6);
    if (ctx->r[v1] == ctx->r[v0]) {
        charge(ctx, 3);
        if (lbu(ctx, engine::record_stop_button) != 0) {
            sw(ctx, engine::demo_mode, 0);
            set(ctx, v0, 7);
            sw(ctx, engine::run_exit, ctx->r[v0]);
            charge(ctx, 3);
        }
    }
    set(ctx, v1, lw(ctx, engine::update_calls));
    sw(ctx, engine::update_calls_b, lw(ctx, engine::update_calls_b) + 1);
    sw(ctx, engine::update_calls, ctx->r[v1] + 1);
    charge(ctx, 8);
    if (ctx->r[v1] & 1) {
        epilogue(ctx, game_update_frame);
        charge(ctx, 3);
        return;
    }
    sw(ctx, engine::tick_count, lw(ctx, engine::tick_count) + 1);
    charge(ctx, 4);
    CALL(fade_slots_step, CHOSEN(0x8002ffe8));
    charge(ctx, 1);
    CALL(hud_text_reset, CHOSEN(0x8002fff0));
    charge(ctx, 1);
    CALL(controller_process, CHOSEN(0x8002fff8));
    charge(ctx, 5);
    if (lw(ctx, engine::update_flag) == 0 && lw(ctx, engine::camera_flag) == 0) {
        charge(ctx, 1);
        CALL(screen_tint_step, CHOSEN(0x80030018));
        charge(ctx, 1);
        CALL(area_damage_clear, CHOSEN(0x80030020));
        set(ctx, a0, lw(ctx, engine::enemy_list));
        charge(ctx, 2);
        CALL(object_list_clear_flags, CHOSEN(0x80030030));
        set(ctx, a0, lw(ctx, engine::list_5dc));
        charge(ctx, 2);
        CALL(object_list_clear_flags, CHOSEN(0x80030040));
        charge(ctx, 1);
        CALL(script_records_begin_pass, CHOSEN(0x80030048));
        set(ctx, a0, engine::player_list);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x80030058));
        charge(ctx, 1);
        CALL(script_records_end_pass, CHOSEN(0x80030060));
        charge(ctx, 1);
        CALL(lobj_frame_pass, CHOSEN(0x80030068));
        set(ctx, a0, engine::list_204);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x80030078));
        set(ctx, a0, engine::list_220);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x80030088));
        set(ctx, a0, engine::list_5dc);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x80030098));
        set(ctx, a0, engine::script_list);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x800300a8));
        set(ctx, a0, engine::enemy_list);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x800300b8));
        charge(ctx, 1);
        CALL(triggers_respawn_near, CHOSEN(0x800300c0));
        charge(ctx, 1);
        CALL(dormant_list_run, CHOSEN(0x800300c8));
        charge(ctx, 1);
        CALL(lobj_delete_marked, CHOSEN(0x800300d0));
        charge(ctx, 2);
    } else {
        set(ctx, a0, engine::camera_list);
        charge(ctx, 2);
        CALL(object_list_run, CHOSEN(0x800300e8));
    }
    charge(ctx, 1);
    CALL(break_sound_update, CHOSEN(0x800300f0));
    charge(ctx, 1);
    CALL(info_overlay_draw, CHOSEN(0x800300f8));
    charge(ctx, 1);
    CALL(pause_menu_run, CHOSEN(0x80030100));
    charge(ctx, 1);
    CALL(screen_message_step, CHOSEN(0x80030108));
    charge(ctx, 3);
    if (lw(ctx, engine::streaming_off) == 0) {
        charge(ctx, 1);
        CALL(model_load_queue_run, CHOSEN(0x80030128));
        charge(ctx, 1);
        CALL(cd_sectors_read, CHOSEN(0x80030130));
    }
    epilogue(ctx, game_update_frame);
    charge(ctx, 3);
}

// s1 = 1; s0 = the frame counter at the start of a pass, then the vertical
// blanks the pass took beyond two.
void game_frame(CpuContext* ctx) {
    service_hooks.hook_clear_voice_state();
    prologue(ctx, game_frame_frame);
    charge(ctx, 5);
    CALL(player_pose_save, CHOSEN(0x80030af0));
    sw(ctx, engine::frame_counter, 0);
    sw(ctx, engine::tick_count, 0);
    sw(ctx, engine::update_calls, 0);
    sb(ctx, engine::catch_up_off, 0);
    set(ctx, s1, 1);
    charge(ctx, 7);
    CALL(port_records_reset, CHOSEN(0x80030b10));
    sw(ctx, cleared_a, 0);
    sw(ctx, cleared_b, 0);
    sw(ctx, engine::update_calls_b, 0);
    sw(ctx, cleared_c, 0);
    sw(ctx, engine::run_exit, 0);
    set(ctx, a0, run_seed);
    charge(ctx, 8);
    CALL(random_seed, CHOSEN(0x80030b30));
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(frame_wait, CHOSEN(0x80030b3c));
    for (;;) {
        charge(ctx, 3);
        if (lw(ctx, engine::run_exit) != 0) break;
        set(ctx, s0, lw(ctx, engine::frame_counter));
        charge(ctx, 2);
        CALL(frame_begin, CHOSEN(0x80030b50));
        charge(ctx, 1);
        CALL(prim_limit_set, CHOSEN(0x80030b58));
        charge(ctx, 1);
        CALL(game_update, CHOSEN(0x80030b60));
        charge(ctx, 3);
        if (lw(ctx, engine::run_exit) != 0) break;
        // The 60 Hz simulation's switch, read in place.
        charge(ctx, 3);
        if (sim60_active == 0) {
            charge(ctx, 1);
            CALL(game_update, CHOSEN(0x80030b88));
            charge(ctx, 3);
            if (lw(ctx, engine::run_exit) != 0) break;
        }
        charge(ctx, 1);
        CALL(frame_draw, CHOSEN(0x80030b98));
        charge(ctx, 1);
        CALL(movie_screen_step, CHOSEN(0x80030ba0));
        charge(ctx, 4);
        if (lw(ctx, engine::frame_counter) == ctx->r[s0] && sim60_active == 0) {
            set(ctx, a0, 1);
            charge(ctx, 5);
            CALL(frame_wait, CHOSEN(0x80030bc4));
        }
        sw(ctx, engine::stream_service_enable, 0);
        charge(ctx, 1);
        for (;;) {
            set(ctx, a0, 1);
            charge(ctx, 2);
            CALL(frame_wait, CHOSEN(0x80030bd4));
            set(ctx, a0, 1);
            charge(ctx, 2);
            CALL(gpu_lib_op15, CHOSEN(0x80030be0));
            charge(ctx, 2);
            if (ctx->r[v0] == 0) break;
            charge(ctx, 1);
            CALL(voice_stream_service, CHOSEN(0x80030bf0));
            charge(ctx, 1);
            loop_edge(ctx);
        }
        charge(ctx, 1);
        CALL(display_flip, CHOSEN(0x80030c00));
        charge(ctx, 3);
        if (lw(ctx, engine::stream_service_enable) == 0) {
            charge(ctx, 1);
            CALL(voice_stream_service, CHOSEN(0x80030c14));
            sw(ctx, engine::stream_service_enable, ctx->r[s1]);
            charge(ctx, 2);
        }
        set(ctx, s0, lw(ctx, engine::frame_counter) - 2 - ctx->r[s0]);
        charge(ctx, 12);
        if (lw(ctx, engine::demo_hold) == 0 && lw(ctx, engine::demo_mode) != 1 && s32(ctx->r[s0]) > 0 &&
            lbu(ctx, engine::catch_up_off) == 0) {
            charge(ctx, 1);
            CALL(game_update, CHOSEN(0x80030c64));
            charge(ctx, 3);
            if (lw(ctx, engine::run_exit) != 0) break;
            charge(ctx, 2);
            if (s32(ctx->r[s0]) >= 2) {
                charge(ctx, 1);
                CALL(game_update, CHOSEN(0x80030c84));
                charge(ctx, 3);
                if (lw(ctx, engine::run_exit) != 0) break;
            }
        }
        set(ctx, a0, lw(ctx, engine::player_list));
        charge(ctx, 2);
        CALL(object_remove_pending, CHOSEN(0x80030ca4));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, 2);
            sw(ctx, engine::run_exit, ctx->r[v0]);
            charge(ctx, 2);
        }
        loop_edge(ctx);
    }
    charge(ctx, 1);
    CALL(model_set_load, CHOSEN(0x80030cc4));
    set(ctx, v0, 1);
    sh(ctx, engine::draw_param_a, ctx->r[v0]);
    charge(ctx, 3);
    CALL(flame_texture_release, CHOSEN(0x80030cd4));
    charge(ctx, 3);
    if (lw(ctx, engine::demo_hold) != 0) {
        charge(ctx, 1);
        CALL(demo_data_free, CHOSEN(0x80030ce4));
    }
    {
        const u32 rect = ctx->r[sp] + rect_slot;
        sw(ctx, rect, lw(ctx, engine::end_rect));
        sw(ctx, rect + 4, lw(ctx, engine::end_rect + 4));
        set(ctx, a0, rect);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        set(ctx, a3, 0);
        charge(ctx, 9);
        CALL(vram_fill_rect, CHOSEN(0x80030d0c));
        const u32 rect2 = ctx->r[sp] + rect_slot;
        set(ctx, v0, 511);
        sh(ctx, rect2 + 2, ctx->r[v0]);
        set(ctx, v0, 1);
        sh(ctx, rect2 + 6, ctx->r[v0]);
        set(ctx, a0, rect2);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        set(ctx, a3, 0);
        charge(ctx, 9);
        CALL(vram_fill_rect, CHOSEN(0x80030d38));
    }
    epilogue(ctx, game_frame_frame);
    charge(ctx, 5);
}
