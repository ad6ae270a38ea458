#include "game/object_base/glow_ball.h"

#include "game/lights/multipart.h"
#include "game/math/angles.h"
#include "game/math/direction.h"
#include "game/math/svec3_ops.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"
#include "game/object_core/lobj_core.h"

using namespace kit;
namespace gb = glow_ball;

FRAME_CHOSEN(actor_multipart_effect_create, 40, s0, 24, s1, 28, ra, 32);
FRAME_CHOSEN(actor_multipart_effect_destroy, 32, s0, 16, s1, 20, ra, 24);
// The direction toward the target at sp + 32; angle_step3's stack words at
// sp + 16.
FRAME_CHOSEN(actor_multipart_effect_update, 48, s0, 40, ra, 44);

// a0 = block, a1 = start, a2 = target, a3 = heading (halfword-aligned);
// stack words: lifetime, speed, glow radius, centre red, green, blue, ring
// red, green, blue. A ball whose glow part could not be allocated has none and
// skips the part's set-up. v0 = the ball.
void actor_multipart_effect_create(CpuContext* ctx) {
    const Frame& f = actor_multipart_effect_create_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    for (u32 i = 0; i < 3; i++) sw(ctx, arg_slot(ctx, f, i + 1), ctx->r[a1 + i]);
    charge(ctx, 8);
    CALL(lobj_list434_create, CHOSEN(0x8004b0b4));
    {
        const u32 b = ctx->r[s0];
        set(ctx, v0, gb::ball_class);
        sw(ctx, b + 68, ctx->r[v0]);
        const u32 from = lw(ctx, arg_slot(ctx, f, 1)), to = lw(ctx, arg_slot(ctx, f, 2));
        for (u32 i = 0; i < 12; i += 4) {
            sw(ctx, b + gb::position + i, lw(ctx, from + i));
            sw(ctx, b + gb::target + i, lw(ctx, to + i));
        }
        vector_forms::six_bytes_copy(ctx, lw(ctx, arg_slot(ctx, f, 3)), b + gb::heading);
        sw(ctx, b + gb::speed, lw(ctx, arg_slot(ctx, f, 5)));
        set(ctx, a0, gb::part_size);
        charge(ctx, 28);
    }
    CALL(lobj_alloc, CHOSEN(0x8004b124));
    move(ctx, s1, v0);
    charge(ctx, 2);
    if (ctx->r[s1] != 0) {
        move(ctx, a0, s1);
        set(ctx, a1, 4);
        set(ctx, a2, 1);
        charge(ctx, 3);
        CALL(multipart_base_init, CHOSEN(0x8004b13c));
    }
    sw(ctx, ctx->r[s0] + gb::part, ctx->r[s1]);
    charge(ctx, 2);
    if (ctx->r[s1] != 0) {
        auto colour = [&](u32 first) {
            move(ctx, a0, s1);
            set(ctx, a1, lw(ctx, arg_slot(ctx, f, first)) & 0xff);
            set(ctx, a2, lw(ctx, arg_slot(ctx, f, first + 1)) & 0xff);
            set(ctx, a3, lw(ctx, arg_slot(ctx, f, first + 2)) & 0xff);
            charge(ctx, 10);
        };
        colour(7);
        CALL(multipart_code_colour_set, CHOSEN(0x8004b17c));
        colour(10);
        CALL(multipart_colour_set_all, CHOSEN(0x8004b1a4));
        move(ctx, a0, s1);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        set(ctx, a3, 0);
        sw(ctx, ctx->r[sp] + 16, 0);
        charge(ctx, 6);
        CALL(multipart_row_colour_set, CHOSEN(0x8004b1bc));
        move(ctx, a0, s1);
        set(ctx, a1, lw(ctx, arg_slot(ctx, f, 6)));
        charge(ctx, 3);
        CALL(multipart_points_set_odd, CHOSEN(0x8004b1c8));
        move(ctx, a0, s1);
        set(ctx, a1, lw(ctx, arg_slot(ctx, f, 6)));
        charge(ctx, 3);
        CALL(multipart_points_set_even, CHOSEN(0x8004b1d4));
        move(ctx, a0, s1);
        set(ctx, a1, 0);
        set(ctx, a2, sll(lw(ctx, arg_slot(ctx, f, 6)), 1));
        charge(ctx, 5);
        CALL(multipart_row_set, CHOSEN(0x8004b1e8));
        move(ctx, a0, s1);
        set(ctx, a1, ctx->r[s0] + gb::position);
        charge(ctx, 3);
        CALL(lobj_set_position, CHOSEN(0x8004b1f4));
        set(ctx, v0, 1);
        sb(ctx, ctx->r[s1] + gb::part_kept, ctx->r[v0]);
        charge(ctx, 2);
    }
    sh(ctx, ctx->r[s0] + gb::lifetime, lw(ctx, arg_slot(ctx, f, 4)));
    move(ctx, v0, s0);
    epilogue(ctx, f);
    charge(ctx, 8);
}

