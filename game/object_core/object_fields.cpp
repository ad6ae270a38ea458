#include "game/object_core/object_fields.h"

#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;
namespace of = object_fields;

namespace {

// A halfword of the object with `bits` set or cleared. v0 = the new halfword.
void half_bits(CpuContext* ctx, u32 offset, u32 bits, bool on) {
    const u32 at = ctx->r[a0] + offset;
    set(ctx, v0, on ? lhu(ctx, at) | bits : lhu(ctx, at) & ~bits & 0xffff);
    sh(ctx, at, ctx->r[v0]);
    charge(ctx, 5);
}

}  // namespace

void object_rot_z_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + of::rot_z, ctx->r[a1]);
    charge(ctx, 2);
}

void object_rot_z_get(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, ctx->r[a0] + of::rot_z));
    charge(ctx, 3);
}

void object_count_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + of::count));
    charge(ctx, 3);
}

// v0 = the count minus 1, stored only when the count was not 0.
void object_count_dec(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, ctx->r[a0] + of::count));
    set(ctx, v0, ctx->r[v1] - 1);
    charge(ctx, 4);
    if (ctx->r[v1] != 0) sw(ctx, ctx->r[a0] + of::count, ctx->r[v0]);
    charge(ctx, 3);
}

// A count below 15 (signed) goes up by 1: v0 = 1; otherwise v0 = 0.
void object_count_inc(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, ctx->r[a0] + of::count));
    set(ctx, v0, slt(ctx->r[v1], of::count_limit));
    charge(ctx, 4);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[a0] + of::count, ctx->r[v1] + 1);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 2);
}

void object_countdown_get(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, ctx->r[a0] + of::countdown));
    charge(ctx, 3);
}

// a1 = value: the countdown and its start, both its low 16 bits.
void object_countdown_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + of::countdown, ctx->r[a1]);
    sh(ctx, ctx->r[a0] + of::countdown_start, ctx->r[a1]);
    charge(ctx, 3);
}

void object_short604_get(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, ctx->r[a0] + of::short604));
    charge(ctx, 3);
}

void object_anim_speed_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + ao::anim_speed, ctx->r[a1]);
    charge(ctx, 2);
}

// The think window's start: the frame before class entry 3. v0 = the frame.
void object_anim_mark_before(CpuContext* ctx) {
    set(ctx, v0, lb(ctx, ctx->r[a0] + ao::anim_frame));
    sh(ctx, ctx->r[a0] + ao::think_frame_before, ctx->r[v0]);
    charge(ctx, 6);
}

// The think window's end: the frame, animation and direction after class
// entry 3. v0 = the frame.
void object_anim_mark_after(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lb(ctx, o + ao::anim_frame));
    sh(ctx, o + ao::think_frame_after, ctx->r[v0]);
    sb(ctx, o + ao::think_anim, lbu(ctx, o + ao::anim_number));
    sb(ctx, o + ao::think_direction, lbu(ctx, o + ao::anim_direction));
    charge(ctx, 9);
}

void object_list_flag10_set(CpuContext* ctx) { half_bits(ctx, ao::list_flags, 0x10, true); }
void object_list_flag10_clear(CpuContext* ctx) { half_bits(ctx, ao::list_flags, 0x10, false); }
void object_flag40_clear(CpuContext* ctx) { half_bits(ctx, ao::object_flags, 0x40, false); }
void object_flag40_set(CpuContext* ctx) { half_bits(ctx, ao::object_flags, 0x40, true); }
void object_flag1_clear(CpuContext* ctx) { half_bits(ctx, ao::object_flags, 0x1, false); }
void object_flag1_set(CpuContext* ctx) { half_bits(ctx, ao::object_flags, 0x1, true); }
