#include "game/gpu_lib/gfx_setup.h"

#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/geom_init.h"
#include "game/gpu_lib/gfx_setup_words.h"
#include "game/gpu_lib/gfx_view.h"
#include "game/gpu_lib/gpu_lib_words.h"
#include "game/gpu_lib/mode_entries.h"

using namespace kit;
using namespace gfx;

namespace {

constexpr u32 pal = 1;
constexpr u32 pal_screen_y = 24;

// The mode bits: 0 interlace, 2 GPU-offset mode; 4 and 5 together ask for
// the GPU reset at level 3.
constexpr u32 mode_interlace = 1;
constexpr u32 mode_gpu_offset = 4;

}  // namespace

// a0 width, a1 height, a2 mode, a3 dither, stack word +16 the 24-bit flag,
// each taken as an unsigned halfword. Frame of 40 bytes: s0 height, s1 width.
void gfx_system_init(CpuContext* ctx) {
    frame_alloc(ctx, 40);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    set(ctx, a2, ctx->r[a2] & 0xffff);
    set(ctx, a3, ctx->r[a3] & 0xffff);
    save(ctx, s1, 28);
    move(ctx, s1, a0);
    save(ctx, s0, 24);
    move(ctx, s0, a1);
    save(ctx, ra, 32);
    set(ctx, v0, lhu(ctx, ctx->r[sp] + 56));
    sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
    charge(ctx, 13);
    CALL(gfx_environments_init, 0x8008b080);
    charge(ctx, 2);
    CALL(gfx_gte_init, 0x8008b088);
    sh(ctx, buffer_index, 0);
    move(ctx, a0, s1);
    move(ctx, a1, s0);
    charge(ctx, 5);
    CALL(gfx_view_init, 0x8008b09c);
    charge(ctx, 2);
    CALL(gfx_apply_clip, 0x8008b0a4);
    charge(ctx, 2);
    CALL(gfx_apply_offset, 0x8008b0ac);
    restore(ctx, ra, 32);
    restore(ctx, s1, 28);
    restore(ctx, s0, 24);
    frame_free(ctx, 40);
    charge(ctx, 5);
}

// The same five values, already 16-bit. Resets the GPU (level 3 when mode
// bits 4 and 5 are both set, else 0), then fills and puts the drawing
// environment (no offset, texture window or page; the clip rectangle as the
// record holds it) and the display environment (width x height at 0, 0;
// PAL moves the picture down 24 lines). Frame of 48 bytes: s0 width, s1
// height, s2 mode, s3 dither, s4 24-bit flag, s5 the environment.
void gfx_environments_init(CpuContext* ctx) {
    frame_alloc(ctx, 48);
    save(ctx, s0, 16);
    save(ctx, s1, 20);
    save(ctx, s2, 24);
    save(ctx, s3, 28);
    save(ctx, s4, 32);
    save(ctx, s5, 36);
    save(ctx, ra, 40);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, ctx->r[sp] + 64));
    set(ctx, a0, ((ctx->r[s2] >> 4) & 3) == 3 ? 3 : 0);
    charge(ctx, 20);
    CALL(gpu_reset, 0x8008b110);
    set(ctx, s5, draw_env);
    u32 env = ctx->r[s5];
    sh(ctx, env + de_offset, 0);
    sh(ctx, env + de_offset + 2, 0);
    for (u32 i = 0; i < 8; i += 2) sh(ctx, env + de_window + i, 0);
    sh(ctx, env + de_tpage, 0);
    sb(ctx, env + de_dither, ctx->r[s3]);
    sb(ctx, env + de_on_display, 0);
    sb(ctx, env + de_clear, 0);
    move(ctx, a0, s5);
    charge(ctx, 15);
    CALL(draw_env_put, 0x8008b14c);
    set(ctx, s5, display_env);
    env = ctx->r[s5];
    sh(ctx, env + dp_disp, 0);
    sh(ctx, env + dp_disp + 2, 0);
    sh(ctx, env + dp_disp + 4, ctx->r[s0]);
    sh(ctx, env + dp_disp + 6, ctx->r[s1]);
    for (u32 i = 0; i < 8; i += 2) sh(ctx, env + dp_screen + i, 0);
    charge(ctx, 14);
    if (lw(ctx, gpulib::video_mode) == pal) {
        sh(ctx, env + dp_screen + 2, pal_screen_y);
        sb(ctx, env + dp_mode_byte, pal);
        charge(ctx, 4);
    }
    sb(ctx, env + dp_interlace, ctx->r[s2] & mode_interlace);
    sh(ctx, gpu_offset_mode, ctx->r[s2] & mode_gpu_offset);
    sb(ctx, env + dp_rgb24, ctx->r[s4]);
    move(ctx, a0, s5);
    charge(ctx, 9);
    CALL(display_env_put, 0x8008b1b8);
    restore(ctx, ra, 40);
    restore(ctx, s5, 36);
    restore(ctx, s4, 32);
    restore(ctx, s3, 28);
    restore(ctx, s2, 24);
    restore(ctx, s1, 20);
    restore(ctx, s0, 16);
    frame_free(ctx, 48);
    charge(ctx, 9);
}

// GTE start-up, then far colour 0 and screen offset 0, which the module
// also records as its GTE offset.
void gfx_gte_init(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(geom_init, 0x8008be1c);
    set(ctx, v0, 0);
    set(ctx, v1, 0);
    set(ctx, a0, 0);
    ctc2(ctx, v0, gte_rfc);
    ctc2(ctx, v1, gte_gfc);
    ctc2(ctx, a0, gte_bfc);
    ctc2(ctx, v0, gte_ofx);
    ctc2(ctx, v1, gte_ofy);
    sh(ctx, gte_offset + 2, 0);
    sh(ctx, gte_offset, 0);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 18);
}

// New size and mode without a GPU reset: texture page, dither and the
// display's size and flags are written, the view derived again; neither
// environment is put, clip, offsets and display position stay.
void gfx_system_reinit(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    sh(ctx, draw_env + de_tpage, 0);
    sb(ctx, draw_env + de_dither, ctx->r[a3]);
    sb(ctx, draw_env + de_on_display, 0);
    sb(ctx, draw_env + de_clear, 0);
    sh(ctx, display_env + dp_disp + 4, ctx->r[a0]);
    sh(ctx, display_env + dp_disp + 6, ctx->r[a1]);
    sb(ctx, display_env + dp_interlace, ctx->r[a2] & mode_interlace);
    sb(ctx, display_env + dp_rgb24, lw(ctx, ctx->r[sp] + 40));
    sh(ctx, gpu_offset_mode, ctx->r[a2] & mode_gpu_offset);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    charge(ctx, 20);
    CALL(gfx_view_init, 0x8008b234);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 3);
}
