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

FRAME_CHOSEN(gfx_system_init, 40, s1, 28, s0, 24, ra, 32);

// a0 width, a1 height, a2 mode, a3 dither, stack word +16 the 24-bit flag,
// each taken as an unsigned halfword. Frame of 40 bytes: s0 height, s1 width.
void gfx_system_init(CpuContext* ctx) {
    prologue(ctx, gfx_system_init_frame);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    set(ctx, a2, ctx->r[a2] & 0xffff);
    set(ctx, a3, ctx->r[a3] & 0xffff);
    move(ctx, s1, a0);
    move(ctx, s0, a1);
    set(ctx, v0, lhu(ctx, arg_slot(ctx, gfx_system_init_frame, 4)));
    sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
    charge(ctx, 13);
    CALL(gfx_environments_init, CHOSEN(0x8008b080));
    charge(ctx, 2);
    CALL(gfx_gte_init, CHOSEN(0x8008b088));
    sh(ctx, buffer_index, 0);
    move(ctx, a0, s1);
    move(ctx, a1, s0);
    charge(ctx, 5);
    CALL(gfx_view_init, CHOSEN(0x8008b09c));
    charge(ctx, 2);
    CALL(gfx_apply_clip, CHOSEN(0x8008b0a4));
    charge(ctx, 2);
    CALL(gfx_apply_offset, CHOSEN(0x8008b0ac));
    epilogue(ctx, gfx_system_init_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(gfx_environments_init, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, s5, 36, ra, 40);

// The same five values, already 16-bit. Resets the GPU (level 3 when mode
// bits 4 and 5 are both set, else 0), then fills and puts the drawing
// environment (no offset, texture window or page; the clip rectangle as the
// record holds it) and the display environment (width x height at 0, 0;
// PAL moves the picture down 24 lines). Frame of 48 bytes: s0 width, s1
// height, s2 mode, s3 dither, s4 24-bit flag, s5 the environment.
void gfx_environments_init(CpuContext* ctx) {
    prologue(ctx, gfx_environments_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, arg_slot(ctx, gfx_environments_init_frame, 4)));
    set(ctx, a0, ((ctx->r[s2] >> 4) & 3) == 3 ? 3 : 0);
    charge(ctx, 20);
    CALL(gpu_reset, CHOSEN(0x8008b110));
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
    CALL(draw_env_put, CHOSEN(0x8008b14c));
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
    CALL(display_env_put, CHOSEN(0x8008b1b8));
    epilogue(ctx, gfx_environments_init_frame);
    charge(ctx, 9);
}

FRAME_CHOSEN(gfx_gte_init, 24, ra, 16);

// GTE start-up, then far colour 0 and screen offset 0, which the module
// also records as its GTE offset.
void gfx_gte_init(CpuContext* ctx) {
    prologue(ctx, gfx_gte_init_frame);
    charge(ctx, 4);
    CALL(geom_init, CHOSEN(0x8008be1c));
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
    epilogue(ctx, gfx_gte_init_frame);
    charge(ctx, 18);
}

FRAME_CHOSEN(gfx_system_reinit, 24, ra, 16);

// New size and mode without a GPU reset: texture page, dither and the
// display's size and flags are written, the view derived again; neither
// environment is put, clip, offsets and display position stay.
void gfx_system_reinit(CpuContext* ctx) {
    prologue(ctx, gfx_system_reinit_frame);
    sh(ctx, draw_env + de_tpage, 0);
    sb(ctx, draw_env + de_dither, ctx->r[a3]);
    sb(ctx, draw_env + de_on_display, 0);
    sb(ctx, draw_env + de_clear, 0);
    sh(ctx, display_env + dp_disp + 4, ctx->r[a0]);
    sh(ctx, display_env + dp_disp + 6, ctx->r[a1]);
    sb(ctx, display_env + dp_interlace, ctx->r[a2] & mode_interlace);
    sb(ctx, display_env + dp_rgb24, lw(ctx, arg_slot(ctx, gfx_system_reinit_frame, 4)));
    sh(ctx, gpu_offset_mode, ctx->r[a2] & mode_gpu_offset);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    charge(ctx, 20);
    CALL(gfx_view_init, CHOSEN(0x8008b234));
    epilogue(ctx, gfx_system_reinit_frame);
    charge(ctx, 3);
}
