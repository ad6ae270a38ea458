#include "game/object_core/object_lists.h"

#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(object_list_unlink, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(object_sleep, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(object_wake, 24, s0, 16, ra, 20);

// a0 = object, a1 = address of a head word: the object becomes the list's
// first (its previous link 0, the old first's previous link the object).
void object_list_link(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lw(ctx, ctx->r[a1]));
    sw(ctx, o + ao::previous, 0);
    sw(ctx, o + ao::next, ctx->r[v0]);
    sw(ctx, ctx->r[a1], o);
    set(ctx, v0, lw(ctx, o + ao::next));
    charge(ctx, 7);
    if (ctx->r[v0] != 0) sw(ctx, ctx->r[v0] + ao::previous, o);
    charge(ctx, 4);
}

// a0 = object, a1 = address of a head word. A sleeping object unlinked from
// any list but the dormant one is woken first. Its neighbours are joined and
// the head moves on when it held the object; the object's own links stay.
void object_list_unlink(CpuContext* ctx) {
    prologue(ctx, object_list_unlink_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::list_flags) & ao::list_asleep);
    charge(ctx, 8);
    if (ctx->r[v0] != 0 && ctx->r[s1] != ao::list_dormant) {
        charge(ctx, 3);
        CALL(object_wake, CHOSEN(0x80062aa0));
    }
    const u32 o = ctx->r[s0];
    set(ctx, v0, lw(ctx, o + ao::next));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + ao::previous, lw(ctx, o + ao::previous));
        charge(ctx, 2);
    }
    set(ctx, v0, lw(ctx, o + ao::previous));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + ao::next, lw(ctx, o + ao::next));
        charge(ctx, 2);
    }
    set(ctx, v0, lw(ctx, ctx->r[s1]));
    charge(ctx, 3);
    if (ctx->r[v0] == o) {
        sw(ctx, ctx->r[s1], lw(ctx, o + ao::next));
        charge(ctx, 2);
    }
    epilogue(ctx, object_list_unlink_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = address of three words x, y, z in whole units: the
// position and the spawn position = each shifted left by 12. v0 = a1 + 12.
void object_read_position(CpuContext* ctx) {
    const u32 o = ctx->r[a0], src = ctx->r[a1];
    for (u32 i = 0; i < 3; i++) {
        const u32 v = lw(ctx, src + 4 * i) << 12;
        sw(ctx, o + ao::spawn_position + 4 * i, v);
        sw(ctx, o + ao::position + 4 * i, v);
    }
    set(ctx, v0, src + 12);
    charge(ctx, 17);
}

// a0 = object, a1 = address of three halfwords: the rotation. v0 = a1 + 6.
void object_read_rotation(CpuContext* ctx) {
    const u32 o = ctx->r[a0], src = ctx->r[a1];
    for (u32 i = 0; i < 3; i++) sh(ctx, o + ao::rotation + 2 * i, lhu(ctx, src + 2 * i));
    set(ctx, v0, src + 6);
    charge(ctx, 11);
}

// a0 = object, a1 = address of its home list's head word: class entry 7
// first, then the home list is noted and the object moves from it to the
// front of the dormant list, asleep (list flag 0x1).
void object_sleep(CpuContext* ctx) {
    prologue(ctx, object_sleep_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    class_call(ctx, ctx->r[s0], ao::entry_sleep, CHOSEN(0x80062ba8));
    sw(ctx, ctx->r[s0] + ao::home_list, ctx->r[s1]);
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    charge(ctx, 4);
    CALL(object_list_unlink, CHOSEN(0x80062bb8));
    move(ctx, a0, s0);
    set(ctx, a1, ao::list_dormant);
    charge(ctx, 4);
    CALL(object_list_link, CHOSEN(0x80062bc8));
    sh(ctx, ctx->r[s0] + ao::list_flags, lhu(ctx, ctx->r[s0] + ao::list_flags) | ao::list_asleep);
    epilogue(ctx, object_sleep_frame);
    charge(ctx, 8);
}

// a0 = object: a sleeping one leaves the dormant list for the front of its
// home list and is awake; an awake one is left alone.
void object_wake(CpuContext* ctx) {
    prologue(ctx, object_wake_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::list_flags) & ao::list_asleep);
    charge(ctx, 6);
    if (ctx->r[v0] != 0) {
        set(ctx, a1, ao::list_dormant);
        charge(ctx, 2);
        CALL(object_list_unlink, CHOSEN(0x80062c14));
        move(ctx, a0, s0);
        set(ctx, a1, lw(ctx, ctx->r[s0] + ao::home_list));
        charge(ctx, 3);
        CALL(object_list_link, CHOSEN(0x80062c20));
        sh(ctx, ctx->r[s0] + ao::list_flags, lhu(ctx, ctx->r[s0] + ao::list_flags) & 0xfffe);
        charge(ctx, 4);
    }
    epilogue(ctx, object_wake_frame);
    charge(ctx, 4);
}
