#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "game/gpu_lib/vram_entries.h"
#include "runtime/log.h"

using namespace kit;
using namespace heap;

namespace {

// Registers of heap_alloc across its calls: s0 the rounded size, s1 the
// selector (then the pool), s2 the stop-on-failure flag, s3 the new stamp,
// s4 the block's header.

// Writes an allocated block's header.
void header_set(CpuContext* ctx, u32 header, u32 size, u32 kind) {
    sw(ctx, header, ctx->r[s3]);
    sw(ctx, header + 4, (size << 4) | kind);
}

// The second area: the bottom slot when it is free, else the top slot. The
// area has only those two: with both taken the request fails.
bool arena_take(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, arena_start));
    set(ctx, t1, lw(ctx, arena_end));
    set(ctx, t2, lw(ctx, arena_bottom));
    set(ctx, t3, lw(ctx, arena_top));
    charge(ctx, 6);
    if (ctx->r[t2] != 0) {
        charge(ctx, 2);
        if (ctx->r[t3] != 0) return false;
        set(ctx, v1, ctx->r[t1] - ctx->r[t0] - (lw(ctx, ctx->r[t2] + 4) >> 4) - 16);
        charge(ctx, 7);
        if (ctx->r[v1] < ctx->r[s0]) return false;
        set(ctx, s4, ctx->r[t1] - ctx->r[s0] - header_bytes);
        header_set(ctx, ctx->r[s4], ctx->r[s0], kind_arena);
        sw(ctx, arena_top, ctx->r[s4]);
        set(ctx, v0, ctx->r[t1] - ctx->r[s0]);
        charge(ctx, 9);
        return true;
    }
    if (ctx->r[t3] != 0) set(ctx, v1, ctx->r[t3] - ctx->r[t0] - 8);
    else set(ctx, v1, ctx->r[t1] - ctx->r[t0] - 16);
    charge(ctx, 6);
    if (ctx->r[v1] < ctx->r[s0] || s32(ctx->r[v1]) < 0) return false;
    header_set(ctx, ctx->r[t0], ctx->r[s0], kind_arena);
    sw(ctx, arena_bottom, ctx->r[t0]);
    set(ctx, v0, ctx->r[t0] + header_bytes);
    charge(ctx, 7);
    return true;
}

// A small record from the top of the free stack, if the size fits and one is free.
bool record_take(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, free_records));
    charge(ctx, 5);
    if (ctx->r[s0] > record_payload || ctx->r[t0] == 0) return false;
    sw(ctx, free_records, lw(ctx, ctx->r[t0]));
    header_set(ctx, ctx->r[t0], ctx->r[s0], kind_record);
    set(ctx, v0, ctx->r[t0] + header_bytes);
    charge(ctx, 9);
    return true;
}

// First fit in pool s1's free list. A block more than 8 bytes larger than the
// request is split and its rest goes back to the list; a smaller excess stays
// with the block.
bool pool_take(CpuContext* ctx) {
    set(ctx, t0, free_heads + 4 * ctx->r[s1]);  // the link word that points at the block
    set(ctx, a0, lw(ctx, ctx->r[t0]));
    charge(ctx, 4);
    for (;;) {
        charge(ctx, 2);
        if (ctx->r[a0] == 0) return false;
        set(ctx, v1, lw(ctx, ctx->r[a0] + 4) >> 4);
        charge(ctx, 5);
        if (ctx->r[v1] >= ctx->r[s0]) break;
        move(ctx, t0, a0);
        set(ctx, a0, lw(ctx, ctx->r[a0]));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[t0], lw(ctx, ctx->r[a0]));
    move(ctx, s4, a0);
    charge(ctx, 6);
    if (ctx->r[s0] + header_bytes < ctx->r[v1]) {
        set(ctx, a0, ctx->r[s4] + header_bytes + ctx->r[s0]);
        set(ctx, v1, ctx->r[v1] - ctx->r[s0] - header_bytes);
        sw(ctx, ctx->r[a0] + 4, (ctx->r[v1] << 4) | (lw(ctx, ctx->r[a0] + 4) & kind_mask));
        move(ctx, a1, s1);
        charge(ctx, 12);
        CALL(heap_free_insert, CHOSEN(0x8006bb0c));
        move(ctx, v1, s0);
        charge(ctx, 1);
    }
    header_set(ctx, ctx->r[s4], ctx->r[v1], ctx->r[s1]);
    set(ctx, t0, in_use + 4 * ctx->r[s1]);
    sw(ctx, ctx->r[t0], lw(ctx, ctx->r[t0]) + ctx->r[v1] + header_bytes);
    charge(ctx, 12);
    if (ctx->r[s1] == 0) low_memory_update(ctx);
    set(ctx, v0, ctx->r[s4] + header_bytes);
    charge(ctx, 3);
    return true;
}

