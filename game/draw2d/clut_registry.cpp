// The palette registry: nodes on a doubly linked list, newest first, each a
// palette uploaded to a free line of its area.
#include "game/draw2d/clut.h"
#include "game/engine/heap.h"
#include "game/gpu_lib/vram_entries.h"
#include "runtime/log.h"

using namespace kit;
using namespace clut;

FRAME_CHOSEN(clut_node_alloc, 24, s0, 16, ra, 20);
FRAME_CHOSEN(clut_node_free, 24, ra, 16);
FRAME_CHOSEN(clut_release_unused, 32, s0, 16, s1, 20, ra, 24);
// sp+16 the upload rectangle.
FRAME_CHOSEN(clut_register, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);

// a0 = key: v0 = a new node at the head of the list, unused and not loaded.
void clut_node_alloc(CpuContext* ctx) {
    prologue(ctx, clut_node_alloc_frame);
    move(ctx, s0, a0);
    set(ctx, a0, node_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 7);
    CALL(heap_alloc, CHOSEN(0x8006950c));
    u32 head = lw(ctx, list);
    sw(ctx, ctx->r[v0] + node_prev, 0);
    sw(ctx, ctx->r[v0] + node_next, head);
    sw(ctx, list, ctx->r[v0]);
    if (head != 0) sw(ctx, head + node_prev, ctx->r[v0]);
    sw(ctx, ctx->r[v0] + node_key, ctx->r[s0]);
    sb(ctx, ctx->r[v0] + node_loaded, 0);
    sh(ctx, ctx->r[v0] + node_refs, 0);
    epilogue(ctx, clut_node_alloc_frame);
    charge(ctx, 16);
}

// a0 = a node: unlinked and freed.
void clut_node_free(CpuContext* ctx) {
    prologue(ctx, clut_node_free_frame);
    u32 next = lw(ctx, ctx->r[a0] + node_next);
    u32 prev = lw(ctx, ctx->r[a0] + node_prev);
    if (next != 0) sw(ctx, next + node_prev, prev);
    if (prev != 0) sw(ctx, prev + node_next, next);
    if (lw(ctx, list) == ctx->r[a0]) sw(ctx, list, next);
    charge(ctx, 16);
    CALL(heap_free, CHOSEN(0x800695a4));
    epilogue(ctx, clut_node_free_frame);
    charge(ctx, 3);
}

