#include "game/object_core/object_update.h"

#include "game/math/joint_pose.h"
#include "game/math/skeleton.h"
#include "game/math/svec3_ops.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_anim.h"
#include "game/world/object_matrix.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(object_model_prepare, 32, s0, 16, s1, 20, ra, 24);
// The think period as a word at sp+16, the divisor handed to svec3_div_by.
FRAME_CHOSEN(object_update, 40, s0, 24, s1, 28, ra, 32);

namespace {

// Class entry 3 of the object in s0; when s1 holds flag 0x2 (animated) the
// frame before it runs goes to +310 and the frame, animation and direction
// after it to +308, +312 and +313.
void think(CpuContext* ctx, u32 ret) {
    const u32 o = ctx->r[s0];
    if (ctx->r[s1] != 0) {
        sh(ctx, o + ao::think_frame_before, lb(ctx, o + ao::anim_frame));
        charge(ctx, 3);
    }
    class_call(ctx, o, ao::entry_think, ret);
    charge(ctx, 1);
    if (ctx->r[s1] != 0) {
        sh(ctx, o + ao::think_frame_after, lb(ctx, o + ao::anim_frame));
        sb(ctx, o + ao::think_anim, lbu(ctx, o + ao::anim_number));
        sb(ctx, o + ao::think_direction, lbu(ctx, o + ao::anim_direction));
        charge(ctx, 6);
    }
}

}  // namespace

// a0 = object, a1 = part-link table: the model instance is made on first use
// (+360 empty) and the table kept at +368; the pose is brought up to date,
// and a posed object (flag 0x4) gets its model matrix and part matrices.
void object_model_prepare(CpuContext* ctx) {
    prologue(ctx, object_model_prepare_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, lw(ctx, ctx->r[s0] + ao::joint_states));
    charge(ctx, 8);
    if (ctx->r[v0] == 0) {
        charge(ctx, 1);
        CALL(object_skeleton_init, CHOSEN(0x80063344));
        sw(ctx, ctx->r[s0] + ao::part_links, ctx->r[s1]);
        charge(ctx, 1);
    }
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(object_pose_interpolate, CHOSEN(0x80063350));
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::object_flags) & ao::flag_posed);
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_matrix_update, CHOSEN(0x80063364));
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_pose_apply_joints, CHOSEN(0x8006336c));
    }
    epilogue(ctx, object_model_prepare_frame);
    charge(ctx, 5);
}

// a0 = object O: the animation step (flag 0x2), class entry 4, then class
// entry 3 on every update (think period 0 or 1) or on every N-th (N >= 2).
// Between think steps the object moves from where the last one left it
// toward where it put it by a step per update; each think step snaps it
// there, runs entry 3 from there, and takes the new steps from its result
// (signed divisions, rotation differences taken the short way round).
void object_update(CpuContext* ctx) {
    prologue(ctx, object_update_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lhu(ctx, ctx->r[s0] + ao::object_flags) & ao::flag_animated);
    charge(ctx, 9);
    if (ctx->r[s1] != 0) {
        charge(ctx, 1);
        CALL(object_anim_step, CHOSEN(0x800633bc));
    }
    charge(ctx, 1);
    class_call(ctx, ctx->r[s0], ao::entry_update, CHOSEN(0x800633d0));
    u32 o = ctx->r[s0];
    set(ctx, v1, lbu(ctx, o + ao::think_period));
    charge(ctx, 4);
    if (ctx->r[v1] < 2) {
        think(ctx, CHOSEN_REG(0x80063418));
        epilogue(ctx, object_update_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, v0, (lbu(ctx, o + ao::think_count) + 1) & 0xff);
    sb(ctx, o + ao::think_count, ctx->r[v0]);
    charge(ctx, 5);
    if (ctx->r[v0] < ctx->r[v1]) {
        for (u32 i = 0; i < 3; i++) {
            sw(ctx, o + ao::position + 4 * i, lw(ctx, o + ao::position + 4 * i) + lw(ctx, o + ao::step_position + 4 * i));
            sh(ctx, o + ao::rotation + 2 * i, lhu(ctx, o + ao::rotation + 2 * i) + lhu(ctx, o + ao::step_rotation + 2 * i));
        }
        set(ctx, a0, o + ao::rotation);
        charge(ctx, 26);
        CALL(svec3_wrap, CHOSEN(0x800634b8));
        epilogue(ctx, object_update_frame);
        charge(ctx, 5);
        return;
    }

    // A think step: arrive, run entry 3 from there, then go back and take the
    // steps toward its result.
    sb(ctx, o + ao::think_count, 0);
    for (u32 i = 0; i < 3; i++) {
        sw(ctx, o + ao::position + 4 * i, lw(ctx, o + ao::to_position + 4 * i));
        sw(ctx, o + ao::from_position + 4 * i, lw(ctx, o + ao::position + 4 * i));
    }
    for (u32 i = 0; i < 3; i++) {
        sh(ctx, o + ao::rotation + 2 * i, lhu(ctx, o + ao::to_rotation + 2 * i));
        sh(ctx, o + ao::from_rotation + 2 * i, lhu(ctx, o + ao::rotation + 2 * i));
    }
    set(ctx, s1, lhu(ctx, o + ao::object_flags) & ao::flag_animated);
    charge(ctx, 30);
    think(ctx, CHOSEN_REG(0x80063598));
    o = ctx->r[s0];
    set(ctx, v1, lbu(ctx, o + ao::think_period));
    for (u32 i = 0; i < 3; i++) {
        sw(ctx, o + ao::to_position + 4 * i, lw(ctx, o + ao::position + 4 * i));
        sw(ctx, o + ao::position + 4 * i, lw(ctx, o + ao::from_position + 4 * i));
    }
    for (u32 i = 0; i < 3; i++) {
        div(ctx, lw(ctx, o + ao::to_position + 4 * i) - lw(ctx, o + ao::from_position + 4 * i), ctx->r[v1]);
        sw(ctx, o + ao::step_position + 4 * i, ctx->lo);
    }
    for (u32 i = 0; i < 3; i++) {
        sh(ctx, o + ao::to_rotation + 2 * i, lhu(ctx, o + ao::rotation + 2 * i));
        sh(ctx, o + ao::rotation + 2 * i, lhu(ctx, o + ao::from_rotation + 2 * i));
    }
    for (u32 i = 0; i < 3; i++) {
        u32 d = sext16(lhu(ctx, o + ao::to_rotation + 2 * i) - lhu(ctx, o + ao::from_rotation + 2 * i));
        if (s32(d) < -2048) d += 4096;
        if (s32(d) > 2048) d -= 4096;
        sh(ctx, o + ao::step_rotation + 2 * i, d);
    }
    sw(ctx, ctx->r[sp] + 16, ctx->r[v1]);
    set(ctx, a0, o + ao::step_rotation);
    set(ctx, a1, ctx->r[sp] + 16);
    charge(ctx, 84);
    CALL(svec3_div_by, CHOSEN(0x80063714));
    epilogue(ctx, object_update_frame);
    charge(ctx, 5);
}
