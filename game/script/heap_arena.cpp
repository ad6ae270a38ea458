// The heap's reserved area: one block of pool 1 whose bounds become the area
// from which the heap serves the world sets' files.
#include "game/engine/heap.h"
#include "game/script/level_load.h"

using namespace kit;

FRAME_CHOSEN(heap_arena_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(heap_arena_release, 24, ra, 16);

// a0 = the area's size in bytes; the block is taken with the must-succeed flag.
void heap_arena_create(CpuContext* ctx) {
    prologue(ctx, heap_arena_create_frame);
    move(ctx, s0, a0);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    charge(ctx, 6);
    CALL(heap_alloc, CHOSEN(0x800653d4));
    sw(ctx, level::arena_block, ctx->r[v0]);
    move(ctx, a0, v0);
    set(ctx, a1, ctx->r[v0] + ctx->r[s0]);
    charge(ctx, 4);
    CALL(heap_arena_bounds_set, CHOSEN(0x800653e4));
    epilogue(ctx, heap_arena_create_frame);
    charge(ctx, 5);
}

// Frees the area's block when there is one; the bounds keep their values.
void heap_arena_release(CpuContext* ctx) {
    prologue(ctx, heap_arena_release_frame);
    set(ctx, a0, lw(ctx, level::arena_block));
    charge(ctx, 5);
    if (ctx->r[a0] != 0) CALL(heap_free, CHOSEN(0x8006540c));
    sw(ctx, level::arena_block, 0);
    epilogue(ctx, heap_arena_release_frame);
    charge(ctx, 4);
}
