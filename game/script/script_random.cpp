#include "game/script/script_random.h"

#include "game/engine/random.h"

using namespace kit;

namespace {
constexpr u32 rand2_state = 0x800ffd00;  // last output, first and second mixing word
}  // namespace

// a0 = seed.
void random2_seed(CpuContext* ctx) { random_words::seed(ctx, rand2_state); }

// a0 = n: the next value x = w0 * w1 + w2, answered as ((x & 0xffff) * n) >> 16
// (signed). Straight-line code, no frame.
void random2_next(CpuContext* ctx) { random_words::next(ctx, rand2_state); }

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
