// Stand-in until the line-object setters land: a0 = address of a colour
// word, a1 = amount; red, green and blue each lowered by the amount, 0 when
// below it, the top byte kept.
#include "game/lights/rgb_darken.h"

using namespace kit;

void rgb_darken(CpuContext* ctx) {
    const u32 word = lw(ctx, ctx->r[a0]), amount = ctx->r[a1];
    u32 out = word & 0xff000000;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const u32 c = (word >> shift) & 0xff;
        out |= (s32(c) < s32(amount) ? 0 : (c - amount) & 0xff) << shift;
    }
    sw(ctx, ctx->r[a0], out);
    charge(ctx, 20);
}
