#include "game/models/gravity.h"

#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"

using namespace kit;
namespace gw = gravity_words;

FRAME_CHOSEN(gravity_set, 32, s0, 16, ra, 20);

// a0 = the new gravity vector: kept, with its length L in whole units, the
// vector divided by -L element by element (a length of 0 divides by zero as
// the console does) and L / 10.
void gravity_set(CpuContext* ctx) {
    prologue(ctx, gravity_set_frame);
    for (u32 i = 0; i < 12; i += 4) sw(ctx, gw::gravity + i, lw(ctx, ctx->r[a0] + i));
    set(ctx, a0, gw::gravity);
    charge(ctx, 10);
    CALL(vec3_length, CHOSEN(0x8003aa5c));
    move(ctx, s0, v0);
    sw(ctx, gw::length, ctx->r[s0]);
    set(ctx, v0, 0u - ctx->r[s0]);
    sw(ctx, ctx->r[sp] + 24, ctx->r[v0]);
    set(ctx, a0, gw::up);
    set(ctx, a1, gw::gravity);
    set(ctx, a2, ctx->r[sp] + 24);
    charge(ctx, 9);
    CALL(vec3_div_scalar, CHOSEN(0x8003aa84));
    div(ctx, ctx->r[s0], 10);
    set(ctx, v0, ctx->lo);
    sw(ctx, gw::length_tenth, ctx->r[v0]);
    epilogue(ctx, gravity_set_frame);
    charge(ctx, 10);
}
