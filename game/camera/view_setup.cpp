#include "game/camera/view_setup.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/quat_from_matrix.h"
#include "game/camera/vec3_copy.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/math/sine_table.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"

using namespace kit;
using camera_code::vec3_copy;
using vector_forms::mul;

// Records on the stack: the offset o at +16, the eye from vec3_add at +28,
// the copied angles at +40 and the view matrix at +48.
FRAME_CHOSEN(camera_view_setup, 104, s0, 72, s1, 76, s2, 80, s3, 84, s4, 88, s5, 92, s6, 96, ra, 100);

namespace {

constexpr u32 offset_record = 16, eye_record = 28, angles_record = 40, matrix_record = 48;
constexpr u32 up_start = 2048000;            // (0, 500, 0) units
constexpr u32 outer_product = 0x0170000c;    // OP, sf 0, lm 0

enum class Axis { x, y, z };

// Turns the vector record at `v` by `angle` about an axis: every component
// read is shifted right by 12 before its product with the sine or cosine,
// the new components come from the old ones only, and the kept component is
// written back as it was.
void rotate(CpuContext* ctx, u32 v, Axis axis, u32 angle) {
    const u32 s = sines::sine(ctx, angle), c = sines::cosine(ctx, angle);
    const u32 x = lw(ctx, v), y = lw(ctx, v + 4), z = lw(ctx, v + 8);
    const u32 xs = sra(x, 12), ys = sra(y, 12), zs = sra(z, 12);
    u32 nx = x, ny = y, nz = z;
    switch (axis) {
    case Axis::x:
        ny = mul(ctx, ys, c) - mul(ctx, zs, s);
        nz = mul(ctx, zs, c) + mul(ctx, ys, s);
        break;
    case Axis::y:
        nx = mul(ctx, xs, c) + mul(ctx, zs, s);
        nz = mul(ctx, zs, c) - mul(ctx, xs, s);
        break;
    case Axis::z:
        nx = mul(ctx, xs, c) - mul(ctx, ys, s);
        ny = mul(ctx, ys, c) + mul(ctx, xs, s);
        break;
    }
    sw(ctx, v, nx);
    sw(ctx, v + 4, ny);
    sw(ctx, v + 8, nz);
    charge(ctx, 22);
}

// The four turns: about x by the tilt, about y by the heading, about x by
// the pitch, about z by the roll.
void turns(CpuContext* ctx, u32 v, u32 tilt, u32 angles) {
    rotate(ctx, v, Axis::x, tilt);
    rotate(ctx, v, Axis::y, lh(ctx, angles + 2));
    rotate(ctx, v, Axis::x, lh(ctx, angles));
    rotate(ctx, v, Axis::z, lh(ctx, angles + 4));
}

// The sum of the squares of s1-s3 (or s4-s6) into a0 for geom_sqrt.
void squares_sum(CpuContext* ctx, Reg first) {
    const u32 p = ctx->r[first], q = ctx->r[first + 1], r = ctx->r[first + 2];
    set(ctx, a0, mul(ctx, p, p) + mul(ctx, q, q) + mul(ctx, r, r));
}

// (value << 12) / n, truncated.
u32 unit(CpuContext* ctx, u32 value, u32 n) {
    div(ctx, sll(value, 12), n);
    return ctx->lo;
}

}  // namespace

// a0 = camera; no result. o = (0, 0, distance << 12) and the up vector
// (0, 500, 0) units in +416 go through the four turns. Eye = pivot + o (by
// vec3_add) into +512, look point = pivot into +524. f = the whole-unit
// difference look - eye over its root length, u = the up vector in whole
// units over its length (a length of 0 taken as 1), r = u x f on the GTE's
// outer product, each MAC shifted by 12; the matrix with the columns r, u, f
// goes to quat_from_matrix for the goal orientation +444. The camera waits
// in s0, the difference and then f in s1-s3, the whole-unit up vector in
// s4-s6.
void camera_view_setup(CpuContext* ctx) {
    prologue(ctx, camera_view_setup_frame);
    move(ctx, s0, a0);
    const u32 c = ctx->r[s0], frame = ctx->r[sp];
    const u32 distance = lw(ctx, camw::camera_distance), tilt = lw(ctx, camw::camera_tilt);
    vector_forms::six_bytes_copy(ctx, c + cam::pitch, frame + angles_record);
    sw(ctx, frame + offset_record, 0);
    sw(ctx, frame + offset_record + 4, 0);
    sw(ctx, frame + offset_record + 8, sll(distance, 12));
    sw(ctx, c + cam::up, 0);
    sw(ctx, c + cam::up + 4, up_start);
    sw(ctx, c + cam::up + 8, 0);
    charge(ctx, 20);
    turns(ctx, frame + offset_record, tilt, frame + angles_record);
    turns(ctx, c + cam::up, tilt, frame + angles_record);

    set(ctx, a0, frame + eye_record);
    set(ctx, a1, frame + offset_record);
    set(ctx, a2, c + cam::pivot);
    charge(ctx, 4);
    CALL(vec3_add, CHOSEN(0x800797a0));
    vec3_copy(ctx, frame + eye_record, c + cam::goal_eye);
    vec3_copy(ctx, c + cam::pivot, c + cam::goal_look);
    for (u32 i = 0; i < 3; i++)
        set(ctx, Reg(s1 + i), sra(lw(ctx, c + cam::goal_look + 4 * i), 12) - sra(lw(ctx, c + cam::goal_eye + 4 * i), 12));
    squares_sum(ctx, s1);
    charge(ctx, 36);
    CALL(geom_sqrt, CHOSEN(0x80079864));
    {
        const u32 n = ctx->r[v0] == 0 ? 1 : ctx->r[v0];
        for (u32 i = 0; i < 3; i++) set(ctx, Reg(s1 + i), unit(ctx, ctx->r[s1 + i], n));
        for (u32 i = 0; i < 3; i++) set(ctx, Reg(s4 + i), sra(lw(ctx, c + cam::up + 4 * i), 12));
        squares_sum(ctx, s4);
        charge(ctx, 36);
    }
    CALL(geom_sqrt, CHOSEN(0x80079930));
    {
        const u32 n = ctx->r[v0] == 0 ? 1 : ctx->r[v0];
        for (u32 i = 0; i < 3; i++) set(ctx, Reg(t0 + i), unit(ctx, ctx->r[s4 + i], n));
        ctc2(ctx, t0, 0);
        ctc2(ctx, t1, 2);
        ctc2(ctx, t2, 4);
        mtc2(ctx, s1, gte_ir1);
        mtc2(ctx, s2, gte_ir2);
        mtc2(ctx, s3, gte_ir3);
        cop2(ctx, outer_product);
        mfc2(ctx, t3, gte_mac1);
        mfc2(ctx, t4, gte_mac2);
        mfc2(ctx, t5, gte_mac3);
        const u32 m = frame + matrix_record;
        for (u32 row = 0; row < 3; row++) {
            sh(ctx, m + mtx::element(row, 0), sra(ctx->r[t3 + row], 12));
            sh(ctx, m + mtx::element(row, 1), ctx->r[t0 + row]);
            sh(ctx, m + mtx::element(row, 2), ctx->r[s1 + row]);
        }
        set(ctx, a0, m);
        set(ctx, a1, c + cam::goal);
        charge(ctx, 60);
    }
    CALL(quat_from_matrix, CHOSEN(0x80079ae4));
    epilogue(ctx, camera_view_setup_frame);
    charge(ctx, 11);
}
