#include "game/gpu_lib/prim_helpers.h"

#include "game/gpu_lib/env_words.h"
#include "game/gpu_lib/lib_calls.h"

using namespace kit;
using namespace gpulib;

namespace {

// The frame of the two-word primitive setters: ra, s0 the primitive, s1 the
// second argument. The length byte is stored first.
void prim_enter(CpuContext* ctx, const Frame& frame, u32 length) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sb(ctx, ctx->r[a0] + 3, length);
    charge(ctx, 8);
}

void prim_leave(CpuContext* ctx, const Frame& frame) {
    epilogue(ctx, frame);
    charge(ctx, 5);
}

void store_command(CpuContext* ctx, u32 index) {
    sw(ctx, ctx->r[s0] + 4 * index, ctx->r[v0]);
    charge(ctx, 1);
}

// A two-word primitive whose second word is a fixed value: 1 = 0.
void second_word_zero(CpuContext* ctx) {
    sw(ctx, ctx->r[s0] + 8, 0);
    charge(ctx, 1);
}

}  // namespace

// a0 colour mode, a1 semi-transparency mode, a2 x, a3 y: the texture-page word.
void tpage_make(CpuContext* ctx) {
    u32 y = ctx->r[a3];
    set(ctx, v0, ((ctx->r[a0] & 3) << 7) | ((ctx->r[a1] << 5) & 0x60) | ((ctx->r[a2] >> 6) & 0xf) |
                     ((y >> 4) & 0x10) | ((y << 2) & 0x800));
    charge(ctx, 16);
}

// a0 x, a1 y: the palette id.
void clut_make(CpuContext* ctx) {
    set(ctx, v0, ((ctx->r[a1] << 6) & 0xffff) | ((ctx->r[a0] >> 4) & 0x3f));
    charge(ctx, 8);
}

// a0 = primitive: 9 words, command 0x2c (textured four-point polygon,
// opaque, texture-blended). Returns 0x2c.
void prim_init_textured_quad(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 3, 9);
    set(ctx, v0, 0x2c);
    sb(ctx, ctx->r[a0] + 7, ctx->r[v0]);
    charge(ctx, 8);
}

FRAME_CHOSEN(draw_mode_prim_short, 24, ra, 20, s0, 16);

