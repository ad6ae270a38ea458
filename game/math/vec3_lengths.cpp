#include "game/math/vec3_lengths.h"

#include "game/math/isqrt_table.h"

using namespace kit;

FRAME(vec3_length_sq, 16);
FRAME(vec3_length, 40, ra, 32);
FRAME(vec3_normalize_in_place, 24, s0, 16, ra, 20);
FRAME(vec3_normalize, 48, s0, 32, s1, 36, ra, 40);

namespace {

constexpr u32 cmd_sqr = 0x00a00428;  // SQR, no fraction shift, lm set

// The sum of the squares of the vector at v cut to whole units: the three
// words at t take the cut elements, then their squares from MAC1-MAC3; the
// sum wraps at 32 bits.
u32 squares_sum(CpuContext* ctx, u32 v, u32 t) {
    for (u32 i = 0; i < 12; i += 4) sw(ctx, t + i, sra(lw(ctx, v + i), 12));
    for (u32 i = 0; i < 3; i++) lwc2(ctx, gte_ir1 + i, t + 4 * i);
    cop2(ctx, cmd_sqr);
    for (u32 i = 0; i < 3; i++) swc2(ctx, gte_mac1 + i, t + 4 * i);
    return lw(ctx, t) + lw(ctx, t + 4) + lw(ctx, t + 8);
}

}  // namespace

// a0 = vector; v0 = the sum of the squares of its whole-unit elements. 28
// instructions.
void vec3_length_sq(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    prologue(ctx, vec3_length_sq_frame);
    set(ctx, v0, squares_sum(ctx, v, ctx->r[sp]));
    epilogue(ctx, vec3_length_sq_frame);
    charge(ctx, 28);
}

// a0 = vector; v0 = its length in whole units. 34 instructions.
void vec3_length(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    prologue(ctx, vec3_length_frame);
    set(ctx, a0, squares_sum(ctx, v, ctx->r[sp] + 16));
    charge(ctx, 31);
    CALL(isqrt_table, 0x8006bf7c);
    epilogue(ctx, vec3_length_frame);
    charge(ctx, 3);
}

// a0 = vector: y and x divided by the length, then z made from the new y
// divided once more (the old z is never read). The console's division: a zero
// length gives -1 or 1 by the dividend's sign. v0 = the new z. 24 instructions.
void vec3_normalize_in_place(CpuContext* ctx) {
    prologue(ctx, vec3_normalize_in_place_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    CALL(vec3_length, 0x8006c010);
    const u32 v = ctx->r[s0], len = ctx->r[v0];
    div(ctx, lw(ctx, v + 4), len);
    const u32 y = ctx->lo;
    div(ctx, lw(ctx, v), len);
    const u32 x = ctx->lo;
    div(ctx, y, len);
    set(ctx, v0, ctx->lo);
    sw(ctx, v + 4, y);
    sw(ctx, v, x);
    sw(ctx, v + 8, ctx->r[v0]);
    epilogue(ctx, vec3_normalize_in_place_frame);
    charge(ctx, 18);
}

// a0 = result, a1 = source (may be the result): the unit vector (length 4096)
// of the source, each element read again after the previous store; zeros for
// a zero length. 57 instructions, 42 for a zero length.
void vec3_normalize(CpuContext* ctx) {
    prologue(ctx, vec3_normalize_frame);
    move(ctx, s1, a0);
    move(ctx, s0, a1);
    set(ctx, a0, squares_sum(ctx, ctx->r[s0], ctx->r[sp] + 16));
    charge(ctx, 33);
    CALL(isqrt_table, 0x80066758);
    const u32 r = ctx->r[s1], s = ctx->r[s0], len = ctx->r[v0];
    if (len == 0) {
        for (u32 i = 0; i < 12; i += 4) sw(ctx, r + i, 0);
        epilogue(ctx, vec3_normalize_frame);
        charge(ctx, 9);
        return;
    }
    for (u32 i = 0; i < 12; i += 4) {
        div(ctx, lw(ctx, s + i), len);
        sw(ctx, r + i, ctx->lo);
    }
    epilogue(ctx, vec3_normalize_frame);
    charge(ctx, 24);
}
