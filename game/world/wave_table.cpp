#include "game/world/wave_table.h"

#include "game/math/math_words.h"
#include "game/world/world_words.h"

using namespace kit;

// Entry (r, k) = (sine of angle 64 k x r) >> 4, rows of 64 halfwords one
// after the other; then the ready word is 1 (v0 too).
void wave_table_build(CpuContext* ctx) {
    set(ctx, a0, world::wave_table);
    set(ctx, v1, 0);
    charge(ctx, 3);
    for (;;) {
        set(ctx, a1, 0);
        charge(ctx, 1);
        for (;;) {
            set(ctx, v0, lh(ctx, mathw::sine_table + 4 * ctx->r[a1]));
            mult(ctx, ctx->r[v0], ctx->r[v1]);
            set(ctx, v0, sra(ctx->lo, 4));
            sh(ctx, ctx->r[a0], ctx->r[v0]);
            set(ctx, a0, ctx->r[a0] + 2);
            set(ctx, a1, ctx->r[a1] + 64);
            charge(ctx, 10);
            if (s32(ctx->r[a1]) >= 4096) break;
            loop_edge(ctx);
        }
        set(ctx, v1, ctx->r[v1] + 1);
        charge(ctx, 3);
        if (s32(ctx->r[v1]) >= 16) break;
        loop_edge(ctx);
    }
    set(ctx, v0, 1);
    sw(ctx, world::wave_table_ready, ctx->r[v0]);
    charge(ctx, 4);
}
