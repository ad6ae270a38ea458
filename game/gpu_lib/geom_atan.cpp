#include "game/gpu_lib/geom_atan.h"

#include "game/gpu_lib/checked_div.h"
#include "game/gpu_lib/geom_words.h"

using namespace kit;
using gpulib::checked_div;

namespace {

// Bits 21-30: a dividend with any of them set would overflow when shifted
// left by 10, so the divisor is shifted right instead.
constexpr u32 big_mask = 0x7fe00000;

u32 atan_entry(CpuContext* ctx, u32 q) { return lh(ctx, geom::atan_table + 2 * q); }

}  // namespace

// a0 = y, a1 = x. Returns the angle of (x, y) in 4096 steps a turn,
// -2048..2048: 0 along +x, 1024 along +y. The signs go to a2 (x) and a3 (y);
// the smaller magnitude over the larger, in 1024ths, indexes the table.
void geom_atan2(CpuContext* ctx) {
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 3);
    if (s32(ctx->r[a1]) < 0) {
        set(ctx, a1, 0 - ctx->r[a1]);
        set(ctx, a2, 1);
        charge(ctx, 2);
    }
    charge(ctx, 2);
    if (s32(ctx->r[a0]) < 0) {
        set(ctx, a0, 0 - ctx->r[a0]);
        set(ctx, a3, 1);
        charge(ctx, 2);
    }
    u32 y = ctx->r[a0];
    u32 x = ctx->r[a1];
    charge(ctx, 4);
    if (x == 0 && y == 0) {
        set(ctx, v0, 0);
        charge(ctx, 3);
        return;
    }
    charge(ctx, 3);
    if (slt(y, x)) {
        charge(ctx, 3);
        if ((y & big_mask) != 0) set(ctx, v0, checked_div(ctx, y, srl(x, 10), 0x80087a90, 0x80087aa8));
        else set(ctx, v0, checked_div(ctx, y << 10, x, 0x80087ac8, 0x80087ae0));
        set(ctx, v0, atan_entry(ctx, ctx->r[v0]));
        charge(ctx, 6);
    } else {
        charge(ctx, 3);
        if ((x & big_mask) != 0) set(ctx, v0, checked_div(ctx, x, sra(y, 10), 0x80087b1c, 0x80087b34));
        else set(ctx, v0, checked_div(ctx, x << 10, y, 0x80087b54, 0x80087b6c));
        set(ctx, v0, 1024 - atan_entry(ctx, ctx->r[v0]));
        charge(ctx, 6);
    }
    charge(ctx, 2);
    if (ctx->r[a2] != 0) {
        set(ctx, v0, 2048 - ctx->r[v0]);
        charge(ctx, 2);
    }
    charge(ctx, 2);
    if (ctx->r[a3] != 0) {
        set(ctx, v0, 0 - ctx->r[v0]);
        charge(ctx, 1);
    }
    charge(ctx, 2);
}
