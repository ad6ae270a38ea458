#include "game/engine/frame_records.h"

#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_entries.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/mode_entries.h"

using namespace kit;
using namespace engine;

namespace {

// A graphics-library entry: its MIPS address and its native.
struct LibEntry {
    u32 addr;
    NativeFn fn;
};
constexpr LibEntry draw_env_init_entry{draw_env_init_addr, draw_env_init};
constexpr LibEntry display_env_init_entry{display_env_init_addr, display_env_init};
constexpr LibEntry draw_env_put_entry{draw_env_put_addr, draw_env_put};
constexpr LibEntry display_env_put_entry{display_env_put_addr, display_env_put};

constexpr u32 screen_width = 512;
constexpr u32 screen_height = 240;
constexpr u32 lower_buffer_y = 256;

void call_at(CpuContext* ctx, const LibEntry& callee, u32 ret) { kit::call(ctx, callee.addr, callee.fn, ret); }

// One environment set-up call: a0 = record part, a1 = x, a2 = y, a3 = width,
// the height as the fifth argument at sp+16.
void env_setup_call(CpuContext* ctx, const LibEntry& callee, u32 env, u32 y, u32 ret) {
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
void flip(CpuContext* ctx, u32 record_word, u32 first_offset, const LibEntry& first, u32 second_offset,
          const LibEntry& second, u32 ret) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    set(ctx, a0, 1);
    charge(ctx, 4);
    CALL(gpu_reset, ret);
    set(ctx, a0, lw(ctx, record_word) + first_offset);
    charge(ctx, 3);
    call_at(ctx, first, ret + 0xc);
    set(ctx, a0, lw(ctx, record_word) + second_offset);
    charge(ctx, 3);
    call_at(ctx, second, ret + 0x18);
    set(ctx, a0, lw(ctx, record_word) + record_ot_last);
    charge(ctx, 3);
    CALL(gpu_draw_list, ret + 0x24);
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
    env_setup_call(ctx, draw_env_init_entry, frame_record0 + record_draw_env, 0, 0x800680ac);
    env_setup_call(ctx, draw_env_init_entry, frame_record1 + record_draw_env, lower_buffer_y, 0x800680cc);
    env_setup_call(ctx, display_env_init_entry, frame_record0 + record_display_env, lower_buffer_y, 0x800680ec);
    env_setup_call(ctx, display_env_init_entry, frame_record1 + record_display_env, 0, 0x8006810c);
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
    CALL(ot_clear_reverse, 0x80068194);
    set(ctx, v0, (lw(ctx, frame_current) + record_prims) & 0x7fffffff);
    sw(ctx, prim_pointer, ctx->r[v0]);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 9);
}

// Hands the current record to the GPU: display environment, drawing
// environment (which clears the drawing area), then the ordering table.
void display_flip(CpuContext* ctx) {
    flip(ctx, frame_current, record_display_env, display_env_put_entry, record_draw_env, draw_env_put_entry, 0x800681c8);
}

// The same for frame_vblank, with the drawing environment put first.
void display_flip_vblank(CpuContext* ctx) {
    flip(ctx, frame_vblank, record_draw_env, draw_env_put_entry, record_display_env, display_env_put_entry, 0x8006820c);
}
