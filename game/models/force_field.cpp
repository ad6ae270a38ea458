#include "game/models/force_field.h"

#include "game/engine/zeroed_alloc.h"
#include "game/math/angles.h"

using namespace kit;
namespace ff = force_field;

FRAME_CHOSEN(force_field_destroy, 24, s0, 16, ra, 20);
FRAME_CHOSEN(force_field_base_destroy, 24, ra, 16);
FRAME_CHOSEN(force_field_set_direction, 40, s0, 32, ra, 36);

// a0 = cleared block, a1 = mode, a2 = excluded object, a3 = list 1's head
// word, stack word 4 = list 2's head word. The field becomes the first of the
// force field list. v0 = the field.
void force_field_init(CpuContext* ctx) {
    const u32 f = ctx->r[a0];
    sb(ctx, f + ff::mode, ctx->r[a1]);
    set(ctx, v0, lw(ctx, ff::list_head));
    set(ctx, v1, ff::field_class);
    sw(ctx, f + ff::class_word, ctx->r[v1]);
    sw(ctx, f + ff::list1, ctx->r[a3]);
    sw(ctx, f + ff::excluded, ctx->r[a2]);
    set(ctx, t0, lw(ctx, ctx->r[sp] + 16));
    sw(ctx, f + ff::list2, ctx->r[t0]);
    sw(ctx, ff::list_head, f);
    sw(ctx, f + ff::link, ctx->r[v0]);
    move(ctx, v0, a0);
    charge(ctx, 13);
}

// a0 = field, a1 = flags. The field leaves the list and takes the base
// record; bit 0 frees the block. A field that is not on the list leaves the
// list as it is.
void force_field_destroy(CpuContext* ctx) {
    prologue(ctx, force_field_destroy_frame);
    const u32 f = ctx->r[a0];
    move(ctx, s0, a1);
    set(ctx, v0, ff::field_class);
    sw(ctx, f + ff::class_word, ctx->r[v0]);
    u32 previous = 0;
    set(ctx, v1, lw(ctx, ff::list_head));
    charge(ctx, 7);
    while (ctx->r[v1] != 0 && ctx->r[v1] != f) {
        previous = ctx->r[v1];
        set(ctx, v1, lw(ctx, ctx->r[v1] + ff::link));
        charge(ctx, 5);
        loop_edge(ctx);
    }
    if (ctx->r[v1] == f) {
        set(ctx, v0, lw(ctx, f + ff::link));
        if (previous == 0) sw(ctx, ff::list_head, ctx->r[v0]);
        else sw(ctx, previous + ff::link, ctx->r[v0]);
        charge(ctx, 4);
    }
    set(ctx, v0, ff::base_class);
    sw(ctx, f + ff::class_word, ctx->r[v0]);
    set(ctx, v0, ctx->r[s0] & 1);
    charge(ctx, 5);
    if (ctx->r[v0] != 0) CALL(game_free, CHOSEN(0x8003a1f8));
    epilogue(ctx, force_field_destroy_frame);
    charge(ctx, 4);
}

// a0 = field, a1 = flags: the base record; bit 0 frees the block.
void force_field_base_destroy(CpuContext* ctx) {
    prologue(ctx, force_field_base_destroy_frame);
    set(ctx, v0, ff::base_class);
    sw(ctx, ctx->r[a0] + ff::class_word, ctx->r[v0]);
    set(ctx, v0, ctx->r[a1] & 1);
    charge(ctx, 7);
    if (ctx->r[v0] != 0) CALL(game_free, CHOSEN(0x8003aa0c));
    epilogue(ctx, force_field_base_destroy_frame);
    charge(ctx, 3);
}

// a0 = field, a1 = the address of the origin Vec3.
void force_field_set_origin(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + ff::origin, ctx->r[a1]);
    charge(ctx, 2);
}

// a0 = field, a1 = strength (low 16 bits), a2 = range shift (low byte).
void force_field_set_strength(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + ff::strength, ctx->r[a1]);
    sb(ctx, ctx->r[a0] + ff::range_shift, ctx->r[a2]);
    charge(ctx, 3);
}

// a0 = field, a1 = pitch and yaw halfwords: the direction of length 1 along
// them (its horizontal part whole, absent or reversed by the pitch's cosine).
void force_field_set_direction(CpuContext* ctx) {
    prologue(ctx, force_field_set_direction_frame);
    move(ctx, s0, a0);
    set(ctx, a2, ctx->r[a1]);
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, 1);
    charge(ctx, 7);
    CALL(sine_scale, CHOSEN(0x8003a248));
    const u32 r = ctx->r[sp] + 16, f = ctx->r[s0];
    for (u32 i = 0; i < 3; i++) sh(ctx, f + ff::direction + 2 * i, lw(ctx, r + 4 * i));
    epilogue(ctx, force_field_set_direction_frame);
    charge(ctx, 10);
}

// a0 = field, a1 = radius in whole units (low 16 bits, unsigned): its square.
void force_field_set_radius(CpuContext* ctx) {
    const u32 r = ctx->r[a1] & 0xffff;
    mult(ctx, r, r);
    set(ctx, v0, ctx->lo);
    sw(ctx, ctx->r[a0] + ff::radius_sq, ctx->r[v0]);
    charge(ctx, 5);
}
