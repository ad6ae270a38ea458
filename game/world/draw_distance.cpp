#include "game/world/draw_distance.h"

#include "game/gpu_lib/geom_roots.h"
#include "game/world/world_words.h"

using namespace kit;

FRAME_CHOSEN(draw_distance, 24, s0, 16, ra, 20);

namespace {

// The fog shift that the longest fog length the search can reach (2^31)
// takes: 4,096 << 19.
constexpr s32 longest_fog_shift = -19;

}  // namespace

// a0 = near depth, a1 = fog start, a2 = fog length (unsigned). Writes the
// draw-distance block: near depth, fog start, the drawing limit twice, the
// object depth limit (the limit scaled by the view-corner vector's length
// over its z, the console's quotient when z is 0) and the fog shift: the
// smallest n >= 1 with 4096 >> n <= length below 4,096, minus the smallest
// n >= 1 with 4096 << n >= length above it, 0 at 4,096. A length above 2^31,
// which no shift within 32 bits reaches, takes the shift of 2^31.
void draw_distance(CpuContext* ctx) {
    const Frame& f = draw_distance_frame;
    prologue(ctx, f);
    move(ctx, s0, a2);
    sw(ctx, world::near_depth, ctx->r[a0]);
    sw(ctx, world::fog_start, ctx->r[a1]);
    set(ctx, v0, ctx->r[a1] + ctx->r[a2]);
    sw(ctx, world::drawing_limit, ctx->r[v0]);
    sw(ctx, world::drawing_limit_in_force, ctx->r[v0]);
    set(ctx, v0, lw(ctx, world::view_corner));
    set(ctx, v1, lw(ctx, world::view_corner + 4));
    set(ctx, a0, lw(ctx, world::view_corner + 8));
    mult(ctx, ctx->r[v0], ctx->r[v0]);
    set(ctx, v0, ctx->lo);
    mult(ctx, ctx->r[v1], ctx->r[v1]);
    set(ctx, v1, ctx->lo);
    mult(ctx, ctx->r[a0], ctx->r[a0]);
    set(ctx, a0, ctx->r[v0] + ctx->r[v1] + ctx->lo);
    charge(ctx, 24);
    CALL(geom_sqrt, CHOSEN(0x8007d7d8));
    mult(ctx, ctx->r[v0], lw(ctx, world::drawing_limit));
    set(ctx, v1, lw(ctx, world::view_corner + 8));
    div(ctx, ctx->lo, ctx->r[v1]);
    sw(ctx, world::object_depth_limit, ctx->lo);
    sw(ctx, world::fog_shift, 0);
    set(ctx, v1, 0);
    set(ctx, v0, 4096);
    charge(ctx, 12);
    const u32 length = ctx->r[s0];
    if (length > 4096) {
        for (;;) {
            set(ctx, v1, ctx->r[v1] - 1);
            sw(ctx, world::fog_shift, ctx->r[v1]);
            set(ctx, v0, sll(4096, 0 - ctx->r[v1]));
            charge(ctx, 6);
            if (ctx->r[v0] >= length || s32(ctx->r[v1]) <= longest_fog_shift) break;
            loop_edge(ctx);
        }
    } else if (length < 4096) {
        for (;;) {
            set(ctx, v1, ctx->r[v1] + 1);
            sw(ctx, world::fog_shift, ctx->r[v1]);
            set(ctx, v0, sra(4096, ctx->r[v1]));
            charge(ctx, 6);
            if (ctx->r[v0] <= length) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}

// a0, a1, a2 = the view-corner vector; clears the block's spare word.
void draw_distance_setup(CpuContext* ctx) {
    sw(ctx, world::view_corner, ctx->r[a0]);
    sw(ctx, world::view_corner + 4, ctx->r[a1]);
    sw(ctx, world::view_corner + 8, ctx->r[a2]);
    sw(ctx, world::draw_distance_spare, 0);
    charge(ctx, 6);
}
