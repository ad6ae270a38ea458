#include "game/models/object_motion.h"

#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/svec3_ops.h"
#include "game/math/vec3_ops.h"
#include "game/math/world_segment_cast.h"
#include "game/models/motion_fields.h"
#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

// The cast record at sp + 16, the new velocity at sp + 160, the new position
// at sp + 172.
FRAME_CHOSEN(object_motion_step, 192, s0, 184, ra, 188);

namespace {
constexpr u32 record_at = 16, velocity_at = 160, position_at = 172;
}

// a0 = object. V = damped (velocity + acceleration) with small elements
// stopped; P = position + V. When the motion flags ask for a world test the
// move from the position to P is cast against the world and the actors; a
// hit sets the contact flag and the contact normal but does not shorten the
// move. The velocity change, P and V are stored, then the rotation turns by
// the angular velocity and the angular velocity is stepped.
void object_motion_step(CpuContext* ctx) {
    prologue(ctx, object_motion_step_frame);
    move(ctx, s0, a0);
    set(ctx, a0, ctx->r[sp] + velocity_at);
    set(ctx, a1, ctx->r[s0] + motion::velocity);
    set(ctx, a2, ctx->r[s0] + motion::acceleration);
    charge(ctx, 7);
    CALL(vec3_add, CHOSEN(0x8003aaec));
    set(ctx, a0, ctx->r[sp] + velocity_at);
    set(ctx, a1, ctx->r[s0] + motion::velocity_shifts);
    charge(ctx, 4);
    CALL(vec3_decay, CHOSEN(0x8003aafc));
    set(ctx, a0, ctx->r[sp] + velocity_at);
    charge(ctx, 3);
    CALL(vec3_zero_small, CHOSEN(0x8003ab08));
    set(ctx, a0, ctx->r[sp] + position_at);
    set(ctx, a1, ctx->r[s0] + ao::position);
    set(ctx, a2, ctx->r[sp] + velocity_at);
    charge(ctx, 5);
    CALL(vec3_add, CHOSEN(0x8003ab1c));
    {
        const u32 o = ctx->r[s0];
        set(ctx, v0, lw(ctx, motion::zero_svec));
        set(ctx, v1, lhu(ctx, motion::zero_svec + 4));
        sw(ctx, o + motion::contact_normal, ctx->r[v0]);
        sh(ctx, o + motion::contact_normal + 4, ctx->r[v1]);
        set(ctx, v0, lhu(ctx, o + motion::motion_flags) & motion::flag_world_test);
        charge(ctx, 8);
    }
    if (ctx->r[v0] != 0) {
        const u32 o = ctx->r[s0], r = ctx->r[sp] + record_at, p = ctx->r[sp] + position_at;
        for (u32 i = 0; i < 12; i += 4) {
            sw(ctx, r + cast::start + i, lw(ctx, o + ao::position + i));
            sw(ctx, r + cast::end + i, lw(ctx, p + i));
        }
        set(ctx, a0, r);
        charge(ctx, 14);
        CALL(world_segment_cast, CHOSEN(0x8003ab8c));
        set(ctx, a0, ctx->r[sp] + record_at);
        set(ctx, a1, 1);
        charge(ctx, 4);
        CALL(segment_cast_objects, CHOSEN(0x8003ab9c));
        const u32 rec = ctx->r[sp] + record_at;
        set(ctx, v0, lw(ctx, rec + cast::hit_object));
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            const u32 ob = ctx->r[s0];
            sh(ctx, ob + motion::contact_flags, lhu(ctx, ob + motion::contact_flags) | motion::contact_hit);
            for (u32 i = 0; i < 6; i += 2) sh(ctx, ob + motion::contact_normal + i, lhu(ctx, rec + cast::hit_normal + i));
            charge(ctx, 10);
        }
    }
    {
        const u32 o = ctx->r[s0], v = ctx->r[sp] + velocity_at, p = ctx->r[sp] + position_at;
        for (u32 i = 0; i < 12; i += 4) sw(ctx, o + motion::velocity_change + i, lw(ctx, v + i) - lw(ctx, o + motion::velocity + i));
        for (u32 i = 0; i < 12; i += 4) {
            sw(ctx, o + ao::position + i, lw(ctx, p + i));
            sw(ctx, o + motion::velocity + i, lw(ctx, v + i));
        }
        set(ctx, a0, o + ao::rotation);
        set(ctx, a1, o + motion::spin);
        charge(ctx, 33);
    }
    CALL(svec3_add_to, CHOSEN(0x8003ac4c));
    set(ctx, a0, ctx->r[s0] + ao::rotation);
    charge(ctx, 3);
    CALL(svec3_wrap, CHOSEN(0x8003ac58));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_acceleration);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x8003ac68));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_shifts);
    charge(ctx, 4);
    CALL(svec3_decay, CHOSEN(0x8003ac78));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    charge(ctx, 3);
    CALL(svec3_zero_small, CHOSEN(0x8003ac84));
    epilogue(ctx, object_motion_step_frame);
    charge(ctx, 5);
}
