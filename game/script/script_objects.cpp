#include "game/script/script_objects.h"

#include "game/math/svec3_ops.h"
#include "game/models/model_lookups.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_lists.h"

using namespace kit;
using namespace script_object;

FRAME_CHOSEN(script_obj_create, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(script_obj_dtor, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(script_obj_update, 24, ra, 16);

namespace {

// Bit 0 of the flags of the first script object with id a0: cleared (show)
// or set (hide).
void mark(CpuContext* ctx, bool hide) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, v1, lw(ctx, list));
    charge(ctx, 4);
    while (ctx->r[v1] != 0) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[v1] + id) == ctx->r[a0]) {
            const u32 f = lhu(ctx, ctx->r[v1]);
            sh(ctx, ctx->r[v1], hide ? (f | 1) : (f & 0xfffe));
            charge(ctx, 3);
            break;
        }
        set(ctx, v1, lw(ctx, ctx->r[v1] + 28));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

}  // namespace

void script_obj_show(CpuContext* ctx) { mark(ctx, false); }
void script_obj_hide(CpuContext* ctx) { mark(ctx, true); }

// a0 = a cleared 300-byte block, a1 = model id: a script object of the model
// set named last, first on the list, with the next id; v0 = a0.
void script_obj_create(CpuContext* ctx) {
    prologue(ctx, script_obj_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    CALL(world_object_ctor, CHOSEN(0x80076c2c));
    sw(ctx, ctx->r[s0] + 68, class_record);
    move(ctx, a0, s0);
    set(ctx, a1, lw(ctx, model_set_name));
    charge(ctx, 5);
    CALL(object_set_model, CHOSEN(0x80076c44));
    move(ctx, a0, s1);
    set(ctx, a1, lbu(ctx, ctx->r[s0] + 27));
    charge(ctx, 2);
    CALL(model_lookup, CHOSEN(0x80076c50));
    sh(ctx, ctx->r[s0] + 22, ctx->r[v0]);
    sh(ctx, ctx->r[s0], lhu(ctx, ctx->r[s0]) & 0xfffd);
    sh(ctx, ctx->r[s0] + 78, lhu(ctx, ctx->r[s0] + 78) & 0xfff9);
    move(ctx, a0, s0);
    set(ctx, a1, list);
    charge(ctx, 10);
    CALL(object_list_link, CHOSEN(0x80076c7c));
    const u32 n = lhu(ctx, count);
    sh(ctx, ctx->r[s0] + id, n);
    sh(ctx, count, n + 1);
    move(ctx, v0, s0);
    epilogue(ctx, script_obj_create_frame);
    charge(ctx, 11);
}

// a0 = script object, a1 = flags: off the list, one fewer counted, the world
// object's part, and the block released when bit 0 is set.
void script_obj_dtor(CpuContext* ctx) {
    prologue(ctx, script_obj_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, class_record);
    set(ctx, a1, list);
    charge(ctx, 8);
    CALL(object_list_unlink, CHOSEN(0x80076cd0));
    sh(ctx, count, lhu(ctx, count) - 1);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 5);
    CALL(world_object_dtor, CHOSEN(0x80076ce8));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_release, CHOSEN(0x80076cf8));
    }
    epilogue(ctx, script_obj_dtor_frame);
    charge(ctx, 5);
}

// a0 = script object: its rotation turned by its rotation step.
void script_obj_update(CpuContext* ctx) {
    prologue(ctx, script_obj_update_frame);
    set(ctx, a1, ctx->r[a0] + rotation_step);
    set(ctx, a0, ctx->r[a0] + 16);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x80076d34));
    epilogue(ctx, script_obj_update_frame);
    charge(ctx, 3);
}
