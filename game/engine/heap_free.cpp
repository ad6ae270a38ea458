#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"

using namespace kit;
using namespace heap;

namespace {

u32 size_of(CpuContext* ctx, u32 header) { return lw(ctx, header + 4) >> 4; }

// Sets a free block's size, keeping whatever its kind bits hold.
void size_set(CpuContext* ctx, u32 header, u32 size) {
    sw(ctx, header + 4, (size << 4) | (lw(ctx, header + 4) & kind_mask));
}

// The pool's bytes in use less `bytes`.
void in_use_less(CpuContext* ctx, u32 pool, u32 bytes) {
    set(ctx, t2, in_use + 4 * pool);
    sw(ctx, ctx->r[t2], lw(ctx, ctx->r[t2]) - bytes);
}

}  // namespace

// a0 = header of a free block, a1 = pool: links it into the pool's free list
// in address order, joining it with the free blocks it touches on either side.
void heap_free_insert(CpuContext* ctx) {
    set(ctx, t0, free_heads + 4 * ctx->r[a1]);  // the link word that will point at the block
    set(ctx, a2, lw(ctx, ctx->r[t0]));          // N: the first free block at or above it
    set(ctx, a3, 0);                            // P: the last free block below it
    set(ctx, t1, size_of(ctx, ctx->r[a0]));
    charge(ctx, 8);
    for (;;) {
        charge(ctx, 4);
        if (ctx->r[a2] == 0 || ctx->r[a2] >= ctx->r[a0]) break;
        move(ctx, a3, a2);
        move(ctx, t0, a2);
        set(ctx, a2, lw(ctx, ctx->r[a2]));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    set(ctx, t2, ctx->r[a0] + header_bytes + ctx->r[t1]);  // the block's end
    charge(ctx, 4);
    if (ctx->r[a3] != 0) {
        set(ctx, t3, size_of(ctx, ctx->r[a3]));
        charge(ctx, 6);
        if (ctx->r[a3] + header_bytes + ctx->r[t3] == ctx->r[a0]) {
            // P takes the block in, and N too when the block reaches it.
            if (ctx->r[t2] == ctx->r[a2]) {
                size_set(ctx, ctx->r[a3], ctx->r[t3] + ctx->r[t1] + size_of(ctx, ctx->r[a2]) + 2 * header_bytes);
                sw(ctx, ctx->r[a3], lw(ctx, ctx->r[a2]));
                charge(ctx, 14);
            } else {
                size_set(ctx, ctx->r[a3], ctx->r[t3] + ctx->r[t1] + header_bytes);
                charge(ctx, 8);
            }
            // The block's header now lies inside P: its stamp goes, so that no
            // checked reference finds it there.
            sw(ctx, ctx->r[a0], stamp_gone);
            charge(ctx, 3);
            return;
        }
    }
    sw(ctx, ctx->r[t0], ctx->r[a0]);
    charge(ctx, 3);
    if (ctx->r[t2] == ctx->r[a2]) {
        size_set(ctx, ctx->r[a0], ctx->r[t1] + size_of(ctx, ctx->r[a2]) + header_bytes);
        sw(ctx, ctx->r[a0], lw(ctx, ctx->r[a2]));
        charge(ctx, 12);
    } else {
        sw(ctx, ctx->r[a0], ctx->r[a2]);
        charge(ctx, 3);
    }
}

FRAME_CHOSEN(heap_free, 24, ra, 20, s0, 16);

// a0 = payload from heap_alloc. Pool blocks go back to their pool's list;
// small records onto their stack; a block of the second area frees its slot.
// Other kinds are left alone.
void heap_free(CpuContext* ctx) {
    prologue(ctx, heap_free_frame);
    set(ctx, a0, ctx->r[a0] - header_bytes);
    set(ctx, v1, lw(ctx, ctx->r[a0] + 4));
    s32 kind = kind_of(ctx->r[v1]);
    charge(ctx, 9);
    if (kind == kind_of(kind_arena)) {
        u32 slot = ctx->r[a0] == lw(ctx, arena_bottom) ? arena_bottom
                   : ctx->r[a0] == lw(ctx, arena_top) ? arena_top
                                                      : 0;
        charge(ctx, 8);
        if (slot != 0) {
            sw(ctx, slot, 0);
            // Nothing links over the stamp of a freed area block.
            sw(ctx, ctx->r[a0], stamp_gone);
            charge(ctx, 3);
        }
    } else if (kind == kind_of(kind_record)) {
        sw(ctx, ctx->r[a0], lw(ctx, free_records));
        sw(ctx, free_records, ctx->r[a0]);
        charge(ctx, 5);
    } else if (kind == 0 || kind == 1) {
        set(ctx, s0, u32(kind));
        in_use_less(ctx, ctx->r[s0], (ctx->r[v1] >> 4) + header_bytes);
        move(ctx, a1, s0);
        charge(ctx, 10);
        CALL(heap_free_insert, CHOSEN(0x8006bcd0));
        charge(ctx, 2);
        if (ctx->r[s0] == 0) low_memory_update(ctx);
    }
    epilogue(ctx, heap_free_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(heap_shrink, 24, ra, 20, s0, 16);

// a0 = payload, a1 = new size n (a multiple of 4, not above the current size
// s). A pool block gives a tail of more than 8 bytes back to its pool; a
// bottom block of the second area takes the new size; others stay as they are.
void heap_shrink(CpuContext* ctx) {
    prologue(ctx, heap_shrink_frame);
    set(ctx, t0, ctx->r[a0] - header_bytes);
    set(ctx, v1, lw(ctx, ctx->r[t0] + 4));
    set(ctx, t1, ctx->r[v1] >> 4);
    s32 kind = kind_of(ctx->r[v1]);
    charge(ctx, 10);
    if (kind == kind_of(kind_arena)) {
        charge(ctx, 4);
        if (ctx->r[t0] == lw(ctx, arena_bottom)) {
            sw(ctx, ctx->r[t0] + 4, (ctx->r[a1] << 4) | (ctx->r[v1] & kind_mask));
            charge(ctx, 4);
        }
    } else if (kind == 0 || kind == 1) {
        charge(ctx, 4);
        // A tail needs room for its header: blocks of 8 bytes or less keep
        // their size.
        if (ctx->r[t1] > header_bytes && ctx->r[a1] < ctx->r[t1] - header_bytes) {
            set(ctx, s0, u32(kind));
            set(ctx, a0, ctx->r[a0] + ctx->r[a1]);  // the tail's header
            sw(ctx, ctx->r[a0] + 4, (ctx->r[t1] - ctx->r[a1] - header_bytes) << 4);
            in_use_less(ctx, ctx->r[s0], ctx->r[t1] - ctx->r[a1]);
            sw(ctx, ctx->r[t0] + 4, (ctx->r[a1] << 4) | (ctx->r[v1] & kind_mask));
            move(ctx, a1, s0);
            charge(ctx, 16);
            CALL(heap_free_insert, CHOSEN(0x8006bdf4));
            charge(ctx, 2);
            if (ctx->r[s0] == 0) low_memory_update(ctx);
        }
    }
    epilogue(ctx, heap_shrink_frame);
    charge(ctx, 4);
}
