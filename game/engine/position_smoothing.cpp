#include "game/engine/position_smoothing.h"

#include "game/engine/engine_words.h"
#include "game/math/vec3_ops.h"

using namespace kit;
using namespace smoothing;

FRAME_CHOSEN(pos_blend, 168, s0, 156, s1, 160, ra, 164);
FRAME_CHOSEN(lobj_pos_blend, 200, s0, 188, s1, 192, ra, 196);

namespace {

// The blend's temporaries in the pass's frame: the two shifted vectors, the
// sum, and the two scalar words the vector routines read through pointers.
constexpr u32 t_slot = 16, t_vector = 32, t_sum = 48, k_two = 64, k_three = 68;

struct BlendSites {
    u32 shift_slot, shift_vector, scale, add;
};

void copy3(CpuContext* ctx, u32 from, u32 to) {
    for (u32 i = 0; i < 12; i += 4) sw(ctx, to + i, lw(ctx, from + i));
}

// Blends the vector at s0 + vec with its slot at s0 + slot.
void blend(CpuContext* ctx, u32 vec, u32 slot, const BlendSites& at) {
    const u32 base = ctx->r[sp];
    set(ctx, a0, base + t_slot);
    set(ctx, a1, ctx->r[s0] + slot);
    set(ctx, a2, base + k_two);
    charge(ctx, 4);
    call(ctx, vec3_shift_right_addr, vec3_shift_right, at.shift_slot);
    set(ctx, a0, ctx->r[sp] + t_vector);
    set(ctx, a1, ctx->r[s0] + vec);
    set(ctx, a2, ctx->r[sp] + k_two);
    charge(ctx, 4);
    call(ctx, vec3_shift_right_addr, vec3_shift_right, at.shift_vector);
    set(ctx, a0, ctx->r[sp] + t_vector);
    set(ctx, a1, ctx->r[sp] + k_three);
    set(ctx, a2, ctx->r[sp] + t_vector);
    charge(ctx, 4);
    call(ctx, vec3_scale_lhs_addr, vec3_scale_lhs, at.scale);
    set(ctx, a0, ctx->r[sp] + t_sum);
    set(ctx, a1, ctx->r[sp] + t_slot);
    set(ctx, a2, ctx->r[sp] + t_vector);
    charge(ctx, 4);
    call(ctx, vec3_add_addr, vec3_add, at.add);
    copy3(ctx, ctx->r[s0] + vec, ctx->r[s0] + slot);
    copy3(ctx, ctx->r[sp] + t_sum, ctx->r[s0] + vec);
    charge(ctx, 12);
}

void scalars_put(CpuContext* ctx) {
    set(ctx, v0, 2);
    sw(ctx, ctx->r[sp] + k_two, ctx->r[v0]);
    set(ctx, v0, 3);
    sw(ctx, ctx->r[sp] + k_three, ctx->r[v0]);
    charge(ctx, 4);
}

// The record and restore: copies between each vector and its slot, forward
// (record) or back (restore).
void actor_copy(CpuContext* ctx, bool record) {
    const u32 first = ctx->r[a0];
    charge(ctx, 2);
    if (first == 0) return;
    charge(ctx, 3);
    if (first == lw(ctx, engine::player_list)) {
        if (record) copy3(ctx, first + player_extra, first + player_extra_slot);
        else copy3(ctx, first + player_extra_slot, first + player_extra);
        charge(ctx, 6);
    }
    for (u32 o = first; o != 0; o = lw(ctx, o + actor_next)) {
        if (record) copy3(ctx, o + position, o + position_slot);
        else copy3(ctx, o + position_slot, o + position);
        set(ctx, a0, lw(ctx, o + actor_next));
        charge(ctx, 9);
        if (ctx->r[a0] != 0) loop_edge(ctx);
    }
}

void lobj_copy(CpuContext* ctx, bool record) {
    set(ctx, a0, lw(ctx, engine::lobj_list));
    charge(ctx, 3);
    for (u32 o = ctx->r[a0]; o != 0; o = lw(ctx, o + lobj_next)) {
        for (const auto& pair : lobj_pairs) {
            if (record) copy3(ctx, o + pair[0], o + pair[1]);
            else copy3(ctx, o + pair[1], o + pair[0]);
        }
        set(ctx, a0, lw(ctx, o + lobj_next));
        charge(ctx, 27);
        if (ctx->r[a0] != 0) loop_edge(ctx);
    }
}

}  // namespace