// a0 = primitive, a1 draw-on-display, a2 dither, a3 texture page: one E1 word.
void draw_mode_prim_short(CpuContext* ctx) {
    prologue(ctx, draw_mode_prim_short_frame);
    move(ctx, s0, a0);
    sb(ctx, ctx->r[a0] + 3, 1);
    move(ctx, a0, a1);
    move(ctx, a1, a2);
    move(ctx, a2, a3);
    charge(ctx, 10);
    CALL(draw_mode_word, CHOSEN(0x8008b03c));
    sw(ctx, ctx->r[s0] + 4, ctx->r[v0]);
    epilogue(ctx, draw_mode_prim_short_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(draw_mode_prim_set, 32, ra, 24, s1, 20, s0, 16);

// a0 = primitive, a1 draw-on-display, a2 dither, a3 texture page (low 16
// bits), stack: texture-window rectangle or 0: E1 and E2.
void draw_mode_prim_set(CpuContext* ctx) {
    prim_enter(ctx, draw_mode_prim_set_frame, 2);
    move(ctx, a0, s1);
    move(ctx, a1, a2);
    set(ctx, a2, ctx->r[a3] & 0xffff);
    charge(ctx, 3);
    CALL(draw_mode_word, CHOSEN(0x800891f0));
    store_command(ctx, 1);
    set(ctx, a0, lw(ctx, arg_slot(ctx, draw_mode_prim_set_frame, 4)));
    charge(ctx, 2);
    CALL(tex_window_word, CHOSEN(0x80089200));
    store_command(ctx, 2);
    prim_leave(ctx, draw_mode_prim_set_frame);
}

FRAME_CHOSEN(tex_window_prim_set, 32, ra, 24, s1, 20, s0, 16);

// a0 = primitive, a1 = texture-window rectangle or 0: E2 (0 without a
// rectangle) and a zero word.
void tex_window_prim_set(CpuContext* ctx) {
    prim_enter(ctx, tex_window_prim_set_frame, 2);
    move(ctx, a0, s1);
    charge(ctx, 1);
    CALL(tex_window_word, CHOSEN(0x800890a4));
    store_command(ctx, 1);
    second_word_zero(ctx);
    prim_leave(ctx, tex_window_prim_set_frame);
}

FRAME_CHOSEN(draw_area_prim_set, 32, ra, 24, s1, 20, s0, 16);

// a0 = primitive, a1 = rectangle {x, y, w, h}: E3 and E4 of its corners.
void draw_area_prim_set(CpuContext* ctx) {
    prim_enter(ctx, draw_area_prim_set_frame, 2);
    set(ctx, a0, lh(ctx, ctx->r[s1]));
    set(ctx, a1, lh(ctx, ctx->r[s1] + 2));
    charge(ctx, 2);
    CALL(draw_area_tl_word, CHOSEN(0x800890e8));
    store_command(ctx, 1);
    u32 r = ctx->r[s1];
    set(ctx, a0, sext16(lhu(ctx, r) + lhu(ctx, r + 4) - 1));
    set(ctx, a1, sext16(lhu(ctx, r + 2) + lhu(ctx, r + 6) - 1));
    charge(ctx, 12);
    CALL(draw_area_br_word, CHOSEN(0x80089120));
    store_command(ctx, 2);
    prim_leave(ctx, draw_area_prim_set_frame);
}

FRAME_CHOSEN(draw_offset_prim_set, 32, ra, 24, s1, 20, s0, 16);

// a0 = primitive, a1 = {x, y}: E5 and a zero word.
void draw_offset_prim_set(CpuContext* ctx) {
    prim_enter(ctx, draw_offset_prim_set_frame, 2);
    set(ctx, a0, lh(ctx, ctx->r[s1]));
    set(ctx, a1, lh(ctx, ctx->r[s1] + 2));
    charge(ctx, 2);
    CALL(draw_offset_word, CHOSEN(0x80089160));
    store_command(ctx, 1);
    second_word_zero(ctx);
    prim_leave(ctx, draw_offset_prim_set_frame);
}

// a0 = primitive, a1 = check flag, a2 = set flag: E6 and a zero word.
void mask_prim_set(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 3, 2);
    u32 word = 0xe6000000;
    if (ctx->r[a1] != 0) word |= 2;
    if (ctx->r[a2] != 0) word |= 1;
    set(ctx, v0, word);
    sw(ctx, ctx->r[a0] + 4, word);
    sw(ctx, ctx->r[a0] + 8, 0);
    charge(ctx, 10);
}

// a0 = primitive, a1 = set flag: E6 setting the mask bit or not, and a zero word.
void mask_set_prim_set(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 3, 2);
    set(ctx, v0, ctx->r[a1] != 0 ? 0xe6000001 : 0xe6000000);
    sw(ctx, ctx->r[a0] + 4, ctx->r[v0]);
    sw(ctx, ctx->r[a0] + 8, 0);
    charge(ctx, 10);
}

FRAME_CHOSEN(gpu_op14_high_bit, 24, ra, 16);

// a0 passed to driver slot 14; returns bit 31 of its result.
void gpu_op14_high_bit(CpuContext* ctx) {
    prologue(ctx, gpu_op14_high_bit_frame);
    charge(ctx, 2);
    driver_call(ctx, slot_op14, CHOSEN_REG(0x80089070));
    set(ctx, v0, ctx->r[v0] >> 31);
    epilogue(ctx, gpu_op14_high_bit_frame);
    charge(ctx, 4);
}

// The GPU status word.
void gpu_status_read(CpuContext* ctx) {
    set(ctx, v0, port_read(ctx, gp1_port));
    charge(ctx, 6);
}
