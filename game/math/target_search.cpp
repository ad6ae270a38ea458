#include "game/math/target_search.h"

#include "game/math/actor_fields.h"
#include "game/math/angle_wrap.h"
#include "game/math/direction.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"

using namespace kit;

FRAME(target_find_by_heading, 56, s0, 24, s1, 28, s2, 32, s3, 36, s4, 40, s5, 44, s6, 48, ra, 52);
FRAME(target_find_for_aim, 96, s0, 56, s1, 60, s2, 64, s3, 68, s4, 72, s5, 76, s6, 80, s7, 84, fp, 88, ra, 92);
FRAME(object_find_in_radius, 56, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, ra, 52);

namespace {

// An aiming target: not pending removal, flagged as a target, byte +224 clear.
bool aimable(CpuContext* ctx, u32 o) {
    const u32 f = lhu(ctx, o + actor::flags);
    return (f & actor::flag_removal_pending) == 0 && (f & actor::flag_aim_target) != 0 &&
           lbu(ctx, o + actor::no_aim) == 0;
}

}  // namespace

// a0 = point, a1 = reference triple (heading at +2), a2 = first actor, a3 =
// distance limit; the caller's sp+16 = heading limit, sp+20 = mask halfword.
// v0 = the first actor closer than 400 units, else the aimable actor within
// the limits whose heading lies strictly nearest the reference and whose
// halfword +76 misses the mask; 0 if none. The heading limit narrows to each
// accepted difference (s4), the best so far is s6.
void target_find_by_heading(CpuContext* ctx) {
    const Frame& f = target_find_by_heading_frame;
    prologue(ctx, f);
    move(ctx, s1, a0);
    move(ctx, s2, a1);
    move(ctx, s0, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, arg_slot(ctx, f, 4)));
    set(ctx, s5, lhu(ctx, arg_slot(ctx, f, 5)));
    set(ctx, s6, 0);
    charge(ctx, 18);
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0];
        charge(ctx, 2);
        if (aimable(ctx, o)) {
            set(ctx, a0, ctx->r[sp] + 16);
            move(ctx, a1, s1);
            set(ctx, a2, o + actor::position);
            charge(ctx, 11);
            CALL(direction_angles, 0x80066e7c);
            const u32 h = ctx->r[v0];
            charge(ctx, 2);
            if (s32(h) < 400) {
                move(ctx, v0, s0);
                epilogue(ctx, f);
                charge(ctx, 11);
                return;
            }
            const u32 d = angle_wrap::error(lh(ctx, ctx->r[sp] + 18), lh(ctx, ctx->r[s2] + 2));
            charge(ctx, 14);
            if (s32(d) < s32(ctx->r[s4]) && s32(h) < s32(ctx->r[s3]) &&
                (lhu(ctx, o + actor::signals) & ctx->r[s5]) == 0) {
                set(ctx, s4, d);
                move(ctx, s6, s0);
                charge(ctx, 9);
            } else {
                charge(ctx, 4);
            }
        } else {
            charge(ctx, 6);
        }
        set(ctx, s0, lw(ctx, o + actor::next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    move(ctx, v0, s6);
    epilogue(ctx, f);
    charge(ctx, 11);
}

// a0 = result triple, a1 = point, a2 = aim triple (pitch +0, heading +2), a3 =
// distance limit; the caller's sp+16 heading tolerance, sp+20 pitch
// tolerance, sp+24 lead factor word, sp+28 mask halfword, sp+32 first actor.
// Each aimable actor whose halfword +76 misses the mask is seen at its
// position led by its movement times the lead factor; it passes when within
// the distance limit and when each angle error d, weighted to
// d + (d h << 4) / limit, is within its tolerance. v0 = the nearest that
// passes (the first of equals), whose angles go to the result; with none, v0
// = 0 and the aim is copied to the result. The point is kept in the caller's
// argument word sp+4; the best is s7, its distance fp.
void target_find_for_aim(CpuContext* ctx) {
    const Frame& f = target_find_for_aim_frame;
    prologue(ctx, f);
    sw(ctx, arg_slot(ctx, f, 1), ctx->r[a1]);
    move(ctx, s1, a0);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, arg_slot(ctx, f, 4)));
    set(ctx, s5, lw(ctx, arg_slot(ctx, f, 5)));
    set(ctx, s6, lhu(ctx, arg_slot(ctx, f, 7)));
    set(ctx, s0, lw(ctx, arg_slot(ctx, f, 8)));
    set(ctx, s7, 0);
    set(ctx, fp, 1000000);
    charge(ctx, 25);
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0];
        charge(ctx, 2);
        if ((lhu(ctx, o + actor::signals) & ctx->r[s6]) != 0 || !aimable(ctx, o)) {
            charge(ctx, 9);
        } else {
            const u32 frame = ctx->r[sp];
            set(ctx, a0, frame + 40);
            set(ctx, a1, o + actor::movement);
            set(ctx, a2, arg_slot(ctx, f, 6));
            charge(ctx, 14);
            CALL(vec3_scale, 0x80066fe8);
            set(ctx, a0, ctx->r[sp] + 24);
            set(ctx, a1, ctx->r[s0] + actor::position);
            set(ctx, a2, ctx->r[sp] + 40);
            charge(ctx, 4);
            CALL(vec3_add, 0x80066ff8);
            set(ctx, a0, ctx->r[sp] + 16);
            set(ctx, a1, lw(ctx, arg_slot(ctx, f, 1)));
            set(ctx, a2, ctx->r[sp] + 24);
            charge(ctx, 4);
            CALL(direction_angles, 0x80067008);
            const u32 h = ctx->r[v0];
            const s32 limit = s32(ctx->r[s3]);
            // The error weighted by distance.
            auto weighted = [&](u32 d) {
                if (limit <= 0) return d;
                div(ctx, sll(d * h, 4), u32(limit));
                return d + ctx->lo;
            };
            bool pass = limit >= s32(h);
            u32 cost = 3;
            if (pass) {
                const u32 e = weighted(angle_wrap::error(lh(ctx, ctx->r[sp] + 18), lh(ctx, ctx->r[s2] + 2)));
                pass = s32(e) <= s32(ctx->r[s4]);
                cost += 20;
            }
            if (pass) {
                const u32 e = weighted(angle_wrap::error(lh(ctx, ctx->r[sp] + 16), lh(ctx, ctx->r[s2])));
                pass = s32(e) <= s32(ctx->r[s5]);
                cost += 20;
            }
            if (pass) {
                pass = s32(h) < s32(ctx->r[fp]);
                cost += 3;
            }
            if (pass) {
                move(ctx, s7, s0);
                set(ctx, fp, h);
                vector_forms::six_bytes_copy(ctx, ctx->r[sp] + 16, ctx->r[s1]);
                cost += 9;
            }
            charge(ctx, cost);
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + actor::next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    if (ctx->r[s7] == 0) {
        vector_forms::six_bytes_copy(ctx, ctx->r[s2], ctx->r[s1]);
        charge(ctx, 8);
    }
    move(ctx, v0, s7);
    epilogue(ctx, f);
    charge(ctx, 15);
}

