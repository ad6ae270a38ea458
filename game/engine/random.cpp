#include "game/engine/random.h"

using namespace kit;

namespace {
constexpr u32 rand_state = 0x800ffc14;  // last output, first and second mixing word
}  // namespace

namespace random_words {

void seed(CpuContext* ctx, u32 state) {
    sw(ctx, state, ctx->r[a0]);
    set(ctx, v1, 0x12b9b0a1);
    sw(ctx, state + 4, ctx->r[v1]);
    set(ctx, v0, 0x0aa2fb3f);
    sw(ctx, state + 8, ctx->r[v0]);
    charge(ctx, 8);
}

void next(CpuContext* ctx, u32 state) {
    move(ctx, t0, a0);
    set(ctx, v0, lw(ctx, state));
    set(ctx, a1, lw(ctx, state + 4));
    set(ctx, a2, lw(ctx, state + 8));
    mult(ctx, ctx->r[v0], ctx->r[a1]);
    set(ctx, a3, ctx->lo);
    set(ctx, v0, ctx->r[a3] + ctx->r[a2]);  // x
    sw(ctx, state, ctx->r[v0]);
    set(ctx, v1, sra(ctx->r[v0], 4));
    set(ctx, a1, (ctx->r[a1] ^ ctx->r[v0]) + ctx->r[v1]);
    sw(ctx, state + 4, ctx->r[a1]);
    set(ctx, a0, 0xefefeff0);
    set(ctx, a2, ctx->r[a2] + ctx->r[a0] + sra(ctx->r[v0], 3));
    sw(ctx, state + 8, ctx->r[a2]);
    mult(ctx, ctx->r[v0] & 0xffff, ctx->r[t0]);
    set(ctx, v0, sra(ctx->lo, 16));
    charge(ctx, 23);
}

}  // namespace random_words

// a0 = seed.
void random_seed(CpuContext* ctx) { random_words::seed(ctx, rand_state); }

// a0 = n: a value in [0, n - 1] for 0 <= n <= 32768 from the low 16 bits of
// the next state word x = w0 * w1 + w2. Straight-line code, no frame.
void random_next(CpuContext* ctx) { random_words::next(ctx, rand_state); }
