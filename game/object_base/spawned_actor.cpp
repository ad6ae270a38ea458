#include "game/object_base/spawned_actor.h"

#include "game/object_base/spawned_fields.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(spawned_actor_ctor, 24, s0, 16, ra, 20);
FRAME_CHOSEN(spawned_actor_dtor, 32, s0, 16, s1, 20, ra, 24);

// a0 = cleared block: the character layers, then the spawned actor's record
// and defaults (no level entry, no variable table, the stream not waiting);
// one more spawned actor alive. v0 = the object.
void spawned_actor_ctor(CpuContext* ctx) {
    prologue(ctx, spawned_actor_ctor_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(character_ctor, CHOSEN(0x8004b814));
    const u32 o = ctx->r[s0];
    set(ctx, v0, spawned::spawned_class);
    sw(ctx, o + ao::class_record, ctx->r[v0]);
    set(ctx, v0, 0xffff);
    sh(ctx, o + ao::entry_index, ctx->r[v0]);
    set(ctx, v0, 0x80);
    sh(ctx, o + ao::radius, ctx->r[v0]);
    set(ctx, v0, 0x20);
    sh(ctx, o + spawned::move_param, ctx->r[v0]);
    sh(ctx, o + spawned::wait, 0);
    set(ctx, v0, 0x40);
    sw(ctx, o + ao::push_strength, ctx->r[v0]);
    sw(ctx, o + spawned::vars, 0);
    set(ctx, v0, lw(ctx, spawned::spawned_count) + 1);
    sw(ctx, spawned::spawned_count, ctx->r[v0]);
    move(ctx, v0, s0);
    epilogue(ctx, spawned_actor_ctor_frame);
    charge(ctx, 24);
}

// a0 = object, a1 = flags: the record again, one spawned actor fewer, the
// character layers' clean-up (a1 = 0), and the block released when bit 0 of
// the flags is set.
void spawned_actor_dtor(CpuContext* ctx) {
    prologue(ctx, spawned_actor_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, spawned::spawned_class);
    sw(ctx, ctx->r[s0] + ao::class_record, ctx->r[v0]);
    set(ctx, v0, lw(ctx, spawned::spawned_count) - 1);
    sw(ctx, spawned::spawned_count, ctx->r[v0]);
    set(ctx, a1, 0);
    charge(ctx, 13);
    CALL(character_dtor, CHOSEN(0x8004b8a0));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_release, CHOSEN(0x8004b8b4));
    }
    epilogue(ctx, spawned_actor_dtor_frame);
    charge(ctx, 5);
}

// a0 = object (unused), a1 = signed value: v0 = the value for the difficulty
// in force: unchanged at 1, less a quarter (arithmetic shift) at 0, doubled
// (wrapping) at any other setting. No frame.
void difficulty_scale(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, spawned::difficulty));
    set(ctx, v0, 1);
    charge(ctx, 4);
    if (ctx->r[v1] == ctx->r[v0]) {
        move(ctx, v0, a1);
        charge(ctx, 2);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[v1] == 0) {
        set(ctx, v0, ctx->r[a1] - sra(ctx->r[a1], 2));
        charge(ctx, 4);
        return;
    }
    set(ctx, v0, ctx->r[a1] + ctx->r[a1]);
    charge(ctx, 2);
}
