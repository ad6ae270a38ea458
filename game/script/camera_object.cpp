#include "game/script/camera_object.h"

#include "game/camera/view_build.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_lists.h"
#include "game/script/level_entries.h"

using namespace kit;
using namespace camera_object;

FRAME_CHOSEN(camera_object_create, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(camera_object_dtor, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(enemies_notify, 24, ra, 16);

// a0 = a cleared 580-byte block, a1 = the object to follow: a camera on the
// camera list, in mode 7, both points at the object's position; v0 = a0.
void camera_object_create(CpuContext* ctx) {
    prologue(ctx, camera_object_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    CALL(world_object_ctor, CHOSEN(0x800772d4));
    const u32 cam = ctx->r[s0];
    const u32 target = ctx->r[s1];
    sw(ctx, cam + 68, class_record);
    sw(ctx, cam + 296, target);
    sw(ctx, cam + 336, target);
    sw(ctx, cam + 372, 256);
    sw(ctx, cam + 384, 0);
    sh(ctx, cam + 412, 0);
    sh(ctx, cam + 414, 0);
    for (u32 q : {428u, 444u, 460u, 476u}) {
        sw(ctx, cam + q, 0);
        sw(ctx, cam + q + 4, 0);
        sw(ctx, cam + q + 8, 0);
        sw(ctx, cam + q + 12, 4096);
    }
    sw(ctx, cam + value1, 0xffffffffu);
    sw(ctx, cam + value2, 0xffffffffu);
    sh(ctx, cam + value4, 784);
    sh(ctx, cam + value3, 256);
    sw(ctx, cam + 568, 0);
    sw(ctx, cam + turn_rate, 15);
    sw(ctx, cam + 576, 0);
    for (u32 k = 0; k < 12; k += 4) sw(ctx, cam + 308 + k, lw(ctx, target + 4 + k));
    sw(ctx, cam + 332, 0);
    const u32 second = lw(ctx, cam + 336);
    for (u32 k = 0; k < 12; k += 4) sw(ctx, cam + 344 + k, lw(ctx, second + 4 + k));
    sw(ctx, cam + 368, 0);
    sh(ctx, cam + 58, 99);
    sh(ctx, cam, 1);
    move(ctx, a0, s0);
    charge(ctx, 58);
    CALL(camera_view_build, CHOSEN(0x800773b4));
    move(ctx, a0, s0);
    set(ctx, a1, list);
    charge(ctx, 3);
    CALL(object_list_link, CHOSEN(0x800773c4));
    sw(ctx, ctx->r[s0] + mode, 7);
    sh(ctx, ctx->r[s0] + 212, 0);
    sh(ctx, ctx->r[s0] + 78, lhu(ctx, ctx->r[s0] + 78) & 0xfffd);
    sw(ctx, count, lw(ctx, count) + 1);
    move(ctx, v0, s0);
    epilogue(ctx, camera_object_create_frame);
    charge(ctx, 18);
}

// a0 = camera object, a1 = flags: off the camera list, the world object's
// part, and the block released when bit 0 is set.
void camera_object_dtor(CpuContext* ctx) {
    prologue(ctx, camera_object_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, class_record);
    set(ctx, a1, list);
    charge(ctx, 8);
    CALL(object_list_unlink, CHOSEN(0x80077444));
    sw(ctx, count, lw(ctx, count) - 1);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 5);
    CALL(world_object_dtor, CHOSEN(0x8007745c));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_release, CHOSEN(0x8007746c));
    }
    epilogue(ctx, camera_object_dtor_frame);
    charge(ctx, 5);
}

// a0 = camera object, a1 = value: both distances.
void camera_obj_value12_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + value1, ctx->r[a1]);
    sw(ctx, ctx->r[a0] + value2, ctx->r[a1]);
    charge(ctx, 3);
}
void camera_obj_value1_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + value1, ctx->r[a1]);
    charge(ctx, 2);
}
void camera_obj_value2_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + value2, ctx->r[a1]);
    charge(ctx, 2);
}
void camera_obj_value3_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + value3, ctx->r[a1]);
    charge(ctx, 2);
}
void camera_obj_value4_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + value4, ctx->r[a1]);
    charge(ctx, 2);
}

// a1 = first object of a chain: event bit 0x2 (+76) set on each.
void object_chain_flag2_set(CpuContext* ctx) {
    charge(ctx, 2);
    while (ctx->r[a1] != 0) {
        sh(ctx, ctx->r[a1] + 76, lhu(ctx, ctx->r[a1] + 76) | 2);
        set(ctx, a1, lw(ctx, ctx->r[a1] + 28));
        charge(ctx, 6);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = camera object, a1 = the event's position (unused), a2 = strength: the
// shake preset of strength 0, 1 or 2 loaded into the camera (none without a
// camera), then event bit 0x2 on the enemy list and the actor list.
void enemies_notify(CpuContext* ctx) {
    prologue(ctx, enemies_notify_frame);
    u32 preset = 0;
    if (ctx->r[a2] == 0) preset = 0x800ffcf8;
    else if (ctx->r[a2] == 1) preset = 0x800ffcf0;
    else if (ctx->r[a2] == 2) preset = 0x800ffce8;
    charge(ctx, 8);
    const u32 cam = ctx->r[a0];
    if (preset != 0 && cam != 0) {
        set(ctx, v0, lw(ctx, preset));
        sw(ctx, cam + shake, ctx->r[v0]);
        sh(ctx, cam + shake + 4, lhu(ctx, preset + 4));
        for (u32 k = 0; k < 3; k++) sb(ctx, cam + shake + 6 + k, lbu(ctx, 0x800ffce0 + k));
        set(ctx, v1, lw(ctx, 0x800ffcd8));
        swr(ctx, ctx->r[v1], cam + shake + 10);
        swl(ctx, ctx->r[v1], cam + shake + 13);
        sh(ctx, cam + shake + 14, lhu(ctx, 0x800ffcdc));
        charge(ctx, 16);
    }
    set(ctx, a1, lw(ctx, 0x800ff4e8));
    charge(ctx, 2);
    CALL(object_chain_flag2_set, CHOSEN(0x800775fc));
    set(ctx, a1, lw(ctx, 0x800ff5dc));
    charge(ctx, 2);
    CALL(object_chain_flag2_set, CHOSEN(0x80077610));
    epilogue(ctx, enemies_notify_frame);
    charge(ctx, 3);
}

// a0 = camera object, a1 = choice: 0 mode 20 without turning, 1 mode 18 and
// 2 mode 20 turning by 16; other choices change nothing.
void camera_obj_mode_select(CpuContext* ctx) {
    const u32 choice = ctx->r[a1] & 0xffff;
    charge(ctx, 4);
    if (choice > 2) {
        charge(ctx, 2);
        return;
    }
    sw(ctx, ctx->r[a0] + mode, choice == 1 ? 18 : 20);
    sw(ctx, ctx->r[a0] + turn_rate, choice == 0 ? 0 : 16);
    charge(ctx, 6);
}
