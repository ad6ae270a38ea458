#include "game/camera/camera_shake.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/quaternions.h"
#include "game/math/sine_table.h"
#include "game/math/vector_forms.h"

using namespace kit;
using vector_forms::mul;

namespace camera_code {

namespace {

constexpr u32 turn_y = shake_records, turn_x = shake_records + 16, turn_z = shake_records + 32;
constexpr u32 turned_y = shake_records + 48, turned_yx = shake_records + 64, turned = shake_records + 80;
constexpr u32 axis_x = 0, axis_y = 1, axis_z = 2;

// The angle of one axis: sin((n x f) & 0xfff) x A / 4096, rounded toward
// zero, as a signed halfword.
u32 shake_angle(CpuContext* ctx, u32 c, u32 n, u32 axis) {
    const u32 amplitude = lh(ctx, c + cam::shake_amplitude + 2 * axis);
    const u32 frequency = lh(ctx, c + cam::shake_frequency + 2 * axis);
    const u32 p = mul(ctx, sines::sine(ctx, mul(ctx, n, frequency)), amplitude);
    charge(ctx, 12);
    return u32(s32(s16(sra(s32(p) < 0 ? p + 4095 : p, 12))));
}

}  // namespace

// With any amplitude non-zero: q' = qz (x) qx (x) q (x) qy of the current
// orientation q, the three products in the frame, q' stored back. Then each
// amplitude moves toward 0 by its decay byte and becomes 0 where it changed
// sign.
void shake_step(CpuContext* ctx, const ShakeSites& sites) {
    {
        const u32 c = ctx->r[s0];
        charge(ctx, 6);
        if (lw(ctx, c + cam::shake_amplitude) == 0 && lh(ctx, c + cam::shake_amplitude + 4) == 0) return;
        const u32 n = lw(ctx, camw::game_update_counter);
        set(ctx, a1, shake_angle(ctx, c, n, axis_y));
        set(ctx, s1, shake_angle(ctx, c, n, axis_x));
        set(ctx, s2, shake_angle(ctx, c, n, axis_z));
        set(ctx, a0, ctx->r[sp] + turn_y);
        charge(ctx, 4);
    }
    call(ctx, quat_from_angle_y_addr, quat_from_angle_y, sites.angle_y);
    set(ctx, a0, ctx->r[sp] + turn_x);
    move(ctx, a1, s1);
    charge(ctx, 2);
    call(ctx, quat_from_angle_x_addr, quat_from_angle_x, sites.angle_x);
    set(ctx, a0, ctx->r[sp] + turn_z);
    move(ctx, a1, s2);
    charge(ctx, 2);
    call(ctx, quat_from_angle_z_addr, quat_from_angle_z, sites.angle_z);
    set(ctx, a0, ctx->r[sp] + turned_y);
    set(ctx, a1, ctx->r[sp] + turn_y);
    set(ctx, a2, ctx->r[s0] + cam::orientation);
    charge(ctx, 3);
    call(ctx, quat_mul_addr, quat_mul, sites.mul_y);
    set(ctx, a0, ctx->r[sp] + turned_yx);
    set(ctx, a1, ctx->r[sp] + turned_y);
    set(ctx, a2, ctx->r[sp] + turn_x);
    charge(ctx, 3);
    call(ctx, quat_mul_addr, quat_mul, sites.mul_x);
    set(ctx, a0, ctx->r[sp] + turned);
    set(ctx, a1, ctx->r[sp] + turned_yx);
    set(ctx, a2, ctx->r[sp] + turn_z);
    charge(ctx, 3);
    call(ctx, quat_mul_addr, quat_mul, sites.mul_z);

    const u32 c = ctx->r[s0];
    for (u32 i = 0; i < 16; i += 4) sw(ctx, c + cam::orientation + i, lw(ctx, ctx->r[sp] + turned + i));
    for (u32 axis = 0; axis < 3; axis++) {
        const u32 at = c + cam::shake_amplitude + 2 * axis;
        const u32 old = lh(ctx, at), decay = lbu(ctx, c + cam::shake_decay + axis);
        sh(ctx, at, s32(old) < 0 ? old + decay : old - decay);
        if (((old ^ lhu(ctx, at)) & 0x8000) != 0) sh(ctx, at, 0);
        charge(ctx, 12);
    }
    charge(ctx, 10);
}

}  // namespace camera_code
