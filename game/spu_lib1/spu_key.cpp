#include "game/spu_lib1/spu_key.h"

#include "game/spu_lib1/spu_reg_access.h"

using namespace kit;
using namespace spulib;

// a0 = 1 key on, 0 key off, any other value nothing; a1 = voice mask (bits
// 24-31 ignored). Both registers of the pair are written, the low one (voices
// 0-15) first, also when their half is 0; spu_keyed_on_mask follows.
void spu_key_on_off(CpuContext* ctx) {
    set(ctx, a1, ctx->r[a1] & 0xFFFFFF);
    set(ctx, v1, ctx->r[a1] >> 16);
    set(ctx, t0, ctx->r[a1] & 0xFFFF);
    charge(ctx, 6);
    if (ctx->r[a0] == 0) {
        reg_write(ctx, reg::key_off, ctx->r[t0]);
        reg_write(ctx, reg::key_off_hi, ctx->r[v1]);
        set(ctx, v0, lw(ctx, spu_keyed_on_mask) & ~ctx->r[a1]);
        sw(ctx, spu_keyed_on_mask, ctx->r[v0]);
        charge(ctx, 14);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[a0] != 1) {
        charge(ctx, 2);
        return;
    }
    reg_write(ctx, reg::key_on, ctx->r[t0]);
    reg_write(ctx, reg::key_on_hi, ctx->r[v1]);
    set(ctx, v0, lw(ctx, spu_keyed_on_mask) | ctx->r[a1]);
    sw(ctx, spu_keyed_on_mask, ctx->r[v0]);
    charge(ctx, 13);
}