// a1 = point, a2 = result Vec3, a3 = first actor, the caller's sp+16 = an
// actor to pass over (a0 is not used). v0 = the first actor not pending
// removal whose radius halfword is greater than its distance to the point, its
// position copied to the result; 0 if none. The walk follows one more link
// after the match. s0 walks the chain, s4 holds the actor found.
void object_find_in_radius(CpuContext* ctx) {
    const Frame& f = object_find_in_radius_frame;
    prologue(ctx, f);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s0, a3);
    set(ctx, s3, lw(ctx, arg_slot(ctx, f, 4)));
    set(ctx, s4, 0);
    charge(ctx, 13);
    while (ctx->r[s0] != 0 && ctx->r[s4] == 0) {
        charge(ctx, 4);
        if (ctx->r[s0] != ctx->r[s3] && (lhu(ctx, ctx->r[s0] + actor::flags) & actor::flag_removal_pending) == 0) {
            set(ctx, a0, ctx->r[sp] + 16);
            move(ctx, a1, s1);
            set(ctx, a2, ctx->r[s0] + actor::position);
            charge(ctx, 9);
            CALL(vec3_sub, 0x800671ec);
            set(ctx, a0, ctx->r[sp] + 16);
            charge(ctx, 2);
            CALL(vec3_length, 0x800671f4);
            const u32 o = ctx->r[s0];
            charge(ctx, 4);
            if (s32(ctx->r[v0]) < s32(lhu(ctx, o + actor::radius))) {
                move(ctx, s4, s0);
                for (u32 i = 0; i < 12; i += 4) sw(ctx, ctx->r[s2] + i, lw(ctx, o + actor::position + i));
                charge(ctx, 7);
            }
        } else {
            charge(ctx, 3);
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + actor::next));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    move(ctx, v0, s4);
    epilogue(ctx, f);
    charge(ctx, 10);
}
