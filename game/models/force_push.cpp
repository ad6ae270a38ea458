#include "game/models/force_push.h"

#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/models/force_field.h"
#include "game/models/motion_fields.h"
#include "game/object_core/actor_object.h"
#include "runtime/service_hooks.h"

using namespace kit;
namespace ff = force_field;
namespace ao = actor_object;

// The offset from the origin at sp + 16, the work vector at sp + 28, the
// distance word at sp + 40. s0 = field, s1 = object, s2 = strength, s3 = the
// distance along or from the origin.
FRAME_CHOSEN(force_field_push_beam, 64, s0, 44, s1, 48, s2, 52, s3, 56, ra, 60);
FRAME_CHOSEN(force_field_push_front, 64, s0, 44, s1, 48, s2, 52, s3, 56, ra, 60);
FRAME_CHOSEN(force_field_push_sphere, 64, s0, 44, s1, 48, s2, 52, s3, 56, ra, 60);
FRAME_CHOSEN(force_field_apply, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(force_fields_run, 24, s0, 16, ra, 20);

namespace {

constexpr u32 offset_at = 16, work_at = 28, distance_at = 40;

// The common start: the host's hook, then the strength into s2 and the first
// object into s1. False when there is nothing to push.
bool push_start(CpuContext* ctx, const Frame& frame) {
    service_hooks.sim60_hook_pose(ctx);
    prologue(ctx, frame);
    move(ctx, s0, a0);
    set(ctx, s2, lh(ctx, ctx->r[s0] + ff::strength));
    charge(ctx, 6);
    if (ctx->r[s2] == 0) return false;
    set(ctx, s1, lw(ctx, ctx->r[a1]));
    charge(ctx, 2);
    return ctx->r[s1] != 0;
}

// The object's offset from the field's origin into the frame's vector.
void offset_store(CpuContext* ctx) {
    const u32 origin = lw(ctx, ctx->r[s0] + ff::origin), d = ctx->r[sp] + offset_at;
    for (u32 i = 0; i < 12; i += 4) sw(ctx, d + i, lw(ctx, ctx->r[s1] + ao::position + i) - lw(ctx, origin + i));
    charge(ctx, 13);
}

// D >> 12 dotted with the field's direction (32-bit wrapping products).
u32 whole_dot(CpuContext* ctx) {
    const u32 d = ctx->r[sp] + offset_at, f = ctx->r[s0];
    u32 sum = 0;
    for (u32 i = 0; i < 3; i++) {
        mult(ctx, sra(lw(ctx, d + 4 * i), 12), lh(ctx, f + ff::direction + 2 * i));
        sum += ctx->lo;
    }
    charge(ctx, 17);
    return sum;
}

// Adds v_i x a, shifted as `shift` says, to the object's velocity, x then y
// then z; v is three halfwords (the direction) or three words (the work
// vector).
template <class Shift>
void velocity_add(CpuContext* ctx, u32 v, bool halves, u32 a, Shift shift) {
    const u32 o = ctx->r[s1];
    for (u32 i = 0; i < 3; i++) {
        const u32 e = halves ? lh(ctx, v + 2 * i) : lw(ctx, v + 4 * i);
        mult(ctx, e, a);
        sw(ctx, o + motion::velocity + 4 * i, lw(ctx, o + motion::velocity + 4 * i) + shift(ctx->lo));
    }
    charge(ctx, 18);
}

void player_mark(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ff::player_list));
    charge(ctx, 3);
    if (ctx->r[s1] == ctx->r[v0]) {
        sw(ctx, ctx->r[s1] + ff::player_last_field, ctx->r[s0]);
        charge(ctx, 1);
    }
}

// The next object; false at the list's end.
bool next_object(CpuContext* ctx) {
    set(ctx, s1, lw(ctx, ctx->r[s1] + ao::next));
    charge(ctx, 3);
    if (ctx->r[s1] == 0) return false;
    loop_edge(ctx);
    return true;
}

bool excluded(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[s0] + ff::excluded));
    charge(ctx, 3);
    return ctx->r[s1] == ctx->r[v0];
}

// Front and sphere: the distance L into s3 and, when it is not 0, the unit
// vector toward the object into the work vector.
struct RadialSites {
    u32 length, divide;
};
void radial_distance(CpuContext* ctx, RadialSites sites) {
    offset_store(ctx);
    set(ctx, a0, ctx->r[sp] + offset_at);
    charge(ctx, 2);
    kit::call(ctx, vec3_length_addr, vec3_length, sites.length);
    move(ctx, s3, v0);
    charge(ctx, 2);
    if (ctx->r[s3] == 0) return;
    sw(ctx, ctx->r[sp] + distance_at, ctx->r[s3]);
    set(ctx, a0, ctx->r[sp] + work_at);
    set(ctx, a1, ctx->r[sp] + offset_at);
    set(ctx, a2, ctx->r[sp] + distance_at);
    charge(ctx, 4);
    kit::call(ctx, vec3_div_scalar_addr, vec3_div_scalar, sites.divide);
}

// Front and sphere: inside the range R = 1 << k, the push (R - L) x S along
// the unit vector, shifted down by k; the player learns the field.
void radial_push(CpuContext* ctx) {
    const u32 k = lbu(ctx, ctx->r[s0] + ff::range_shift);
    const u32 range = sll(1, k);
    charge(ctx, 4);
    if (s32(range) <= s32(ctx->r[s3])) return;
    mult(ctx, range - ctx->r[s3], ctx->r[s2]);
    const u32 a = ctx->lo;
    charge(ctx, 3);
    velocity_add(ctx, ctx->r[sp] + work_at, false, a, [k](u32 p) { return sra(p, k); });
    player_mark(ctx);
}

}  // namespace

