#include "game/math/model_points.h"

#include "game/gpu_lib/matrix_load.h"
#include "game/math/actor_fields.h"
#include "game/math/gte_commands.h"
#include "game/math/math_words.h"
#include "game/math/model_fields.h"
#include "game/world/anim_pose_interpolate.h"

using namespace kit;

FRAME(object_model_point, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);

// a0 = object, a1 = a block of model points whose table begins 4 bytes in:
// the object's model-set record takes the table's address. v0 = the record,
// v1 = the table. 8 instructions.
void object_model_points_set(CpuContext* ctx) {
    set(ctx, v0, mathw::model_sets + mathw::model_set_size * lbu(ctx, ctx->r[a0] + actor::model_set));
    set(ctx, v1, ctx->r[a1] + 4);
    sw(ctx, ctx->r[v0] + model::points, ctx->r[v1]);
    charge(ctx, 8);
}

// a0 = out (Vec3), a1 = object, a2 = point index: the point through its part's
// matrix for the current pose and then the object's world matrix, in the
// fixed point of positions (4096 = one world unit). The part's matrix comes
// from the object's own pose buffer when it builds one (flag 0x4), else from
// the current animation: with a key step, that part is interpolated into the
// shared pose buffer first; without one, the stored frame is read directly.
// The three words are stored as the GTE gives them, then read back and stored
// shifted left by 12, x and z before y; v0 and v1 are left the shifted y and
// z. s0 = out, s1 = object, s2 = the point, s3 = its part across the calls.
void object_model_point(CpuContext* ctx) {
    prologue(ctx, object_model_point_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, mathw::model_sets + mathw::model_set_size * lbu(ctx, ctx->r[s1] + actor::model_set));
    set(ctx, s2, lw(ctx, ctx->r[v0] + model::points) + model::point_size * ctx->r[a2]);
    charge(ctx, 14);
    model::point_through_pose(
        ctx, {CHOSEN_CALL(anim_pose_interpolate, 0x8007cca8), CHOSEN_CALL(model_point_transform, 0x8007cd14)});
    epilogue(ctx, object_model_point_frame);
    charge(ctx, 3);
}

namespace model {

void point_through_pose(CpuContext* ctx, const PointSites& r) {
    const u32 object = ctx->r[s1];
    set(ctx, v0, mathw::model_sets + mathw::model_set_size * lbu(ctx, object + actor::model_set));
    const u32 rec = ctx->r[v0];
    set(ctx, s3, lhu(ctx, ctx->r[s2] + model::point_part));
    charge(ctx, 7);
    if (lhu(ctx, object + actor::head_flags) & actor::head_own_pose) {
        set(ctx, a1, lw(ctx, object + actor::pose_buffer) + model::short_matrix_size * ctx->r[s3]);
        charge(ctx, 7);
    } else {
        const u32 list = lw(ctx, rec + model::anim_list);
        const u32 entry = list + model::anim_entry_size * lbu(ctx, object + actor::anim_number);
        const u32 step = lhu(ctx, entry + model::anim_key_step);
        const u32 nparts = lw(ctx, lw(ctx, rec + model::part_table) - 4);
        charge(ctx, 10);
        if (step != 0) {
            sw(ctx, ctx->r[sp] + 16, ctx->r[s3]);
            sw(ctx, ctx->r[sp] + 20, nparts);
            set(ctx, a0, 4);
            set(ctx, a1, step + 1);
            set(ctx, a2, list);
            move(ctx, a3, s1);
            charge(ctx, 8);
            CALL(anim_pose_interpolate, r.interpolate);
            set(ctx, a1, mathw::shared_pose + model::short_matrix_size * ctx->r[s3]);
            charge(ctx, 6);
        } else {
            mult(ctx, lbu(ctx, object + actor::anim_frame), nparts);
            set(ctx, a1, list + lw(ctx, entry + model::anim_data) +
                             model::short_matrix_size * (ctx->lo + ctx->r[s3]));
            charge(ctx, 11);
        }
    }
    move(ctx, a0, s2);
    set(ctx, a2, ctx->r[s1] + actor::world_matrix);
    charge(ctx, 5);
    CALL(model_point_transform, r.transform);
    const u32 out = ctx->r[s0];
    swc2(ctx, gte_mac1, out);
    swc2(ctx, gte_mac2, out + 4);
    swc2(ctx, gte_mac3, out + 8);
    set(ctx, v0, lw(ctx, out) << 12);
    set(ctx, v1, lw(ctx, out + 8) << 12);
    sw(ctx, out, ctx->r[v0]);
    sw(ctx, out + 8, ctx->r[v1]);
    set(ctx, v0, lw(ctx, out + 4) << 12);
    sw(ctx, out + 4, ctx->r[v0]);
    charge(ctx, 16);
}

}  // namespace model

// a0 = point (three s16), a1 = ShortMatrix, a2 = Matrix (the object's): V0 =
// the point, RT and TR = the part's matrix, MVMVA RT x V0 + TR (the point in
// the model's frame, saturated to 16 bits in IR); then L = the object's
// rotation, BK = its translation and MVMVA L x IR + BK: MAC1-MAC3 = the point
// in whole world units. Uses t0-t4; the light matrix and background colour
// are overwritten. 42 instructions.
void model_point_transform(CpuContext* ctx) {
    const u32 point = ctx->r[a0], part = ctx->r[a1], object = ctx->r[a2];
    constexpr Reg regs[5] = {t0, t1, t2, t3, t4};
    lwc2(ctx, gte_vxy0, point);
    lwc2(ctx, gte_vz0, point + 4);
    geom::matrix_load(ctx, part, gte_rt);  // 10 instructions
    for (u32 i = 0; i < 3; i++) set(ctx, regs[i], lh(ctx, part + model::translation + 2 * i));
    for (u32 i = 0; i < 3; i++) ctc2(ctx, regs[i], gte_trx + i);
    for (u32 i = 0; i < 3; i++) set(ctx, regs[i], lw(ctx, object + 20 + 4 * i));
    for (u32 i = 0; i < 3; i++) ctc2(ctx, regs[i], gte_rbk + i);
    cop2(ctx, gtecmd::rt_v0_tr);
    geom::matrix_load(ctx, object, gte_llm);
    cop2(ctx, gtecmd::l_ir_bk);
    charge(ctx, 42 - 2 * 10);
}
