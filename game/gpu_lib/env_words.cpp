#include "game/gpu_lib/env_words.h"

#include "game/gpu_lib/gpu_lib_words.h"

using namespace kit;
using namespace gpulib;

namespace {

// x, y as signed halfwords, each clamped to 0 .. limit - 1, in E3/E4 layout.
void area_word(CpuContext* ctx, u32 command) {
    s32 x = s32(sext16(ctx->r[a0]));
    s32 y = s32(sext16(ctx->r[a1]));
    s32 w = s32(lh(ctx, vram_width_limit));
    s32 h = s32(lh(ctx, vram_height_limit));
    if (x < 0) x = 0;
    else if (x > w - 1) x = w - 1;
    if (y < 0) y = 0;
    else if (y > h - 1) y = h - 1;
    set(ctx, v0, command | ((u32(y) & 0x3ff) << 10) | (u32(x) & 0x3ff));
    charge(ctx, 36);
}

}  // namespace

// a0 = draw-on-display flag, a1 = dither flag, a2 = texture-page word.
void draw_mode_word(CpuContext* ctx) {
    u32 word = 0xe1000000 | (ctx->r[a2] & 0x9ff);
    if (ctx->r[a1] != 0) word |= 0x200;
    if (ctx->r[a0] != 0) word |= 0x400;
    set(ctx, v0, word);
    charge(ctx, 8);
}

// a0 = x, a1 = y: drawing area top-left, clamped to video memory.
void draw_area_tl_word(CpuContext* ctx) { area_word(ctx, 0xe3000000); }

// a0 = x, a1 = y: drawing area bottom-right, clamped to video memory.
void draw_area_br_word(CpuContext* ctx) { area_word(ctx, 0xe4000000); }

// a0 = x, a1 = y: drawing offset, 11 bits each.
void draw_offset_word(CpuContext* ctx) {
    set(ctx, v0, 0xe5000000 | ((ctx->r[a1] << 11) & 0x3ff800) | (ctx->r[a0] & 0x7ff));
    charge(ctx, 7);
}

// a0 = rectangle {x, y, w, h} or 0: the texture window (0 for no rectangle).
// x and y count by their low byte, the masks come from -w and -h.
void tex_window_word(CpuContext* ctx) {
    u32 r = ctx->r[a0];
    charge(ctx, 2);
    if (r == 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    u32 x = lbu(ctx, r);
    u32 y = lbu(ctx, r + 2);
    u32 w = lh(ctx, r + 4);
    u32 h = lh(ctx, r + 6);
    set(ctx, v0, 0xe2000000 | ((x >> 3) << 10) | ((y >> 3) << 15) | (sra(0u - w, 3) & 0x1f) |
                     ((sra(0u - h, 3) & 0x1f) << 5));
    charge(ctx, 28);
}