// a0 = field, a1 = a list's head word: the cylinder along the direction, of
// the field's squared radius, from the origin to its range.
void force_field_push_beam(CpuContext* ctx) {
    if (push_start(ctx, force_field_push_beam_frame)) {
        for (;;) {
            if (!excluded(ctx)) {
                offset_store(ctx);
                const u32 s = sra(whole_dot(ctx), 12);
                set(ctx, s3, s);
                const u32 f = ctx->r[s0], d = ctx->r[sp] + offset_at, p = ctx->r[sp] + work_at;
                for (u32 i = 0; i < 3; i++) {
                    mult(ctx, s, lh(ctx, f + ff::direction + 2 * i));
                    sw(ctx, p + 4 * i, sll(sra(lw(ctx, d + 4 * i), 12), 12) - ctx->lo);
                }
                charge(ctx, 16);
                if (s32(ctx->r[s3]) > 0) {
                    set(ctx, a0, p);
                    charge(ctx, 2);
                    CALL(vec3_length_sq, CHOSEN(0x8003a3a0));
                    const u32 k = lbu(ctx, ctx->r[s0] + ff::range_shift);
                    const u32 range = sll(1, k);
                    charge(ctx, 6);
                    if (ctx->r[v0] < lw(ctx, ctx->r[s0] + ff::radius_sq) && s32(ctx->r[s3]) < s32(range)) {
                        player_mark(ctx);
                        const u32 dir = ctx->r[s0] + ff::direction;
                        charge(ctx, 3);
                        if (lbu(ctx, ctx->r[s0] + ff::mode) == 3) {
                            velocity_add(ctx, dir, true, ctx->r[s2], [](u32 v) { return v; });
                        } else {
                            mult(ctx, range - ctx->r[s3], ctx->r[s2]);
                            u32 a = ctx->lo;
                            charge(ctx, 4);
                            if (s32(a) < 0x40000) {
                                velocity_add(ctx, dir, true, a, [k](u32 v) { return sra(v, k); });
                            } else {
                                a = sra(a, 8);
                                charge(ctx, 3);
                                if (k < 8) velocity_add(ctx, dir, true, a, [k](u32 v) { return sll(v, 8 - k); });
                                else velocity_add(ctx, dir, true, a, [k](u32 v) { return sra(v, k - 8); });
                            }
                        }
                    }
                }
            }
            if (!next_object(ctx)) break;
        }
    }
    epilogue(ctx, force_field_push_beam_frame);
    charge(ctx, 7);
}

// a0 = field, a1 = a list's head word: the objects in front of the plane
// through the origin across the direction, within the range, pushed away
// from the origin.
void force_field_push_front(CpuContext* ctx) {
    if (push_start(ctx, force_field_push_front_frame)) {
        for (;;) {
            if (!excluded(ctx)) {
                radial_distance(ctx, {CHOSEN_CALL(vec3_length, 0x8003a640), CHOSEN_CALL(vec3_div_scalar, 0x8003a660)});
                if (s32(whole_dot(ctx)) > 0) radial_push(ctx);
            }
            if (!next_object(ctx)) break;
        }
    }
    epilogue(ctx, force_field_push_front_frame);
    charge(ctx, 7);
}

// a0 = field, a1 = a list's head word: the objects within the range all
// round, pushed away from the origin. An object at the origin itself has no
// direction away from it and is not pushed.
void force_field_push_sphere(CpuContext* ctx) {
    if (push_start(ctx, force_field_push_sphere_frame)) {
        for (;;) {
            if (!excluded(ctx)) {
                radial_distance(ctx, {CHOSEN_CALL(vec3_length, 0x8003a7e0), CHOSEN_CALL(vec3_div_scalar, 0x8003a800)});
                charge(ctx, 1);
                if (ctx->r[s3] != 0) radial_push(ctx);
            }
            if (!next_object(ctx)) break;
        }
    }
    epilogue(ctx, force_field_push_sphere_frame);
    charge(ctx, 7);
}

// a0 = field: its push routine by mode (0 and 3 beam, 1 front, 2 sphere, any
// other nothing) over list 1, then list 2, each when set.
void force_field_apply(CpuContext* ctx) {
    prologue(ctx, force_field_apply_frame);
    move(ctx, s0, a0);
    const u32 m = lbu(ctx, ctx->r[s0] + ff::mode);
    charge(ctx, 7);
    if (m > 3) {
        epilogue(ctx, force_field_apply_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, s1, m == 1 ? force_field_push_front_addr : m == 2 ? force_field_push_sphere_addr : force_field_push_beam_addr);
    set(ctx, a1, lw(ctx, ctx->r[s0] + ff::list1));
    charge(ctx, 6);
    if (ctx->r[a1] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        call_reg(ctx, ctx->r[s1], CHOSEN(0x8003a954));
    }
    set(ctx, a1, lw(ctx, ctx->r[s0] + ff::list2));
    charge(ctx, 3);
    if (ctx->r[a1] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        call_reg(ctx, ctx->r[s1], CHOSEN(0x8003a978));
    }
    epilogue(ctx, force_field_apply_frame);
    charge(ctx, 5);
}

// Every field on the force field list, each applied; the link is read after
// the call.
void force_fields_run(CpuContext* ctx) {
    prologue(ctx, force_fields_run_frame);
    set(ctx, s0, lw(ctx, ff::list_head));
    charge(ctx, 5);
    while (ctx->r[s0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(force_field_apply, CHOSEN(0x8003a9cc));
        set(ctx, s0, lw(ctx, ctx->r[s0] + ff::link));
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, force_fields_run_frame);
    charge(ctx, 4);
}
