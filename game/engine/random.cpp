#include "game/engine/random.h"

using namespace kit;

namespace {
constexpr u32 rand_w0 = 0x800ffc14;  // the last output word
constexpr u32 rand_w1 = 0x800ffc18;  // first mixing word
constexpr u32 rand_w2 = 0x800ffc1c;  // second mixing word
}  // namespace

// a0 = seed.
void random_seed(CpuContext* ctx) {
    sw(ctx, rand_w0, ctx->r[a0]);
    set(ctx, v1, 0x12b9b0a1);
    sw(ctx, rand_w1, ctx->r[v1]);
    set(ctx, v0, 0x0aa2fb3f);
    sw(ctx, rand_w2, ctx->r[v0]);
    charge(ctx, 8);
}

// a0 = n: a value in [0, n - 1] for 0 <= n <= 32768 from the low 16 bits of
// the next state word x = w0 * w1 + w2. Straight-line code, no frame.
void random_next(CpuContext* ctx) {
    move(ctx, t0, a0);
    set(ctx, v0, lw(ctx, rand_w0));
    set(ctx, a1, lw(ctx, rand_w1));
    set(ctx, a2, lw(ctx, rand_w2));
    mult(ctx, ctx->r[v0], ctx->r[a1]);
    set(ctx, a3, ctx->lo);
    set(ctx, v0, ctx->r[a3] + ctx->r[a2]);  // x
    sw(ctx, rand_w0, ctx->r[v0]);
    set(ctx, v1, sra(ctx->r[v0], 4));
    set(ctx, a1, (ctx->r[a1] ^ ctx->r[v0]) + ctx->r[v1]);
    sw(ctx, rand_w1, ctx->r[a1]);
    set(ctx, a0, 0xefefeff0);
    set(ctx, a2, ctx->r[a2] + ctx->r[a0] + sra(ctx->r[v0], 3));
    sw(ctx, rand_w2, ctx->r[a2]);
    mult(ctx, ctx->r[v0] & 0xffff, ctx->r[t0]);
    set(ctx, v0, sra(ctx->lo, 16));
    charge(ctx, 23);
}