// a0 = the first actor of a list. s0 walks the list, s1 holds its first
// object.
void pos_blend(CpuContext* ctx) {
    prologue(ctx, pos_blend_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a0);
    scalars_put(ctx);
    charge(ctx, 7);
    if (ctx->r[s0] != 0 && ctx->r[s0] == lw(ctx, engine::player_list)) {
        charge(ctx, 2);
        blend(ctx, player_extra, player_extra_slot,
              {CHOSEN_CALL(vec3_shift_right, 0x800301b0), CHOSEN_CALL(vec3_shift_right, 0x800301c4),
               CHOSEN_CALL(vec3_scale_lhs, 0x800301d8), CHOSEN_CALL(vec3_add, 0x800301ec)});
    }
    while (ctx->r[s0] != 0) {
        blend(ctx, position, position_slot,
              {CHOSEN_CALL(vec3_shift_right, 0x80030258), CHOSEN_CALL(vec3_shift_right, 0x8003026c),
               CHOSEN_CALL(vec3_scale_lhs, 0x80030280), CHOSEN_CALL(vec3_add, 0x80030294)});
        set(ctx, s0, lw(ctx, ctx->r[s0] + actor_next));
        charge(ctx, 3);
        if (ctx->r[s0] != 0) loop_edge(ctx);
    }
    epilogue(ctx, pos_blend_frame);
    charge(ctx, 6);
}

// a0 = the first actor of a list; leaf.
void pos_record(CpuContext* ctx) { actor_copy(ctx, true); }
void pos_restore(CpuContext* ctx) { actor_copy(ctx, false); }

// s0 walks the light-object list.
void lobj_pos_blend(CpuContext* ctx) {
    prologue(ctx, lobj_pos_blend_frame);
    set(ctx, s0, lw(ctx, engine::lobj_list));
    scalars_put(ctx);
    charge(ctx, 6);
    while (ctx->r[s0] != 0) {
        blend(ctx, lobj_pairs[0][0], lobj_pairs[0][1],
              {CHOSEN_CALL(vec3_shift_right, 0x80030430), CHOSEN_CALL(vec3_shift_right, 0x80030444),
               CHOSEN_CALL(vec3_scale_lhs, 0x80030458), CHOSEN_CALL(vec3_add, 0x8003046c)});
        blend(ctx, lobj_pairs[1][0], lobj_pairs[1][1],
              {CHOSEN_CALL(vec3_shift_right, 0x800304c0), CHOSEN_CALL(vec3_shift_right, 0x800304d4),
               CHOSEN_CALL(vec3_scale_lhs, 0x800304e8), CHOSEN_CALL(vec3_add, 0x800304fc)});
        blend(ctx, lobj_pairs[2][0], lobj_pairs[2][1],
              {CHOSEN_CALL(vec3_shift_right, 0x80030550), CHOSEN_CALL(vec3_shift_right, 0x80030564),
               CHOSEN_CALL(vec3_scale_lhs, 0x80030578), CHOSEN_CALL(vec3_add, 0x8003058c)});
        blend(ctx, lobj_pairs[3][0], lobj_pairs[3][1],
              {CHOSEN_CALL(vec3_shift_right, 0x800305e0), CHOSEN_CALL(vec3_shift_right, 0x800305f4),
               CHOSEN_CALL(vec3_scale_lhs, 0x80030608), CHOSEN_CALL(vec3_add, 0x8003061c)});
        set(ctx, s0, lw(ctx, ctx->r[s0] + lobj_next));
        charge(ctx, 3);
        if (ctx->r[s0] != 0) loop_edge(ctx);
    }
    epilogue(ctx, lobj_pos_blend_frame);
    charge(ctx, 5);
}

// Leaves over the light-object list.
void lobj_pos_record(CpuContext* ctx) { lobj_copy(ctx, true); }
void lobj_pos_restore(CpuContext* ctx) { lobj_copy(ctx, false); }
