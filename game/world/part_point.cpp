#include "game/world/part_point.h"

#include "game/gpu_lib/geom_atan.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/isqrt_table.h"

using namespace kit;

// sp+16: the object's rotation Matrix.
FRAME_CHOSEN(model_part_point_world, 64, s0, 48, s1, 52, s2, 56, ra, 60);
FRAME_CHOSEN(matrix_to_angles, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 sets = 0x800eaef8;
constexpr u32 matrix_slot = 16;

// V0 from the low halfwords of the point's x and y words and its z word, RT x
// V0 + TR, the three sums back into the point's words.
void point_through_gte(CpuContext* ctx, u32 point) {
    set(ctx, t0, (lw(ctx, point) & 0xffff) | lw(ctx, point + 4) << 16);
    mtc2(ctx, t0, gte_vxy0);
    lwc2(ctx, gte_vz0, point + 8);
    cop2(ctx, gtecmd::rt_v0_tr);
    swc2(ctx, gte_mac1, point);
    swc2(ctx, gte_mac2, point + 4);
    swc2(ctx, gte_mac3, point + 8);
    charge(ctx, 12);
}

}  // namespace

// a0 = a point (three words) in the frame of part a2 of object a1's model:
// the point becomes world units, through the part's pose in the object's
// current animation frame and then the object's rotation and position. The
// GTE keeps the object's rotation and its position >> 12.
void model_part_point_world(CpuContext* ctx) {
    prologue(ctx, model_part_point_world_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    {
        const u32 o = ctx->r[s1];
        const u32 r = sets + 64 * lbu(ctx, o + 27);
        const u32 parts = lw(ctx, lw(ctx, r + 16) - 4);
        const u32 list = lw(ctx, r + 24);
        mult(ctx, parts, lbu(ctx, o + 24));
        const u32 pose = list + lw(ctx, list + 8 * lbu(ctx, o + 26) + 4) + 24 * (ctx->lo + ctx->r[a2]);
        set(ctx, s2, pose);
    }
    set(ctx, a0, ctx->r[s1] + 16);
    set(ctx, a1, ctx->r[sp] + matrix_slot);
    charge(ctx, 24);
    CALL(render_mat_vec, CHOSEN(0x8007d5f8));
    move(ctx, a0, s2);
    charge(ctx, 2);
    CALL(render_load_short_matrix, CHOSEN(0x8007d600));
    point_through_gte(ctx, ctx->r[s0]);
    for (u32 k = 0; k < 5; k++) {
        set(ctx, t0, lw(ctx, ctx->r[sp] + matrix_slot + 4 * k));
        ctc2(ctx, t0, gte_rt + k);
    }
    set(ctx, a0, ctx->r[s1] + 4);
    charge(ctx, 12);
    CALL(render_set_translation, CHOSEN(0x8007d668));
    point_through_gte(ctx, ctx->r[s0]);
    epilogue(ctx, model_part_point_world_frame);
    charge(ctx, 6);
}

// a0 = three output halfwords (x, y, z angles), a1 = a Matrix composed as
// Ry(y) Rx(x) Rz(z).
void matrix_to_angles(CpuContext* ctx) {
    prologue(ctx, matrix_to_angles_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    {
        const s32 m02 = s16(lhu(ctx, ctx->r[s1] + 4)), m22 = s16(lhu(ctx, ctx->r[s1] + 16));
        set(ctx, a0, u32(m02) * u32(m02) + u32(m22) * u32(m22));
    }
    charge(ctx, 12);
    CALL(isqrt_table, CHOSEN(0x8007d6f0));
    set(ctx, a0, 0u - sext16(lhu(ctx, ctx->r[s1] + 10)));
    move(ctx, a1, v0);
    charge(ctx, 4);
    CALL(geom_atan2, CHOSEN(0x8007d704));
    sh(ctx, ctx->r[s0], ctx->r[v0]);
    set(ctx, a0, sext16(lhu(ctx, ctx->r[s1] + 4)));
    set(ctx, a1, sext16(lhu(ctx, ctx->r[s1] + 16)));
    charge(ctx, 4);
    CALL(geom_atan2, CHOSEN(0x8007d718));
    sh(ctx, ctx->r[s0] + 2, ctx->r[v0]);
    set(ctx, a0, sext16(lhu(ctx, ctx->r[s1] + 6)));
    set(ctx, a1, sext16(lhu(ctx, ctx->r[s1] + 8)));
    charge(ctx, 4);
    CALL(geom_atan2, CHOSEN(0x8007d72c));
    sh(ctx, ctx->r[s0] + 4, ctx->r[v0]);
    epilogue(ctx, matrix_to_angles_frame);
    charge(ctx, 4);
}
