#include "game/world/part_normal_light.h"

using namespace kit;

namespace {

constexpr u32 nccs = 0x0108041b;  // sf and lm set
constexpr u32 white = 0x00ffffff;

}  // namespace

// a0 = first normal (8 bytes, packed like a vertex record), a1 = count. The
// loop runs at least once: a count of 0 or less lights one normal. Uses the
// light matrix, back colour and light colour matrix the caller loaded.
void part_normal_light(CpuContext* ctx) {
    set(ctx, t0, world::normal_colour_buffer);
    set(ctx, t1, white);
    mtc2(ctx, t1, gte_rgbc);
    charge(ctx, 4);
    for (;;) {
        lwc2(ctx, gte_vxy0, ctx->r[a0]);
        lwc2(ctx, gte_vz0, ctx->r[a0] + 4);
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, a1, ctx->r[a1] - 1);
        cop2(ctx, nccs);
        mfc2(ctx, t1, gte_ir1);
        mfc2(ctx, t2, gte_ir2);
        set(ctx, t1, (ctx->r[t1] & 0xffff) | (ctx->r[t2] << 16));
        sw(ctx, ctx->r[t0], ctx->r[t1]);
        swc2(ctx, gte_ir3, ctx->r[t0] + 4);
        set(ctx, t0, ctx->r[t0] + 8);
        charge(ctx, 14);
        if (s32(ctx->r[a1]) <= 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
