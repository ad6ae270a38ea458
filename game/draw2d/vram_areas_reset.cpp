// The layout rebuilt: the free list back to the two halves, and every area
// still in use requested again, oldest first, so that each lands where it was
// as long as the areas requested before it are the same.
#include "game/draw2d/vram_areas.h"
#include "game/engine/heap.h"

using namespace kit;
using namespace vram_areas;

// sp+16-28 the insert's stack arguments, sp+32 and sp+36 its x and y words.
FRAME_CHOSEN(vram_areas_reset, 56, s0, 40, s1, 44, s2, 48, ra, 52);

void vram_areas_reset(CpuContext* ctx) {
    prologue(ctx, vram_areas_reset_frame);
    set(ctx, s0, lw(ctx, free_list));
    charge(ctx, 6);
    while (ctx->r[s0] != 0) {
        set(ctx, s2, lw(ctx, ctx->r[s0] + rec_next));
        move(ctx, a0, s0);
        charge(ctx, 3);
        CALL(vram_area_node_free, CHOSEN(0x800691e0));
        move(ctx, s0, s2);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, free_list, 0);
    set(ctx, a0, 512);
    set(ctx, a1, 256);
    set(ctx, a2, 512);
    set(ctx, a3, 256);
    charge(ctx, 6);
    CALL(vram_free_area_add, CHOSEN(0x80069208));
    set(ctx, a0, 512);
    set(ctx, a1, 0);
    set(ctx, a2, 512);
    set(ctx, a3, 256);
    charge(ctx, 5);
    CALL(vram_free_area_add, CHOSEN(0x8006921c));
    // Copies of the used records, chained oldest first.
    set(ctx, s0, lw(ctx, used_list));
    set(ctx, s1, 0);
    charge(ctx, 3);
    while (ctx->r[s0] != 0) {
        set(ctx, a0, record_size);
        set(ctx, a1, 0);
        set(ctx, a2, 1);
        charge(ctx, 5);
        CALL(heap_alloc, CHOSEN(0x80069240));
        for (u32 k = 0; k < record_size; k += 4) sw(ctx, ctx->r[v0] + k, lw(ctx, ctx->r[s0] + k));
        sw(ctx, ctx->r[v0] + rec_next, ctx->r[s1]);
        move(ctx, s1, v0);
        set(ctx, s0, lw(ctx, ctx->r[s0] + rec_next));
        charge(ctx, 16);
        loop_edge(ctx);
    }
    set(ctx, s0, lw(ctx, used_list));
    charge(ctx, 2);
    while (ctx->r[s0] != 0) {
        set(ctx, s2, lw(ctx, ctx->r[s0] + rec_next));
        move(ctx, a0, s0);
        charge(ctx, 3);
        CALL(vram_area_node_free, CHOSEN(0x80069290));
        move(ctx, s0, s2);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, used_list, 0);
    // The requests again, in the order they were first made.
    move(ctx, s0, s1);
    charge(ctx, 3);
    while (ctx->r[s0] != 0) {
        sw(ctx, band_rule, lbu(ctx, ctx->r[s0] + rec_band));
        set(ctx, a0, lb(ctx, ctx->r[s0] + rec_pages));
        set(ctx, a1, lhu(ctx, ctx->r[s0] + rec_width));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + rec_height));
        set(ctx, a3, ctx->r[sp] + 32);
        sw(ctx, ctx->r[sp] + 16, ctx->r[sp] + 36);
        sw(ctx, ctx->r[sp] + 20, lbu(ctx, ctx->r[s0] + rec_depth));
        sw(ctx, ctx->r[sp] + 24, lbu(ctx, ctx->r[s0] + rec_aligned));
        sw(ctx, ctx->r[sp] + 28, 0);
        charge(ctx, 16);
        CALL(vram_area_insert, CHOSEN(0x80069300));
        set(ctx, s0, lw(ctx, ctx->r[s0] + rec_next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    while (ctx->r[s1] != 0) {
        set(ctx, s2, lw(ctx, ctx->r[s1] + rec_next));
        move(ctx, a0, s1);
        charge(ctx, 3);
        CALL(heap_free, CHOSEN(0x80069310));
        move(ctx, s1, s2);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    epilogue(ctx, vram_areas_reset_frame);
    charge(ctx, 6);
}
