#include "game/camera/quaternions.h"

#include "game/camera/camera_object.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/math/isqrt_table.h"
#include "game/math/sine_table.h"
#include "game/math/vector_forms.h"

using namespace kit;
using vector_forms::mul;

FRAME_CHOSEN(quat_mul, 16);
FRAME_CHOSEN(quat_from_rotation_vector, 48, s0, 28, s1, 32, s2, 36, ra, 40);

namespace {

void quaternion_store(CpuContext* ctx, u32 to, u32 x, u32 y, u32 z, u32 w) {
    sw(ctx, to + quat::x, x);
    sw(ctx, to + quat::y, y);
    sw(ctx, to + quat::z, z);
    sw(ctx, to + quat::w, w);
}

// a0 = out, a1 = angle: the half angle's sine on the axis whose word offset
// is given, its cosine as w. The table step is (angle >> 1) AND 0xfff, so an
// odd angle loses its lowest bit. v0 = a0.
void quat_from_angle(CpuContext* ctx, u32 axis) {
    const u32 entry = sines::entry(ctx->r[a1] >> 1);
    const u32 s = lh(ctx, entry), c = lh(ctx, entry + 2);
    const u32 out = ctx->r[a0];
    quaternion_store(ctx, out, axis == quat::x ? s : 0, axis == quat::y ? s : 0, axis == quat::z ? s : 0, c);
    move(ctx, v0, a0);
    charge(ctx, 13);
}

// (a x b) >> 11: twice the product over 4096.
u32 twice(CpuContext* ctx, u32 a, u32 b) { return sra(mul(ctx, a, b), 11); }

}  // namespace

// a0 = out, a1 = R, a2 = Q: out = Q (x) R, the Hamilton product with Q on
// the left. Q is copied to a record on the stack first and every product is
// formed before out is written, so out may be either factor. v0 = a0.
void quat_mul(CpuContext* ctx) {
    prologue(ctx, quat_mul_frame);
    const u32 local = ctx->r[sp], q = ctx->r[a2], r = ctx->r[a1];
    for (u32 i = 0; i < 16; i += 4) sw(ctx, local + i, lw(ctx, q + i));
    const u32 qx = lw(ctx, local + quat::x), qy = lw(ctx, local + quat::y);
    const u32 qz = lw(ctx, local + quat::z), qw = lw(ctx, local + quat::w);
    const u32 rx = lw(ctx, r + quat::x), ry = lw(ctx, r + quat::y);
    const u32 rz = lw(ctx, r + quat::z), rw = lw(ctx, r + quat::w);
    const u32 x = mul(ctx, qx, rw) + mul(ctx, qw, rx) + mul(ctx, qy, rz) - mul(ctx, qz, ry);
    const u32 y = mul(ctx, qy, rw) + mul(ctx, qw, ry) + mul(ctx, qz, rx) - mul(ctx, qx, rz);
    const u32 z = mul(ctx, qz, rw) + mul(ctx, qw, rz) + mul(ctx, qx, ry) - mul(ctx, qy, rx);
    const u32 w = mul(ctx, qw, rw) - mul(ctx, qx, rx) - mul(ctx, qy, ry) - mul(ctx, qz, rz);
    quaternion_store(ctx, ctx->r[a0], sra(x, 12), sra(y, 12), sra(z, 12), sra(w, 12));
    move(ctx, v0, a0);
    epilogue(ctx, quat_mul_frame);
    charge(ctx, 122);
}

void quat_from_angle_x(CpuContext* ctx) { quat_from_angle(ctx, quat::x); }
void quat_from_angle_y(CpuContext* ctx) { quat_from_angle(ctx, quat::y); }
void quat_from_angle_z(CpuContext* ctx) { quat_from_angle(ctx, quat::z); }

// a0 = out, a1 = rotation vector (its direction the axis, its length the
// angle in steps). The length is the table root of the 32-bit sum of the
// squares; a zero length gives the identity without normalising. Otherwise
// the unit axis (length 4096, in a record on the stack) times the sine of
// half the length, and its cosine as w, written first. v0 = a0. The out
// address waits in s0, the vector in s1 and the length in s2.
void quat_from_rotation_vector(CpuContext* ctx) {
    prologue(ctx, quat_from_rotation_vector_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 v = ctx->r[s1];
    const u32 vx = lw(ctx, v), vy = lw(ctx, v + 4), vz = lw(ctx, v + 8);
    set(ctx, a0, mul(ctx, vx, vx) + mul(ctx, vy, vy) + mul(ctx, vz, vz));
    charge(ctx, 19);
    CALL(isqrt_table, CHOSEN(0x800761b4));
    move(ctx, s2, v0);
    charge(ctx, 2);
    if (ctx->r[s2] == 0) {
        quaternion_store(ctx, ctx->r[s0], 0, 0, 0, 4096);
        move(ctx, v0, s0);
        epilogue(ctx, quat_from_rotation_vector_frame);
        charge(ctx, 12);
        return;
    }
    move(ctx, a0, s1);
    set(ctx, a1, ctx->r[sp] + 16);
    charge(ctx, 3);
    CALL(geom_normalize, CHOSEN(0x800761f0));
    const u32 entry = sines::entry(ctx->r[s2] >> 1);
    const u32 s = lh(ctx, entry), c = lh(ctx, entry + 2);
    const u32 n = ctx->r[sp] + 16, out = ctx->r[s0];
    sw(ctx, out + quat::w, c);
    sw(ctx, out + quat::x, sra(mul(ctx, s, lw(ctx, n)), 12));
    sw(ctx, out + quat::y, sra(mul(ctx, s, lw(ctx, n + 4)), 12));
    sw(ctx, out + quat::z, sra(mul(ctx, s, lw(ctx, n + 8)), 12));
    move(ctx, v0, s0);
    epilogue(ctx, quat_from_rotation_vector_frame);
    charge(ctx, 30);
}

// a0 = quaternion, a1 = out matrix. The nine halfwords (low 16 bits) from
// the terms (a x b) >> 11; the translation words are cleared first. With
// these signs the matrix is the transpose of the one that turns a column
// vector by q.
void quat_to_matrix(CpuContext* ctx) {
    const u32 q = ctx->r[a0], m = ctx->r[a1];
    const u32 x = lw(ctx, q + quat::x), y = lw(ctx, q + quat::y);
    const u32 z = lw(ctx, q + quat::z), w = lw(ctx, q + quat::w);
    const u32 xx = twice(ctx, x, x), yy = twice(ctx, y, y), zz = twice(ctx, z, z);
    const u32 xy = twice(ctx, x, y), xz = twice(ctx, x, z), yz = twice(ctx, y, z);
    const u32 xw = twice(ctx, x, w), yw = twice(ctx, y, w), zw = twice(ctx, z, w);
    for (u32 i = 0; i < 12; i += 4) sw(ctx, m + mtx::translation + i, 0);
    sh(ctx, m + mtx::element(0, 0), 4096 - (yy + zz));
    sh(ctx, m + mtx::element(0, 1), zw + xy);
    sh(ctx, m + mtx::element(0, 2), xz - yw);
    sh(ctx, m + mtx::element(1, 0), xy - zw);
    sh(ctx, m + mtx::element(1, 1), 4096 - (xx + zz));
    sh(ctx, m + mtx::element(1, 2), yz + xw);
    sh(ctx, m + mtx::element(2, 0), xz + yw);
    sh(ctx, m + mtx::element(2, 1), yz - xw);
    sh(ctx, m + mtx::element(2, 2), 4096 - (xx + yy));
    charge(ctx, 68);
}