// a0 = ball, a1 = flags: the glow part destroyed through its own class, the
// ball unlinked; bit 0 frees the block.
void actor_multipart_effect_destroy(CpuContext* ctx) {
    prologue(ctx, actor_multipart_effect_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, gb::ball_class);
    sw(ctx, ctx->r[s0] + 68, ctx->r[v0]);
    set(ctx, v0, lw(ctx, ctx->r[s0] + gb::part));
    charge(ctx, 10);
    if (ctx->r[v0] != 0) {
        set(ctx, a1, 3);
        charge(ctx, 1);
        class_call(ctx, ctx->r[v0], 1, CHOSEN(0x8004b27c));
    }
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(lobj_list434_destroy, CHOSEN(0x8004b288));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_free, CHOSEN(0x8004b2a0));
    }
    epilogue(ctx, actor_multipart_effect_destroy_frame);
    charge(ctx, 5);
}

// a0 = ball: a turn toward the target, the move along the heading before the
// turn, the glow part brought along, the turn with its damping, and the
// removal mark once the age passes the lifetime.
void actor_multipart_effect_update(CpuContext* ctx) {
    const Frame& f = actor_multipart_effect_update_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    set(ctx, a0, ctx->r[sp] + 32);
    set(ctx, a1, ctx->r[s0] + gb::position);
    set(ctx, a2, ctx->r[s0] + gb::target);
    charge(ctx, 6);
    CALL(direction_angles, CHOSEN(0x8004b2dc));
    {
        const u32 b = ctx->r[s0], d = ctx->r[sp] + 32;
        sw(ctx, ctx->r[sp] + 16, lw(ctx, d));
        sw(ctx, ctx->r[sp] + 20, lw(ctx, d + 4));
        set(ctx, v0, 4);
        sw(ctx, ctx->r[sp] + 24, ctx->r[v0]);
        set(ctx, a0, lw(ctx, b + gb::heading));
        set(ctx, a1, lw(ctx, b + gb::heading + 4));
        set(ctx, a2, b + gb::turn);
        set(ctx, a3, b + gb::turn_step);
        charge(ctx, 12);
    }
    CALL(angle_step3, CHOSEN(0x8004b310));
    set(ctx, a0, ctx->r[s0] + gb::velocity);
    set(ctx, a1, lw(ctx, ctx->r[s0] + gb::speed));
    set(ctx, a2, ctx->r[s0] + gb::heading);
    charge(ctx, 5);
    CALL(sine_scale, CHOSEN(0x8004b324));
    set(ctx, a0, ctx->r[s0] + gb::position);
    set(ctx, a1, ctx->r[s0] + gb::velocity);
    charge(ctx, 4);
    CALL(vec3_add_to, CHOSEN(0x8004b334));
    set(ctx, a0, lw(ctx, ctx->r[s0] + gb::part));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, ctx->r[s0] + gb::position);
        charge(ctx, 2);
        CALL(lobj_set_position, CHOSEN(0x8004b34c));
    }
    set(ctx, a0, ctx->r[s0] + gb::heading);
    set(ctx, a1, ctx->r[s0] + gb::turn);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x8004b35c));
    set(ctx, a0, ctx->r[s0] + gb::heading);
    charge(ctx, 3);
    CALL(svec3_wrap, CHOSEN(0x8004b368));
    {
        const u32 b = ctx->r[s0];
        for (u32 i = 0; i < 4; i += 2) {
            const u32 w = (lh(ctx, b + gb::turn + i) + lh(ctx, b + gb::turn_step + i)) & 0xffff;
            sh(ctx, b + gb::turn + i, w - sra(sext16(w), 2));
        }
        set(ctx, a0, b + gb::turn);
        charge(ctx, 18);
    }
    CALL(svec3_zero_small, CHOSEN(0x8004b3b0));
    {
        const u32 b = ctx->r[s0];
        const u32 age = (lhu(ctx, b + gb::age) + 1) & 0xffff;
        sh(ctx, b + gb::age, age);
        charge(ctx, 7);
        if (age > lhu(ctx, b + gb::lifetime)) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(lobj_mark_remove, CHOSEN(0x8004b3e0));
        }
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}
