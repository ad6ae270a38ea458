// A small machine for the level run: the interrupt library started with the
// game's vertical-blank callback, so that the run's frame waits see real
// vertical blanks, and every callee of another subsystem as a double. The
// frame drawing's double can make a pass last longer, and the removal test's
// double ends the run after a given pass.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/engine/frame_wait.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace rm {

using namespace engine;

constexpr u32 game_frame = 0x80030ad4;
constexpr u32 game_update = 0x8002ff90;
constexpr u32 frame_draw = 0x800307f0;

// game_frame's callees.
constexpr u32 player_pose_save = 0x8005c580;
constexpr u32 port_records_reset = 0x8007001c;
constexpr u32 random_seed = 0x8006654c;
constexpr u32 frame_begin = 0x80068160;
constexpr u32 prim_limit_set = 0x8002ff54;
constexpr u32 gpu_lib_op15 = 0x800882f8;
constexpr u32 voice_stream_service = 0x800662a0;
constexpr u32 display_flip = 0x800681b8;
constexpr u32 movie_screen_step = 0x8002f284;
constexpr u32 object_remove_pending = 0x80062f48;
constexpr u32 model_set_load = 0x8006f7d8;
constexpr u32 flame_texture_release = 0x8002e2b8;
constexpr u32 demo_data_free = 0x80063a38;
constexpr u32 vram_fill_rect = 0x8008847c;
// game_update's callees.
constexpr u32 fade_slots_step = 0x8001bb68;
constexpr u32 hud_text_reset = 0x8006a868;
constexpr u32 controller_process = 0x80070748;
constexpr u32 screen_tint_step = 0x8001bf34;
constexpr u32 area_damage_clear = 0x8006737c;
constexpr u32 object_list_clear_flags = 0x80063738;
constexpr u32 script_records_begin_pass = 0x80063cc4;
constexpr u32 object_list_run = 0x80063770;
constexpr u32 script_records_end_pass = 0x80063cf0;
constexpr u32 lobj_frame_pass = 0x800372b8;
constexpr u32 triggers_respawn_near = 0x8006fd18;
constexpr u32 dormant_list_run = 0x800638a4;
constexpr u32 lobj_delete_marked = 0x80032c88;
constexpr u32 break_sound_update = 0x80022860;
constexpr u32 info_overlay_draw = 0x8006cdd4;
constexpr u32 pause_menu_run = 0x80017914;
constexpr u32 screen_message_step = 0x8001b7c4;
constexpr u32 model_load_queue_run = 0x8006f500;
constexpr u32 cd_sectors_read = 0x8006b2a8;

constexpr u32 player = 0x80182000;
constexpr u32 vsync_callback_set = 0x800865ec;

struct Pass {
    u32 counter_at_draw, calls_at_draw, ticks_at_draw;
};

struct State {
    std::deque<u32> draw_blanks;  // vertical blanks each frame_draw spends (0 when empty)
    u32 end_after = 1;            // the removal test answers 1 in this pass
    u32 removal_tests = 0;
    std::vector<Pass> passes;     // what each frame_draw saw
    std::vector<doubles::Fill> fills;
    u32 gpu_busy = 0;             // gpu_lib_op15 answers 1 this many times first
};

inline State state;

inline void doubles_install() {
    state = State{};
    doubles::quiet({player_pose_save, port_records_reset, frame_begin, prim_limit_set, voice_stream_service,
                    display_flip, movie_screen_step, model_set_load, flame_texture_release, demo_data_free,
                    fade_slots_step, hud_text_reset, controller_process, screen_tint_step, area_damage_clear,
                    object_list_clear_flags, script_records_begin_pass, object_list_run, script_records_end_pass,
                    lobj_frame_pass, triggers_respawn_near, dormant_list_run, lobj_delete_marked,
                    break_sound_update, info_overlay_draw, pause_menu_run, screen_message_step,
                    model_load_queue_run, cd_sectors_read});
    doubles::fills_record(vram_fill_rect, state.fills);
    seam_replace(gpu_lib_op15, [](CpuContext* c) {
        c->r[2] = state.gpu_busy ? 1 : 0;
        if (state.gpu_busy) state.gpu_busy--;
    });
    seam_replace(frame_draw, [](CpuContext* c) {
        state.passes.push_back({ram_read32(frame_counter), ram_read32(update_calls), ram_read32(tick_count)});
        u32 blanks = 0;
        if (!state.draw_blanks.empty()) {
            blanks = state.draw_blanks.front();
            state.draw_blanks.pop_front();
        }
        if (blanks) {
            const u32 ra = c->r[31];
            run(c, frame_wait_addr, blanks);
            c->r[31] = ra;
        }
    });
    seam_replace(object_remove_pending, [](CpuContext* c) {
        EXPECT_EQ(c->r[4], player);
        c->r[2] = ++state.removal_tests >= state.end_after ? 1 : 0;
    });
}

inline CpuContext* reset() {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    run(ctx, vsync_callback_set, vblank_callback_addr);
    doubles_install();
    ram_write32(player_list, player);
    ram_write32(end_rect, 0x00f00008);      // x 8, y 240
    ram_write32(end_rect + 4, 0x00100140);  // w 320, h 16
    return ctx;
}

}  // namespace rm
