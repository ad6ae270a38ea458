// The allocator's record helpers and its start-up layout.
#include "game/draw2d/vram_areas.h"
#include "game/engine/heap.h"

using namespace kit;
using namespace vram_areas;

FRAME_CHOSEN(vram_area_node_alloc, 24, ra, 16);
FRAME_CHOSEN(vram_area_node_free, 24, ra, 16);
FRAME_CHOSEN(vram_area_list_push, 24, s0, 16, ra, 20);
FRAME_CHOSEN(vram_free_area_add, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(vram_used_area_add, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(vram_area_list_remove, 24, ra, 16);
FRAME_CHOSEN(vram_areas_init, 24, ra, 16);

// v0 = a new record from pool 0 (the heap stops the game when it has none).
void vram_area_node_alloc(CpuContext* ctx) {
    prologue(ctx, vram_area_node_alloc_frame);
    set(ctx, a0, record_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 5);
    CALL(heap_alloc, CHOSEN(0x80068254));
    sw(ctx, count, lw(ctx, count) + 1);
    epilogue(ctx, vram_area_node_alloc_frame);
    charge(ctx, 7);
}

// a0 = a record: back to the heap.
void vram_area_node_free(CpuContext* ctx) {
    prologue(ctx, vram_area_node_free_frame);
    charge(ctx, 3);
    CALL(heap_free, CHOSEN(0x8006827c));
    sw(ctx, count, lw(ctx, count) - 1);
    epilogue(ctx, vram_area_node_free_frame);
    charge(ctx, 7);
}

// a0 = a list's head word: v0 = a new record linked at its head.
void vram_area_list_push(CpuContext* ctx) {
    prologue(ctx, vram_area_list_push_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    CALL(vram_area_node_alloc, CHOSEN(0x800682ac));
    sw(ctx, ctx->r[v0] + rec_next, lw(ctx, ctx->r[s0]));
    sw(ctx, ctx->r[s0], ctx->r[v0]);
    epilogue(ctx, vram_area_list_push_frame);
    charge(ctx, 8);
}

namespace {

// a0-a3 = x, y, w, h: a new record at the head of `list` holding that rectangle.
void area_add(CpuContext* ctx, const Frame& frame, u32 list, u32 ret) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, a0, list);
    charge(ctx, 11);
    kit::call(ctx, vram_area_list_push_addr, vram_area_list_push, ret);
    sh(ctx, ctx->r[v0] + rec_x, ctx->r[s0]);
    sh(ctx, ctx->r[v0] + rec_y, ctx->r[s1]);
    sh(ctx, ctx->r[v0] + rec_w, ctx->r[s2]);
    sh(ctx, ctx->r[v0] + rec_h, ctx->r[s3]);
    epilogue(ctx, frame);
    charge(ctx, 12);
}

}  // namespace

void vram_free_area_add(CpuContext* ctx) {
    area_add(ctx, vram_free_area_add_frame, free_list, CHOSEN_CALL(vram_area_list_push, 0x800682f4));
}

void vram_used_area_add(CpuContext* ctx) {
    area_add(ctx, vram_used_area_add_frame, used_list, CHOSEN_CALL(vram_area_list_push, 0x80068354));
}

// a0 = a list's head word, a1 = a record on that list: unlinked and freed.
void vram_area_list_remove(CpuContext* ctx) {
    prologue(ctx, vram_area_list_remove_frame);
    set(ctx, v0, lw(ctx, ctx->r[a0]));
    charge(ctx, 5);
    if (ctx->r[v0] == ctx->r[a1]) {
        sw(ctx, ctx->r[a0], lw(ctx, ctx->r[a1] + rec_next));
        charge(ctx, 3);
    } else {
        for (;;) {
            set(ctx, v1, lw(ctx, ctx->r[v0] + rec_next));
            charge(ctx, 4);
            if (ctx->r[v1] == ctx->r[a1] || ctx->r[v1] == 0) break;
            move(ctx, v0, v1);
            loop_edge(ctx);
        }
        if (ctx->r[v1] == ctx->r[a1]) sw(ctx, ctx->r[v0] + rec_next, lw(ctx, ctx->r[a1] + rec_next));
        charge(ctx, 3);
    }
    move(ctx, a0, a1);
    charge(ctx, 2);
    CALL(vram_area_node_free, CHOSEN(0x800683f0));
    epilogue(ctx, vram_area_list_remove_frame);
    charge(ctx, 3);
}

// The fresh layout: both lists empty, then the two free halves of the right
// side, the upper one at the head.
void vram_areas_init(CpuContext* ctx) {
    prologue(ctx, vram_areas_init_frame);
    sw(ctx, count, 0);
    sw(ctx, free_list, 0);
    sw(ctx, used_list, 0);
    set(ctx, a0, 512);
    set(ctx, a1, 256);
    set(ctx, a2, 512);
    set(ctx, a3, 256);
    charge(ctx, 10);
    CALL(vram_free_area_add, CHOSEN(0x8006842c));
    set(ctx, a0, 512);
    set(ctx, a1, 0);
    set(ctx, a2, 512);
    set(ctx, a3, 256);
    charge(ctx, 5);
    CALL(vram_free_area_add, CHOSEN(0x80068440));
    epilogue(ctx, vram_areas_init_frame);
    charge(ctx, 3);
}
