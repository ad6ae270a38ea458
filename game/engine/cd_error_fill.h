// The CD module's error display: the rectangle the game's data holds at
// 0x800ff718, copied into the caller's frame at `slot` and filled with one
// colour in both display buffers (the second 256 lines lower). The fills
// return to `here` and `there`.
#pragma once
#include "game/engine/cd_file.h"
#include "game/gpu_lib/vram_entries.h"

inline void cd_error_fill(CpuContext* ctx, u32 slot, u32 red, u32 green, u32 blue, u32 here, u32 there) {
    using namespace kit;
    constexpr u32 other_buffer_lines = 256;
    sw(ctx, ctx->r[sp] + slot, lw(ctx, cd_archive::error_rect));
    sw(ctx, ctx->r[sp] + slot + 4, lw(ctx, cd_archive::error_rect + 4));
    set(ctx, a0, ctx->r[sp] + slot);
    set(ctx, a1, red);
    set(ctx, a2, green);
    set(ctx, a3, blue);
    charge(ctx, 10);
    CALL(vram_fill_rect, here);
    sh(ctx, ctx->r[sp] + slot + 2, lhu(ctx, ctx->r[sp] + slot + 2) + other_buffer_lines);
    set(ctx, a0, ctx->r[sp] + slot);
    set(ctx, a1, red);
    set(ctx, a2, green);
    set(ctx, a3, blue);
    charge(ctx, 8);
    CALL(vram_fill_rect, there);
}
