#include "game/engine/frame_records.h"

#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_entries.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/mode_entries.h"

using namespace kit;
using namespace engine;

namespace {

constexpr u32 screen_width = 512;
constexpr u32 screen_height = 240;
constexpr u32 lower_buffer_y = 256;

// The arguments of one environment set-up call: a0 = record part, a1 = x,
// a2 = y, a3 = width, the height as the fifth argument at sp+16.
void env_setup_arguments(CpuContext* ctx, u32 env, u32 y) {
    set(ctx, v0, screen_height);
    sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
    set(ctx, a0, env);
    set(ctx, a1, 0);
    set(ctx, a2, y);
    set(ctx, a3, screen_width);
    charge(ctx, 8);
}

// Clear flag 1 and clear colour black in a drawing environment.
void clear_black(CpuContext* ctx, u32 env) {
    sb(ctx, env + 24, ctx->r[v0]);
    sb(ctx, env + 25, 0);
    sb(ctx, env + 26, 0);
    sb(ctx, env + 27, 0);
}

// The return addresses of a flip's four calls.
struct FlipSites {
    u32 reset, first_put, second_put, draw;
};

// The flip of one record in either order: the display environment put first
// (or the drawing environment), then the other, then the ordering table from
// its last entry.
void flip(CpuContext* ctx, const Frame& frame, u32 record_word, bool display_first, const FlipSites& r) {
    prologue(ctx, frame);
    set(ctx, a0, 1);
    charge(ctx, 4);
    CALL(gpu_reset, r.reset);
    set(ctx, a0, lw(ctx, record_word) + (display_first ? record_display_env : record_draw_env));
    charge(ctx, 3);
    if (display_first) CALL(display_env_put, r.first_put);
    else CALL(draw_env_put, r.first_put);
    set(ctx, a0, lw(ctx, record_word) + (display_first ? record_draw_env : record_display_env));
    charge(ctx, 3);
    if (display_first) CALL(draw_env_put, r.second_put);
    else CALL(display_env_put, r.second_put);
    set(ctx, a0, lw(ctx, record_word) + record_ot_last);
    charge(ctx, 3);
    CALL(gpu_draw_list, r.draw);
    epilogue(ctx, frame);
    charge(ctx, 4);
}

}  // namespace

// Two rounds of an empty count-down; leaves v0 = -2, v1 = -1.
void short_delay(CpuContext* ctx) {
    set(ctx, v1, 0xffffffffu);
    set(ctx, v0, 0);
    charge(ctx, 2);
    for (;;) {
        u32 compared = ctx->r[v0];
        set(ctx, v0, ctx->r[v0] - 1);
        charge(ctx, 2);
        if (compared == ctx->r[v1]) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// The screen position x and y of both display environments.
void display_offset_clear(CpuContext* ctx) {
    sh(ctx, frame_record1 + record_display_env + 8, 0);
    sh(ctx, frame_record0 + record_display_env + 8, 0);
    sh(ctx, frame_record1 + record_display_env + 10, 0);
    sh(ctx, frame_record0 + record_display_env + 10, 0);
    charge(ctx, 7);
}

FRAME_CHOSEN(display_init, 24, ra, 20);

// Record 0 draws into the top 240 lines of video memory and shows line 256
// on; record 1 the reverse. Both clear their drawing area to black when put.
void display_init(CpuContext* ctx) {
    prologue(ctx, display_init_frame);
    charge(ctx, 2);
    env_setup_arguments(ctx, frame_record0 + record_draw_env, 0);
    CALL(draw_env_init, CHOSEN(0x800680ac));
    env_setup_arguments(ctx, frame_record1 + record_draw_env, lower_buffer_y);
    CALL(draw_env_init, CHOSEN(0x800680cc));
    env_setup_arguments(ctx, frame_record0 + record_display_env, lower_buffer_y);
    CALL(display_env_init, CHOSEN(0x800680ec));
    env_setup_arguments(ctx, frame_record1 + record_display_env, 0);
    CALL(display_env_init, CHOSEN(0x8006810c));
    charge(ctx, 2);
    CALL(display_offset_clear, CHOSEN(0x80068114));
    set(ctx, v0, 1);
    clear_black(ctx, frame_record0 + record_draw_env);
    clear_black(ctx, frame_record1 + record_draw_env);
    epilogue(ctx, display_init_frame);
    charge(ctx, 15);
}

FRAME_CHOSEN(frame_begin, 24, ra, 16);

// Switches to the other record (record 0 unless the current one is record 0)
// and empties its ordering table; the primitive area starts afresh.
void frame_begin(CpuContext* ctx) {
    prologue(ctx, frame_begin_frame);
    set(ctx, v1, lw(ctx, frame_current));
    set(ctx, v0, frame_record0);
    charge(ctx, 7);
    if (ctx->r[v1] == ctx->r[v0]) {
        set(ctx, v0, frame_record1);
        charge(ctx, 2);
    }
    sw(ctx, frame_current, ctx->r[v0]);
    set(ctx, a0, ctx->r[v0] + record_ot);
    set(ctx, a1, ot_entries);
    charge(ctx, 4);
    CALL(ot_clear_reverse, CHOSEN(0x80068194));
    set(ctx, v0, (lw(ctx, frame_current) + record_prims) & 0x7fffffff);
    sw(ctx, prim_pointer, ctx->r[v0]);
    epilogue(ctx, frame_begin_frame);
    charge(ctx, 9);
}

FRAME_CHOSEN(display_flip, 24, ra, 16);

// Hands the current record to the GPU: display environment, drawing
// environment (which clears the drawing area), then the ordering table.
void display_flip(CpuContext* ctx) {
    flip(ctx, display_flip_frame, frame_current, true,
         {CHOSEN_CALL(gpu_reset, 0x800681c8), CHOSEN_CALL(display_env_put, 0x800681d4),
          CHOSEN_CALL(draw_env_put, 0x800681e0), CHOSEN_CALL(gpu_draw_list, 0x800681ec)});
}

FRAME_CHOSEN(display_flip_vblank, 24, ra, 16);

// The same for frame_vblank, with the drawing environment put first.
void display_flip_vblank(CpuContext* ctx) {
    flip(ctx, display_flip_vblank_frame, frame_vblank, false,
         {CHOSEN_CALL(gpu_reset, 0x8006820c), CHOSEN_CALL(draw_env_put, 0x80068218),
          CHOSEN_CALL(display_env_put, 0x80068224), CHOSEN_CALL(gpu_draw_list, 0x80068230)});
}

// The primitive buffer limit of the record frame_begin has just opened: 256
// bytes before its end, with bit 31 clear as the primitive pointer holds it.
// v0 = the limit.
void prim_limit_set(CpuContext* ctx) {
    set(ctx, v0, (lw(ctx, frame_current) + record_prim_limit) & 0x7fffffff);
    sw(ctx, prim_limit, ctx->r[v0]);
    charge(ctx, 10);
}
