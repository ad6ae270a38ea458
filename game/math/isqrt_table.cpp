#include "game/math/isqrt_table.h"

#include "game/math/math_words.h"

using namespace kit;

// a0 = x, unsigned. v0 = the table's root of x's top 12 significant bits (an
// even number of leading zeros shifted out), shifted back by half that count;
// from 2^31 on, the entry of x's top 12 bits unshifted. Leaves a0 at the entry
// (0x800f0000 + 2i) and t0 at the even count, halved below 2^31. 14
// instructions below 2^31, 12 from it on.
void isqrt_table(CpuContext* ctx) {
    const u32 x = ctx->r[a0];
    mtc2(ctx, a0, gte_lzcs);
    mfc2(ctx, t0, gte_lzcr);
    set(ctx, t0, ctx->r[t0] & 0xfe);
    const u32 offset = mathw::sqrt_table - mathw::sqrt_table_base;
    if (s32(x) < 0) {
        set(ctx, a0, mathw::sqrt_table_base + 2 * (x >> 20));
        set(ctx, v0, lhu(ctx, ctx->r[a0] + offset));
        charge(ctx, 12);
        return;
    }
    set(ctx, a0, mathw::sqrt_table_base + 2 * (sll(x, ctx->r[t0]) >> 20));
    set(ctx, t0, ctx->r[t0] >> 1);
    set(ctx, v0, srl(lhu(ctx, ctx->r[a0] + offset), ctx->r[t0]));
    charge(ctx, 14);
}
