#include "game/models/model_lookups.h"

#include "game/models/model_set_words.h"

using namespace kit;
using namespace models;

namespace {

// The word at the object's model index of the array at `field` of its set.
void object_word(CpuContext* ctx, u32 field) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lw(ctx, record_of(lbu(ctx, o + obj_set)) + field));
    set(ctx, v1, lhu(ctx, o + obj_model));
    set(ctx, v0, lw(ctx, ctx->r[v0] + 4 * ctx->r[v1]));
    charge(ctx, 12);
}

}  // namespace

// a0 = object: v0 = its ModelItem.
void object_model_item(CpuContext* ctx) { object_word(ctx, rec_models); }

// a0 = object: v0 = its model id.
void object_model_id(CpuContext* ctx) { object_word(ctx, rec_model_ids); }

// a0 = model id, a1 = set index: v0 = the lowest index of a model with that
// id in the set, 0 when none has it.
void model_lookup(CpuContext* ctx) {
    const u32 rec = record_of(ctx->r[a1] & 0xff);
    set(ctx, a2, lw(ctx, lw(ctx, rec + rec_models) - 4));
    set(ctx, a3, lw(ctx, rec + rec_model_ids));
    set(ctx, v0, 0);
    charge(ctx, 9);
    while (ctx->r[v0] < ctx->r[a2]) {
        charge(ctx, 6);
        if (lw(ctx, ctx->r[a3] + 4 * ctx->r[v0]) == ctx->r[a0]) {
            charge(ctx, 2);
            return;
        }
        set(ctx, v0, ctx->r[v0] + 1);
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}

// a0 = model id: v0 = the first world object in list order whose model has
// that id, 0 when none; the set's id array is fetched again only when the
// set changes from one object to the next.
void model_object_find(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, world_list));
    set(ctx, a1, 0xffffffffu);
    charge(ctx, 4);
    while (ctx->r[v0] != 0) {
        const u32 s = lbu(ctx, ctx->r[v0] + obj_set);
        charge(ctx, 3);
        if (s != ctx->r[a1]) {
            set(ctx, a1, s);
            set(ctx, a2, lw(ctx, record_of(s) + rec_model_ids));
            charge(ctx, 5);
        }
        charge(ctx, 7);
        if (lw(ctx, ctx->r[a2] + 4 * lhu(ctx, ctx->r[v0] + obj_model)) == ctx->r[a0]) {
            charge(ctx, 2);
            return;
        }
        set(ctx, v0, lw(ctx, ctx->r[v0] + obj_next));
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
