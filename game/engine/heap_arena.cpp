#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"

using namespace kit;
using namespace heap;

// a0 = start, a1 = end of the second area. Its block slots are left as they are.
void heap_arena_bounds_set(CpuContext* ctx) {
    sw(ctx, arena_start, ctx->r[a0]);
    sw(ctx, arena_end, ctx->r[a1]);
    charge(ctx, 4);
}

// a0 = word that receives the size of the free gap between the area's blocks;
// returns the gap's start, or 0 when the two blocks fill the area.
void heap_arena_gap(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, arena_start));
    set(ctx, t1, lw(ctx, arena_end) - ctx->r[t0]);  // the area's length
    set(ctx, t2, lw(ctx, arena_bottom));
    set(ctx, t3, lw(ctx, arena_top));
    charge(ctx, 8);
    u32 bottom = ctx->r[t2] != 0 ? lw(ctx, ctx->r[t2] + 4) >> 4 : 0;
    u32 top = ctx->r[t3] != 0 ? lw(ctx, ctx->r[t3] + 4) >> 4 : 0;
    if (ctx->r[t2] == 0 && ctx->r[t3] == 0) {
        move(ctx, v1, t1);
        move(ctx, v0, t0);
        charge(ctx, 6);
    } else if (ctx->r[t3] == 0) {
        set(ctx, v1, ctx->r[t1] - bottom - header_bytes);
        set(ctx, v0, ctx->r[t0] + bottom + header_bytes);
        charge(ctx, 12);
    } else if (ctx->r[t2] == 0) {
        set(ctx, v1, ctx->r[t1] - top - header_bytes);
        move(ctx, v0, t0);
        charge(ctx, 12);
    } else if (bottom + top + 2 * header_bytes == ctx->r[t1]) {
        set(ctx, v1, 0);
        set(ctx, v0, 0);
        charge(ctx, 16);
    } else {
        set(ctx, v1, ctx->r[t1] - bottom - top - 2 * header_bytes);
        set(ctx, v0, ctx->r[t0] + bottom + header_bytes);
        charge(ctx, 20);
    }
    sw(ctx, ctx->r[a0], ctx->r[v1]);
    charge(ctx, 3);
}
