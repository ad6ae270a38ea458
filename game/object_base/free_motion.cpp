#include "game/object_base/free_motion.h"

#include "game/math/svec3_ops.h"
#include "game/math/vec3_ops.h"
#include "game/models/motion_fields.h"
#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(object_free_motion_step, 24, s0, 16, ra, 20);

// a0 = object: the contact normal and flags cleared; velocity += acceleration,
// damped per axis, small velocities stopped, position += velocity; rotation +=
// the angular velocity of the last update (kept in 0..4095), then the angular
// velocity takes its acceleration, its damping and its dead zone.
void object_free_motion_step(CpuContext* ctx) {
    prologue(ctx, object_free_motion_step_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lw(ctx, motion::zero_svec));
    set(ctx, v1, lhu(ctx, motion::zero_svec + 4));
    sw(ctx, ctx->r[s0] + motion::contact_normal, ctx->r[v0]);
    sh(ctx, ctx->r[s0] + motion::contact_normal + 4, ctx->r[v1]);
    sh(ctx, ctx->r[s0] + motion::contact_flags, 0);
    set(ctx, a0, ctx->r[s0] + motion::velocity);
    set(ctx, a1, ctx->r[s0] + motion::acceleration);
    charge(ctx, 12);
    CALL(vec3_add_to, CHOSEN(0x8004b9d4));
    set(ctx, a0, ctx->r[s0] + motion::velocity);
    set(ctx, a1, ctx->r[s0] + motion::velocity_shifts);
    charge(ctx, 4);
    CALL(vec3_decay, CHOSEN(0x8004b9e4));
    set(ctx, a0, ctx->r[s0] + motion::velocity);
    charge(ctx, 3);
    CALL(vec3_zero_small, CHOSEN(0x8004b9f0));
    set(ctx, a0, ctx->r[s0] + ao::position);
    set(ctx, a1, ctx->r[s0] + motion::velocity);
    charge(ctx, 4);
    CALL(vec3_add_to, CHOSEN(0x8004ba00));
    set(ctx, a0, ctx->r[s0] + ao::rotation);
    set(ctx, a1, ctx->r[s0] + motion::spin);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x8004ba10));
    set(ctx, a0, ctx->r[s0] + ao::rotation);
    charge(ctx, 3);
    CALL(svec3_wrap, CHOSEN(0x8004ba1c));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_acceleration);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x8004ba2c));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_shifts);
    charge(ctx, 4);
    CALL(svec3_decay, CHOSEN(0x8004ba3c));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    charge(ctx, 3);
    CALL(svec3_zero_small, CHOSEN(0x8004ba48));
    epilogue(ctx, object_free_motion_step_frame);
    charge(ctx, 5);
}
