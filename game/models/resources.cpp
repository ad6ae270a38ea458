#include "game/models/resources.h"

#include "game/draw2d/clut.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/heap.h"
#include "game/models/model_file.h"
#include "game/models/model_set_words.h"

using namespace kit;
using namespace models;

FRAME_CHOSEN(resource_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(resource_remove, 24, ra, 16);
FRAME_CHOSEN(resources_collect, 24, s0, 16, ra, 20);
FRAME_CHOSEN(model_set_drop_resources, 24, s0, 16, ra, 20);

// a0 = id: v0 = a new record for it at the head of its bucket, unused and
// not placed.
void resource_create(CpuContext* ctx) {
    prologue(ctx, resource_create_frame);
    move(ctx, s0, a0);
    set(ctx, a0, resource_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 7);
    CALL(heap_alloc, CHOSEN(0x8006e194));
    const u32 bucket = buckets + 4 * (ctx->r[s0] & (bucket_count - 1));
    const u32 head = lw(ctx, bucket);
    sw(ctx, ctx->r[v0] + res_prev, 0);
    sw(ctx, ctx->r[v0] + res_next, head);
    sw(ctx, bucket, ctx->r[v0]);
    charge(ctx, 9);
    if (head != 0) {
        sw(ctx, head + res_prev, ctx->r[v0]);
        charge(ctx, 1);
    }
    sw(ctx, ctx->r[v0] + res_id, ctx->r[s0]);
    sb(ctx, ctx->r[v0] + res_placed, 0);
    sh(ctx, ctx->r[v0] + res_uses, 0);
    epilogue(ctx, resource_create_frame);
    charge(ctx, 7);
}

// a0 = a record: unlinked from its chain and freed.
void resource_remove(CpuContext* ctx) {
    prologue(ctx, resource_remove_frame);
    const u32 r = ctx->r[a0];
    const u32 next = lw(ctx, r + res_next);
    const u32 prev = lw(ctx, r + res_prev);
    charge(ctx, 5);
    if (next != 0) {
        sw(ctx, next + res_prev, prev);
        charge(ctx, 2);
    }
    if (prev != 0) {
        sw(ctx, prev + res_next, next);
        charge(ctx, 2);
    }
    const u32 bucket = buckets + 4 * (lw(ctx, r + res_id) & (bucket_count - 1));
    charge(ctx, 7);
    if (lw(ctx, bucket) == r) {
        sw(ctx, bucket, next);
        charge(ctx, 1);
    }
    CALL(heap_free, CHOSEN(0x8006e268));
    epilogue(ctx, resource_remove_frame);
    charge(ctx, 3);
}

// a0 = id: v0 = the first record of its bucket with that id, or 0.
void resource_find(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, buckets + 4 * (ctx->r[a0] & (bucket_count - 1))));
    charge(ctx, 5);
    while (ctx->r[v0] != 0) {
        charge(ctx, 5);
        if (lw(ctx, ctx->r[v0] + res_id) == ctx->r[a0]) break;
        set(ctx, v0, lw(ctx, ctx->r[v0] + res_next));
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

void resource_iter_start(CpuContext* ctx) {
    sw(ctx, walk_bucket, 0);
    sw(ctx, walk_cursor, lw(ctx, buckets));
    charge(ctx, 6);
}

// v0 = the record at the cursor, the cursor already on its successor (so the
// caller may remove it); 0 once every bucket has been walked.
void resource_iter_next(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, walk_bucket));
    set(ctx, v0, lw(ctx, walk_cursor));
    charge(ctx, 5);
    if (s32(ctx->r[v1]) > s32(bucket_count - 1)) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    while (ctx->r[v0] == 0) {
        set(ctx, v1, ctx->r[v1] + 1);
        sw(ctx, walk_bucket, ctx->r[v1]);
        charge(ctx, 4);
        if (ctx->r[v1] >= bucket_count) {
            charge(ctx, 2);
            return;
        }
        set(ctx, v0, lw(ctx, buckets + 4 * ctx->r[v1]));
        sw(ctx, walk_cursor, ctx->r[v0]);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    sw(ctx, walk_cursor, lw(ctx, ctx->r[v0] + res_next));
    charge(ctx, 4);
}

// Every placed record no set uses gives back its palette use and its area
// and is removed; records never placed stay, whatever their count.
void resources_collect(CpuContext* ctx) {
    prologue(ctx, resources_collect_frame);
    charge(ctx, 3);
    CALL(resource_iter_start, CHOSEN(0x8006e424));
    for (;;) {
        CALL(resource_iter_next, CHOSEN(0x8006e42c));
        move(ctx, s0, v0);
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        charge(ctx, 5);
        if (lbu(ctx, ctx->r[s0] + res_placed) != 0 && lhu(ctx, ctx->r[s0] + res_uses) == 0) {
            const u32 pal = lw(ctx, ctx->r[s0] + res_palette);
            sh(ctx, pal + clut::node_refs, lhu(ctx, pal + clut::node_refs) - 1);
            set(ctx, a0, lh(ctx, ctx->r[s0] + res_x));
            set(ctx, a1, lh(ctx, ctx->r[s0] + res_y));
            charge(ctx, 8);
            CALL(vram_area_release, CHOSEN(0x8006e474));
            move(ctx, a0, s0);
            charge(ctx, 2);
            CALL(resource_remove, CHOSEN(0x8006e47c));
        }
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, resources_collect_frame);
    charge(ctx, 4);
}

// a0 = set index: one use taken off every record of the set's resource list,
// read from the list kept aside when the block no longer holds it. A set
// that was never unpacked holds no uses and gives none back.
void model_set_drop_resources(CpuContext* ctx) {
    prologue(ctx, model_set_drop_resources_frame);
    set(ctx, s0, record_of(ctx->r[a0] & 0xff));
    charge(ctx, 6);
    if (lbu(ctx, ctx->r[s0] + rec_unpacked) == 0) {
        epilogue(ctx, model_set_drop_resources_frame);
        charge(ctx, 3);
        return;
    }
    const u32 kept = lw(ctx, ctx->r[s0] + rec_kept_resources);
    charge(ctx, 2);
    if (kept != 0) {
        set(ctx, v0, kept);
    } else {
        set(ctx, a0, lw(ctx, ctx->r[s0] + rec_file));
        charge(ctx, 2);
        CALL(model_file_tail, CHOSEN(0x8006e3bc));
        const u32 models = lw(ctx, ctx->r[s0] + rec_models);
        set(ctx, v0, ctx->r[v0] + 4 * lw(ctx, models - 4));
        charge(ctx, 5);
    }
    const u32 n = lw(ctx, ctx->r[v0]);
    for (u32 i = 0; i < n; i++) {
        const u32 r = lw(ctx, ctx->r[v0] + 4 + 4 * i);
        sh(ctx, r + res_uses, lhu(ctx, r + res_uses) - 1);
        charge(ctx, 7);
        loop_edge(ctx);
    }
    epilogue(ctx, model_set_drop_resources_frame);
    charge(ctx, 4);
}