const char* selector_name(u32 selector) {
    return selector == selector_arena ? "the second area" : selector == 0 ? "pool 0" : "pool 1";
}

}  // namespace

FRAME_CHOSEN(heap_alloc, 40, ra, 36, s4, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = size, a1 = selector (0 pool 0, 1 pool 1, -1 small record, -2 second
// area), a2 = non-zero when the game must stop rather than go on without the
// block. Every call takes a new stamp, also one that fails. Returns the
// payload, 4-byte aligned, or 0.
void heap_alloc(CpuContext* ctx) {
    prologue(ctx, heap_alloc_frame);
    set(ctx, s0, (ctx->r[a0] + 3) & ~3u);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    set(ctx, s3, (lw(ctx, stamp_counter) + 1) & stamp_mask);
    sw(ctx, stamp_counter, ctx->r[s3]);
    charge(ctx, 20);
    bool taken;
    if (ctx->r[s1] == selector_arena) {
        taken = arena_take(ctx);
    } else {
        taken = ctx->r[s1] == selector_record && record_take(ctx);
        if (!taken) {
            // Small-record requests that no record serves come from pool 0.
            set(ctx, s1, ctx->r[s1] == 0 || ctx->r[s1] == selector_record ? 0 : 1);
            charge(ctx, 3);
            taken = pool_take(ctx);
        }
    }
    if (!taken) {
        set(ctx, v0, 0);
        charge(ctx, 3);
        if (ctx->r[s2] != 0) {
            log_line(log_core, "game heap: no room for %u bytes in %s (caller %08X); the game stops", ctx->r[s0],
                     selector_name(ctx->r[s1]), lw(ctx, saved_slot(ctx, heap_alloc_frame, ra)));
            // The stop's colour tells which pool ran out.
            bool arena = ctx->r[s1] == selector_arena;
            set(ctx, a0, arena || ctx->r[s1] == 1 ? 128 : 0);
            set(ctx, a1, arena ? 128 : 0);
            set(ctx, a2, ctx->r[s1] == 0 ? 128 : 0);
            charge(ctx, 5);
            CALL(heap_fatal_stop, arena ? 0x8006b9a4 : 0x8006bbf0);
        }
    }
    epilogue(ctx, heap_alloc_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(heap_fatal_stop, 24, ra, 16);

// a0, a1, a2 = red, green, blue: fills the heap's error rectangle with that
// colour and stops the game there. The machine's events keep running, so the
// rectangle reaches the screen.
void heap_fatal_stop(CpuContext* ctx) {
    prologue(ctx, heap_fatal_stop_frame);
    set(ctx, a3, ctx->r[a2] & 0xff);
    set(ctx, a2, ctx->r[a1] & 0xff);
    set(ctx, a1, ctx->r[a0] & 0xff);
    set(ctx, a0, stop_rect);
    charge(ctx, 8);
    CALL(vram_fill_rect, CHOSEN(0x8006b4a4));
    for (;;) {
        charge(ctx, 2);
        loop_edge(ctx);
    }
}
