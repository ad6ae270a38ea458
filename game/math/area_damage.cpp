#include "game/math/area_damage.h"

#include "game/math/actor_fields.h"
#include "game/math/math_words.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"

using namespace kit;

FRAME_CHOSEN(area_damage_chain, 64, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, s5, 52, ra, 56);
FRAME(area_damage_post, 24, ra, 16);

namespace {

constexpr u32 hit_entry = 6;

void slot_write(CpuContext* ctx, u32 i, u32 position, u32 priority) {
    for (u32 k = 0; k < 12; k += 4) sw(ctx, mathw::area_position + 12 * i + k, lw(ctx, position + k));
    sw(ctx, mathw::area_word + 4 * i, ctx->r[a1]);
    sw(ctx, mathw::area_radius + 4 * i, ctx->r[a2]);
    sw(ctx, mathw::area_damage + 4 * i, ctx->r[a3]);
    sw(ctx, mathw::area_priority + 4 * i, priority);
}

}  // namespace

// a0 = damage, a1 = a fourth word for the hit entries, a2 = centre, a3 =
// radius, the caller's sp+16 = first actor, sp+20 = an actor to leave out.
// Every other actor not pending removal at whole-unit distance d is hit with
// damage - (d x damage) / radius (the product wrapping, the console's
// division) when that is above 0, through its class entry 6 with a2 = the
// area damage source. The next link is read before the hit entry runs, which
// may free the actor. s0 walks the chain; s1-s5 hold the arguments.
void area_damage_chain(CpuContext* ctx) {
    const Frame& f = area_damage_chain_frame;
    prologue(ctx, f);
    move(ctx, s1, a0);
    move(ctx, s2, a1);
    move(ctx, s3, a2);
    move(ctx, s4, a3);
    set(ctx, s0, lw(ctx, arg_slot(ctx, f, 4)));
    set(ctx, s5, lw(ctx, arg_slot(ctx, f, 5)));
    charge(ctx, 12);
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0];
        charge(ctx, 2);
        if (o == ctx->r[s5] || (lhu(ctx, o + actor::flags) & actor::flag_removal_pending) != 0) {
            set(ctx, s0, lw(ctx, o + actor::next));
            charge(ctx, 9);
            loop_edge(ctx);
            continue;
        }
        set(ctx, a0, ctx->r[sp] + 16);
        move(ctx, a1, s3);
        set(ctx, a2, o + actor::position);
        charge(ctx, 9);
        CALL(vec3_sub, CHOSEN(0x800672a0));
        set(ctx, a0, ctx->r[sp] + 16);
        charge(ctx, 2);
        CALL(vec3_length, CHOSEN(0x800672a8));
        mult(ctx, ctx->r[v0], ctx->r[s1]);
        div(ctx, ctx->lo, ctx->r[s4]);
        const u32 hit = ctx->r[s1] - ctx->lo;
        const u32 actor_now = ctx->r[s0];
        set(ctx, s0, lw(ctx, actor_now + actor::next));
        charge(ctx, 9);
        if (s32(hit) > 0) {
            set(ctx, a1, hit);
            set(ctx, a2, mathw::area_damage_source);
            move(ctx, a3, s2);
            charge(ctx, 3);
            class_call(ctx, actor_now, hit_entry, CHOSEN(0x800672f0));
        }
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 9);
}

// a0 = first actor: bit 0x4 of the halfword +76 set on every actor of the
// chain not pending removal. 4 instructions, plus 9 per actor and 4 per actor
// signalled.
void objects_signal_area_damage(CpuContext* ctx) {
    while (ctx->r[a0] != 0) {
        const u32 o = ctx->r[a0];
        u32 cost = 9;
        if ((lhu(ctx, o + actor::flags) & actor::flag_removal_pending) == 0) {
            sh(ctx, o + actor::signals, lhu(ctx, o + actor::signals) | actor::signal_area_damage);
            cost += 4;
        }
        set(ctx, a0, lw(ctx, o + actor::next));
        charge(ctx, cost);
        if (ctx->r[a0] != 0) loop_edge(ctx);
    }
    charge(ctx, 4);
}

// No slot in use. 3 instructions.
void area_damage_clear(CpuContext* ctx) {
    sw(ctx, mathw::area_count, 0);
    charge(ctx, 3);
}

// a0 = position, a1 = word, a2 = radius, a3 = damage, the caller's sp+16 =
// priority. The record goes into the next free slot, or with three in use into
// the first slot (in order) of lower priority; it is dropped when none is
// lower. A stored record signals the enemy list and list 0x800ff5dc.
void area_damage_post(CpuContext* ctx) {
    const Frame& f = area_damage_post_frame;
    prologue(ctx, f);
    const u32 n = lw(ctx, mathw::area_count), priority = lw(ctx, arg_slot(ctx, f, 4));
    bool stored = false;
    charge(ctx, 7);
    if (s32(n) < s32(mathw::area_slots)) {
        slot_write(ctx, n, ctx->r[a0], priority);
        sw(ctx, mathw::area_count, n + 1);
        stored = true;
        charge(ctx, 16);
    } else {
        for (u32 i = 0; i < mathw::area_slots; i++) {
            charge(ctx, 6);
            if (s32(lw(ctx, mathw::area_priority + 4 * i)) < s32(priority)) {
                slot_write(ctx, i, ctx->r[a0], priority);
                stored = true;
                charge(ctx, 14);
                break;
            }
            if (i + 1 < mathw::area_slots) loop_edge(ctx);
        }
    }
    if (stored) {
        set(ctx, a0, lw(ctx, mathw::enemy_list));
        charge(ctx, 4);
        CALL(objects_signal_area_damage, CHOSEN(0x80067440));
        set(ctx, a0, lw(ctx, mathw::list_5dc));
        charge(ctx, 3);
        CALL(objects_signal_area_damage, CHOSEN(0x80067450));
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}
