#include "game/engine/frame_records.h"

using namespace kit;
using namespace engine;

namespace {

// Entries of the console graphics library, called by address until their
// natives land.
constexpr u32 draw_env_default_at = 0x80087e5c;
constexpr u32 display_env_init_at = 0x80087f10;
constexpr u32 gpu_reset_at = 0x80087f7c;
constexpr u32 ot_clear_at = 0x800887e4;
constexpr u32 gpu_draw_list_at = 0x800888ec;
constexpr u32 draw_env_put_at = 0x8008895c;
constexpr u32 display_env_put_at = 0x80088b28;

constexpr u32 screen_width = 512;
constexpr u32 screen_height = 240;
constexpr u32 lower_buffer_y = 256;

void call_at(CpuContext* ctx, u32 callee, u32 ret) {
    ctx->r[ra] = ret;
    call_mips(ctx, callee);
}

// One environment set-up call: a0 = record part, a1 = x, a2 = y, a3 = width,
// the height as the fifth argument at sp+16.
void env_setup_call(CpuContext* ctx, u32 callee, u32 env, u32 y, u32 ret) {
    set(ctx, v0, screen_height);
    sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
    set(ctx, a0, env);
    set(ctx, a1, 0);
    set(ctx, a2, y);
    set(ctx, a3, screen_width);
    charge(ctx, 8);
    call_at(ctx, callee, ret);
}

// Clear flag 1 and clear colour black in a drawing environment.
void clear_black(CpuContext* ctx, u32 env) {
    sb(ctx, env + 24, ctx->r[v0]);
    sb(ctx, env + 25, 0);
    sb(ctx, env + 26, 0);
    sb(ctx, env + 27, 0);
}

// The flip of one record in either order: the environment put first, then
// the other, then the ordering table from its last entry; calls return to
// `ret` + 0, + 0xc, + 0x18, + 0x24.
void flip(CpuContext* ctx, u32 record_word, u32 first_offset, u32 first, u32 second_offset, u32 second, u32 ret) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    set(ctx, a0, 1);
    charge(ctx, 4);
    call_at(ctx, gpu_reset_at, ret);
    set(ctx, a0, lw(ctx, record_word) + first_offset);
    charge(ctx, 3);
    call_at(ctx, first, ret + 0xc);
    set(ctx, a0, lw(ctx, record_word) + second_offset);
    charge(ctx, 3);
    call_at(ctx, second, ret + 0x18);
    set(ctx, a0, lw(ctx, record_word) + record_ot_last);
    charge(ctx, 3);
    call_at(ctx, gpu_draw_list_at, ret + 0x24);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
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

// Record 0 draws into the top 240 lines of video memory and shows line 256
// on; record 1 the reverse. Both clear their drawing area to black when put.
void display_init(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 20);
    charge(ctx, 2);
    env_setup_call(ctx, draw_env_default_at, frame_record0 + record_draw_env, 0, 0x800680ac);
    env_setup_call(ctx, draw_env_default_at, frame_record1 + record_draw_env, lower_buffer_y, 0x800680cc);
    env_setup_call(ctx, display_env_init_at, frame_record0 + record_display_env, lower_buffer_y, 0x800680ec);
    env_setup_call(ctx, display_env_init_at, frame_record1 + record_display_env, 0, 0x8006810c);
    charge(ctx, 2);
    CALL(display_offset_clear, 0x80068114);
    set(ctx, v0, 1);
    clear_black(ctx, frame_record0 + record_draw_env);
    clear_black(ctx, frame_record1 + record_draw_env);
    restore(ctx, ra, 20);
    frame_free(ctx, 24);
    charge(ctx, 15);
}

// Switches to the other record (record 0 unless the current one is record 0)
// and empties its ordering table; the primitive area starts afresh.
void frame_begin(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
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
    call_at(ctx, ot_clear_at, 0x80068194);
    set(ctx, v0, (lw(ctx, frame_current) + record_prims) & 0x7fffffff);
    sw(ctx, prim_pointer, ctx->r[v0]);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 9);
}

// Hands the current record to the GPU: display environment, drawing
// environment (which clears the drawing area), then the ordering table.
void display_flip(CpuContext* ctx) {
    flip(ctx, frame_current, record_display_env, display_env_put_at, record_draw_env, draw_env_put_at, 0x800681c8);
}

// The same for frame_vblank, with the drawing environment put first.
void display_flip_vblank(CpuContext* ctx) {
    flip(ctx, frame_vblank, record_draw_env, draw_env_put_at, record_display_env, display_env_put_at, 0x8006820c);
}
