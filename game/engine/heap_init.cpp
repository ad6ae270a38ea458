#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"

using namespace kit;
using namespace heap;

namespace {

// Pool `pool` becomes one free block over its whole extent.
void pool_reset(CpuContext* ctx, u32 pool, u32 ret) {
    set(ctx, v0, lw(ctx, pool_bounds + 8 * pool));
    set(ctx, v1, lw(ctx, pool_bounds + 8 * pool + 4));
    sw(ctx, in_use + 4 * pool, 0);
    sw(ctx, free_heads + 4 * pool, 0);
    set(ctx, v1, ctx->r[v1] - ctx->r[v0] - header_bytes);
    sw(ctx, ctx->r[v0] + 4, (ctx->r[v1] << 4) | (lw(ctx, ctx->r[v0] + 4) & kind_mask));
    move(ctx, a0, v0);
    set(ctx, a1, pool);
    charge(ctx, 14);
    CALL(heap_free_insert, ret);
}

}  // namespace

FRAME_CHOSEN(heap_init, 24, ra, 16);

// Runs once, after the init sequence has written the pool bounds: both pools
// free, the small records stacked in address order, and the low-memory
// threshold at 80 % of pool 0. Stamps and the second area are left as they are.
void heap_init(CpuContext* ctx) {
    prologue(ctx, heap_init_frame);
    charge(ctx, 2);
    pool_reset(ctx, 0, CHOSEN_CALL(heap_free_insert, 0x8006b640));
    pool_reset(ctx, 1, CHOSEN_CALL(heap_free_insert, 0x8006b674));
    set(ctx, v1, records);
    set(ctx, a0, record_count - 1);
    charge(ctx, 4);
    for (;;) {
        set(ctx, v0, ctx->r[v1] + record_size);
        sw(ctx, ctx->r[v1], ctx->r[v0]);
        move(ctx, v1, v0);
        set(ctx, a0, ctx->r[a0] - 1);
        charge(ctx, 5);
        if (ctx->r[a0] == 0) break;
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[v1], 0);
    sw(ctx, free_records, records);
    set(ctx, v0, lw(ctx, pool_bounds + 4) - lw(ctx, pool_bounds));
    divu(ctx, ctx->r[v0] * 80, 100);
    sw(ctx, low_threshold, ctx->lo);
    epilogue(ctx, heap_init_frame);
    charge(ctx, 17);
}
