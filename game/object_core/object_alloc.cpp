#include "game/object_core/object_alloc.h"

#include "game/engine/heap.h"

using namespace kit;

FRAME_CHOSEN(object_alloc_clear, 24, s0, 16, ra, 20);
FRAME_CHOSEN(object_release, 24, ra, 16);

// a0 = size in bytes: a pool-0 block (heap_alloc stops the game when none
// fits) whose first (size + 3) / 4 words are cleared, the count taken
// unsigned. v0 = the block.
void object_alloc_clear(CpuContext* ctx) {
    prologue(ctx, object_alloc_clear_frame);
    move(ctx, s0, a0);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 6);
    CALL(heap_alloc, CHOSEN(0x800625cc));
    set(ctx, v1, (ctx->r[s0] + 3) >> 2);
    move(ctx, a0, v0);
    charge(ctx, 4);
    while (ctx->r[v1] != 0) {
        sw(ctx, ctx->r[a0], 0);
        set(ctx, v1, ctx->r[v1] - 1);
        set(ctx, a0, ctx->r[a0] + 4);
        charge(ctx, 4);
        if (ctx->r[v1] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, object_alloc_clear_frame);
    charge(ctx, 4);
}

// a0 = block, handed to heap_free unchanged.
void object_release(CpuContext* ctx) {
    prologue(ctx, object_release_frame);
    charge(ctx, 4);
    CALL(heap_free, CHOSEN(0x80062618));
    epilogue(ctx, object_release_frame);
    charge(ctx, 3);
}
