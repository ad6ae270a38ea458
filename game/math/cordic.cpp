#include "game/math/cordic.h"

#include "game/math/math_words.h"

using namespace kit;

FRAME(cordic_rotate, 168);

// a0 = t (4096 = 1.0); v0 = the angle of the direction (4096, t) in 4,096
// steps a turn. The vector is turned toward the x axis by the table's step
// angles, each step by the sign of Y (0 counts as positive), and the turns are
// added up. X, Y and Z of all thirteen stages stay in the frame's three arrays
// (sp+0, +56, +112). 314 instructions whatever t is.
void cordic_rotate(CpuContext* ctx) {
    prologue(ctx, cordic_rotate_frame);
    const u32 xs = ctx->r[sp], ys = xs + 56, zs = xs + 112;
    u32 x = 4096, y = ctx->r[a0], z = 0;
    sw(ctx, xs, x);
    sw(ctx, ys, y);
    sw(ctx, zs, z);
    charge(ctx, 11);
    for (u32 i = 0;; i++) {
        const u32 step = lw(ctx, mathw::cordic_steps + 4 * i);
        const u32 nx = s32(y) >= 0 ? x + sra(y, i) : x - sra(y, i);
        const u32 ny = s32(y) >= 0 ? y - sra(x, i) : y + sra(x, i);
        z = s32(y) >= 0 ? z + step : z - step;
        x = nx;
        y = ny;
        sw(ctx, xs + 4 * (i + 1), x);
        sw(ctx, ys + 4 * (i + 1), y);
        sw(ctx, zs + 4 * (i + 1), z);
        charge(ctx, 25);
        if (i == 11) break;
        loop_edge(ctx);
    }
    set(ctx, v0, z);
    epilogue(ctx, cordic_rotate_frame);
    charge(ctx, 3);
}