// a0 = key: v0 = the newest node with it, or 0.
void clut_find(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, list));
    charge(ctx, 2);
    for (;;) {
        charge(ctx, 5);
        if (ctx->r[v0] == 0 || lw(ctx, ctx->r[v0] + node_key) == ctx->r[a0]) break;
        set(ctx, v0, lw(ctx, ctx->r[v0] + node_next));
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// Every node no image uses any more is freed, its line given back to the
// maps its flags name.
void clut_release_unused(CpuContext* ctx) {
    prologue(ctx, clut_release_unused_frame);
    set(ctx, s0, lw(ctx, list));
    charge(ctx, 6);
    while (ctx->r[s0] != 0) {
        set(ctx, s1, lw(ctx, ctx->r[s0] + node_next));
        charge(ctx, 5);
        if (lhu(ctx, ctx->r[s0] + node_refs) == 0) {
            u32 flags = lbu(ctx, ctx->r[s0] + node_flags);
            u32 row = lbu(ctx, ctx->r[s0] + node_row);
            if (flags & 1) sb(ctx, map16 + row, 1);
            if (flags & 2) sb(ctx, map256 + row, 1);
            move(ctx, a0, s0);
            charge(ctx, 12);
            CALL(clut_node_free, CHOSEN(0x80069690));
        }
        move(ctx, s0, s1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, clut_release_unused_frame);
    charge(ctx, 5);
}

namespace {

// The first free line of a map (line 0 first), taken. With none free, v0 is
// the line count and nothing is written.
void row_take(CpuContext* ctx, u32 map, u32 rows) {
    set(ctx, v0, 0);
    charge(ctx, 4);
    if (lbu(ctx, map) == 0) {
        set(ctx, v0, 1);
        for (;;) {
            charge(ctx, 5);
            if (ctx->r[v0] >= rows || lbu(ctx, map + ctx->r[v0]) != 0) break;
            set(ctx, v0, ctx->r[v0] + 1);
            loop_edge(ctx);
        }
    }
    if (ctx->r[v0] < rows) sb(ctx, map + ctx->r[v0], 0);
    charge(ctx, 4);
}

bool any_free(CpuContext* ctx, u32 map, u32 rows) {
    for (u32 i = 0; i < rows; i++) {
        charge(ctx, 4);
        if (lbu(ctx, map + i) != 0) return true;
    }
    return false;
}

}  // namespace

void clut_row16_take(CpuContext* ctx) { row_take(ctx, map16, rows16); }

void clut_row256_take(CpuContext* ctx) { row_take(ctx, map256, rows256); }

// a0 = key, a1 = the colours (changed in place), a2 = flags (bit 0: 16
// colours, else 256). The key colour (bit 15 aside) becomes transparent and
// every colour after its first one gets bit 15; colours before it stay,
// black becoming opaque black; without the key colour every colour gets bit
// 15. The palette goes to the area's first free line. v0 = the node, or 0
// when every line of the area is taken (nothing is registered then).
void clut_register(CpuContext* ctx) {
    prologue(ctx, clut_register_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    set(ctx, s3, (ctx->r[s2] & 1) ? 16 : 256);
    charge(ctx, 10);
    const bool small = ctx->r[s3] == 16;
    if (!any_free(ctx, small ? map16 : map256, small ? rows16 : rows256)) {
        log_line(log_gpu, "palette %08X: every line of the %u-colour area is taken; not loaded", ctx->r[s0],
                 ctx->r[s3]);
        set(ctx, v0, 0);
        epilogue(ctx, clut_register_frame);
        charge(ctx, 8);
        return;
    }
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(clut_node_alloc, CHOSEN(0x800697a0));
    move(ctx, s0, v0);
    sb(ctx, ctx->r[s0] + node_flags, ctx->r[s2]);
    bool seen = false;
    for (u32 k = 0; k < ctx->r[s3]; k++) {
        u32 at = ctx->r[s1] + 2 * k;
        u32 c = lhu(ctx, at);
        charge(ctx, 8);
        if ((c & 0x7fff) == key_colour) {
            sh(ctx, at, 0);
            seen = true;
        } else if (seen) {
            sh(ctx, at, c | stp_bit);
        } else if (c == 0) {
            sh(ctx, at, stp_bit);
        }
        loop_edge(ctx);
    }
    if (!seen) {
        for (u32 k = 0; k < ctx->r[s3]; k++) {
            u32 at = ctx->r[s1] + 2 * k;
            sh(ctx, at, lhu(ctx, at) | stp_bit);
            charge(ctx, 6);
            loop_edge(ctx);
        }
    }
    charge(ctx, 4);
    const bool small_again = ctx->r[s3] == 16;
    if (small_again) CALL(clut_row16_take, CHOSEN(0x80069838));
    else CALL(clut_row256_take, CHOSEN(0x80069848));
    sb(ctx, ctx->r[s0] + node_row, ctx->r[v0]);
    u32 x = lw(ctx, small_again ? area16_x : area256_x);
    u32 line = lhu(ctx, small_again ? area16_y : area256_y) + ctx->r[v0];
    u32 rect = ctx->r[sp] + 16;
    sh(ctx, rect, x);
    sh(ctx, rect + 2, line);
    sh(ctx, rect + 4, ctx->r[s3]);
    sh(ctx, rect + 6, 1);
    sh(ctx, ctx->r[s0] + node_word, (line << 6) | ((x >> 4) & 0x3f));
    set(ctx, a0, rect);
    move(ctx, a1, s1);
    charge(ctx, 20);
    CALL(vram_upload, CHOSEN(0x800698d0));
    sb(ctx, ctx->r[s0] + node_loaded, 1);
    move(ctx, v0, s0);
    epilogue(ctx, clut_register_frame);
    charge(ctx, 10);
}
