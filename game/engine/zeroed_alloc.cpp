#include "game/engine/zeroed_alloc.h"

#include "game/engine/heap.h"

using namespace kit;

FRAME(heap_alloc_zeroed, 24, s0, 16, ra, 20);
FRAME(game_free, 24, ra, 16);

// a0 = size: a pool-0 block whose words covering the size are cleared; the
// game stops inside heap_alloc when none fits. v0 = the block, also left in
// a1. A heap that answers 0 gets 0 back and nothing is cleared.
void heap_alloc_zeroed(CpuContext* ctx) {
    prologue(ctx, heap_alloc_zeroed_frame);
    move(ctx, s0, a0);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 7);
    CALL(heap_alloc, CHOSEN(0x8002fef4));
    move(ctx, a1, v0);
    set(ctx, v1, (ctx->r[s0] + 3) >> 2);
    charge(ctx, 6);
    if (ctx->r[v1] != 0 && ctx->r[a1] != 0) {
        set(ctx, a0, 0);
        move(ctx, a2, a1);
        charge(ctx, 2);
        for (;;) {
            sw(ctx, ctx->r[a2], 0);
            set(ctx, a0, ctx->r[a0] + 1);
            set(ctx, a2, ctx->r[a2] + 4);
            charge(ctx, 5);
            if (!sltu(ctx->r[a0], ctx->r[v1])) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, heap_alloc_zeroed_frame);
    charge(ctx, 4);
}

// a0 = block, passed on to heap_free unchanged.
void game_free(CpuContext* ctx) {
    prologue(ctx, game_free_frame);
    charge(ctx, 4);
    CALL(heap_free, CHOSEN(0x8002ff44));
    epilogue(ctx, game_free_frame);
    charge(ctx, 3);
}
