#include "game/script/script_random.h"

using namespace kit;

namespace {
constexpr u32 rand2_w0 = 0x800ffd00;  // the last output word
constexpr u32 rand2_w1 = 0x800ffd04;  // first mixing word
constexpr u32 rand2_w2 = 0x800ffd08;  // second mixing word
}  // namespace

// a0 = seed.
void random2_seed(CpuContext* ctx) {
    sw(ctx, rand2_w0, ctx->r[a0]);
    set(ctx, v1, 0x12b9b0a1);
    sw(ctx, rand2_w1, ctx->r[v1]);
    set(ctx, v0, 0x0aa2fb3f);
    sw(ctx, rand2_w2, ctx->r[v0]);
    charge(ctx, 8);
}

// a0 = n: the next value x = w0 * w1 + w2, answered as ((x & 0xffff) * n) >> 16
// (signed). Straight-line code, no frame.
void random2_next(CpuContext* ctx) {
    move(ctx, t0, a0);
    set(ctx, v0, lw(ctx, rand2_w0));
    set(ctx, a1, lw(ctx, rand2_w1));
    set(ctx, a2, lw(ctx, rand2_w2));
    mult(ctx, ctx->r[v0], ctx->r[a1]);
    set(ctx, a3, ctx->lo);
    set(ctx, v0, ctx->r[a3] + ctx->r[a2]);  // x
    sw(ctx, rand2_w0, ctx->r[v0]);
    set(ctx, v1, sra(ctx->r[v0], 4));
    set(ctx, a1, (ctx->r[a1] ^ ctx->r[v0]) + ctx->r[v1]);
    sw(ctx, rand2_w1, ctx->r[a1]);
    set(ctx, a0, 0xefefeff0);
    set(ctx, a2, ctx->r[a2] + ctx->r[a0] + sra(ctx->r[v0], 3));
    sw(ctx, rand2_w2, ctx->r[a2]);
    mult(ctx, ctx->r[v0] & 0xffff, ctx->r[t0]);
    set(ctx, v0, sra(ctx->lo, 16));
    charge(ctx, 23);
}

// a0 = from, a1 = to (12-bit angles): v0 = to - from folded into -2048 .. 2048.
void angle_delta(CpuContext* ctx) {
    set(ctx, a1, ctx->r[a1] & 0xfff);
    set(ctx, a0, ctx->r[a0] & 0xfff);
    set(ctx, v1, ctx->r[a1] - ctx->r[a0]);
    charge(ctx, 5);
    if (s32(ctx->r[v1]) >= 2049) {
        set(ctx, v1, ctx->r[v1] - 4096);
        charge(ctx, 2);
    } else if (s32(ctx->r[v1]) < -2048) {
        set(ctx, v1, ctx->r[v1] + 4096);
        charge(ctx, 4);
    } else {
        charge(ctx, 3);
    }
    set(ctx, v0, u32(s32(s16(ctx->r[v1]))));
    charge(ctx, 4);
}
