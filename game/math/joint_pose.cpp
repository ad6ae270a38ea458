#include "game/math/joint_pose.h"

#include "game/gpu_lib/matrix_load.h"
#include "game/math/actor_fields.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/math/math_words.h"
#include "game/math/model_fields.h"
#include "game/math/short_matrix.h"

using namespace kit;

FRAME(object_pose_apply_joints, 280, s0, 240, s1, 244, s2, 248, s3, 252, s4, 256, s5, 260, s6, 264, s7, 268, fp,
      272, ra, 276);

namespace {

constexpr u32 load_cost = 10;  // geom::matrix_load's own charge

// object_pose_apply_joints' frame: the correction stack (five entries of a
// ShortMatrix and the index of the joint that pushed it; empty while its top
// is the bottom slot), the work matrix and the words kept across calls.
constexpr u32 stack_bottom = 20;
constexpr u32 stack_first = 48;
constexpr u32 stack_entry = 28;
constexpr u32 stack_joint = 24;  // in an entry
constexpr u32 work_matrix = 192;
constexpr u32 slot_pose = 216;
constexpr u32 slot_joints = 220;
constexpr u32 slot_parts = 224;
constexpr u32 slot_object = 228;
constexpr u32 slot_list = 232;

// A ShortMatrix copied halfword by halfword: each row's three elements, then
// the row's translation element.
void halves_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 r = 0; r < 3; r++) {
        for (u32 c = 0; c < 3; c++) sh(ctx, to + 6 * r + 2 * c, lhu(ctx, from + 6 * r + 2 * c));
        sh(ctx, to + model::translation + 2 * r, lhu(ctx, from + model::translation + 2 * r));
    }
    charge(ctx, 24);
}

// A ShortMatrix copied as six unaligned words (LWL/LWR, SWL/SWR).
void words_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 i = 0; i < model::short_matrix_size; i += 4) {
        const u32 a = from + i, b = to + i;
        const u32 w = (a & 3) == 0 ? lw(ctx, a) : lwr(ctx, lwl(ctx, 0, a + 3), a);
        if ((b & 3) == 0) {
            sw(ctx, b, w);
        } else {
            swl(ctx, w, b + 3);
            swr(ctx, w, b);
        }
    }
    charge(ctx, 24);
}

}  // namespace

// a0 = out, a1 = M1, a2 = M2 (ShortMatrix each): out = M1 x M2, rotation R1
// R2 and translation R1 t2 + t1, every element saturated to 16 bits. All of
// M2's rotation is read before out is written, so out may be M2. RT and TR
// are left M1, V0-V2 M2's columns, IR the new translation. 77 instructions.
void short_matrix_compose(CpuContext* ctx) {
    const u32 out = ctx->r[a0], m1 = ctx->r[a1], m2 = ctx->r[a2];
    short_matrix::rt_tr_load(ctx, m1);
    short_matrix::columns_to_vectors(ctx, m2);
    constexpr u32 columns[3] = {gtecmd::rt_v0, gtecmd::rt_v1, gtecmd::rt_v2};
    for (u32 c = 0; c < 3; c++) {
        cop2(ctx, columns[c]);
        short_matrix::ir_to_halves(ctx, out + 2 * c, 6);
    }
    short_matrix::ir_from_halves(ctx, m2 + model::translation, t0, t1, t2);
    cop2(ctx, gtecmd::rt_ir_tr);
    short_matrix::ir_to_halves(ctx, out + model::translation, 2);
    charge(ctx, 77 - load_cost);
}

// a0 = out, a1 = M1, a2 = M2 (ShortMatrix each, M2 rigid): out = M1 x M2's
// inverse, rotation R1 R2^T (saturated) and translation t1 - R1 R2^T t2, each
// difference kept to its low 16 bits (it wraps). RT is left out's rotation.
// 85 instructions.
void short_matrix_relative(CpuContext* ctx) {
    const u32 out = ctx->r[a0], m1 = ctx->r[a1], m2 = ctx->r[a2];
    geom::matrix_load(ctx, m1, gte_rt);
    const u32 w0 = lw(ctx, m2), w1 = lw(ctx, m2 + 4), w2 = lw(ctx, m2 + 8), w3 = lw(ctx, m2 + 12),
              w4 = lw(ctx, m2 + 16);
    // Row r of M2 as V0: (m11, m12 | m13), (m21, m22 | m23), (m31, m32 | m33).
    const u32 rows[3][2] = {{w0, w1}, {(w1 >> 16) | (w2 << 16), w2 >> 16}, {w3, w4}};
    for (u32 r = 0; r < 3; r++) {
        set(ctx, t0, rows[r][0]);
        set(ctx, t1, rows[r][1]);
        mtc2(ctx, t0, gte_vxy0);
        mtc2(ctx, t1, gte_vz0);
        cop2(ctx, gtecmd::rt_v0);
        short_matrix::ir_to_halves(ctx, out + 2 * r, 6);
    }
    geom::matrix_load(ctx, out, gte_rt);
    short_matrix::ir_from_halves(ctx, m2 + model::translation, t0, t1, t2);
    cop2(ctx, gtecmd::rt_ir);
    mfc2(ctx, t5, gte_ir1);
    mfc2(ctx, t6, gte_ir2);
    mfc2(ctx, t7, gte_ir3);
    sh(ctx, out + 18, lh(ctx, m1 + 18) - ctx->r[t5]);
    sh(ctx, out + 20, lh(ctx, m1 + 20) - ctx->r[t6]);
    sh(ctx, out + 22, lh(ctx, m1 + 22) - ctx->r[t7]);
    charge(ctx, 85 - 2 * load_cost);
}

// a0 = object with flag 0x4, a pose buffer (+356) and joint states (+360):
// the pose buffer gets a ShortMatrix per part, the current frame's (from the
// shared pose buffer with a key step, else the stored frame) bent at every
// joint whose angles are not all zero. A rotated joint's part turns about its
// own origin; the correction from its unrotated to its rotated matrix is
// pushed and applied to the joints after it for as long as their parent
// index is not below the pushing joint's. Parts no joint writes keep the
// marker -32768 in their first element, and with no key step they then take
// the frame's matrix. Across the calls: s0 = joint index, s1 its JointEntry,
// s2 its JointState, s3 the correction stack's top, s4 the frame's matrices,
// s5 the pose buffer, s6 the part's frame matrix, s7 its pose matrix, fp the
// key step; the frame's words keep the joint and part counts, the object and
// the animation list.
void object_pose_apply_joints(CpuContext* ctx) {
    const Frame& f = object_pose_apply_joints_frame;
    prologue(ctx, f);
    const u32 frame = ctx->r[sp];
    const u32 object = ctx->r[a0];
    sw(ctx, frame + slot_object, object);
    charge(ctx, 16);
    if ((lhu(ctx, object + actor::head_flags) & actor::head_own_pose) == 0 ||
        lw(ctx, object + actor::pose_buffer) == 0 || lw(ctx, object + actor::joint_states) == 0) {
        epilogue(ctx, f);
        charge(ctx, 14);
        return;
    }
    const u32 rec = mathw::model_sets + mathw::model_set_size * lbu(ctx, object + actor::model_set);
    const u32 nparts = lw(ctx, lw(ctx, rec + model::part_table) - 4);
    const u32 list = lw(ctx, rec + model::anim_list);
    set(ctx, s5, lw(ctx, object + actor::pose_buffer));
    sw(ctx, frame + slot_pose, ctx->r[s5]);
    sw(ctx, frame + slot_parts, nparts);
    sw(ctx, frame + slot_list, list);
    charge(ctx, 18);
    for (u32 p = 0; s32(p) < s32(nparts); p++) {
        sh(ctx, ctx->r[s5] + model::short_matrix_size * p, model::uncomputed);
        charge(ctx, 5);
        loop_edge(ctx);
    }
    const u32 joints = lhu(ctx, lw(ctx, object + actor::joint_table) - 2);
    sw(ctx, frame + slot_joints, joints);
    const u32 entry = list + model::anim_entry_size * lbu(ctx, object + actor::anim_number);
    set(ctx, fp, lhu(ctx, entry + model::anim_key_step));
    if (ctx->r[fp] != 0) {
        set(ctx, s4, mathw::shared_pose);
    } else {
        mult(ctx, lbu(ctx, object + actor::anim_frame), nparts);
        set(ctx, s4, list + lw(ctx, entry + model::anim_data) + model::short_matrix_size * ctx->lo);
    }
    set(ctx, s3, frame + stack_bottom);
    set(ctx, s0, 0);
    charge(ctx, 22);
    auto stack_empty = [&] { return ctx->r[s3] < ctx->r[sp] + stack_first; };
    while (s32(ctx->r[s0]) < s32(lw(ctx, ctx->r[sp] + slot_joints))) {
        const u32 me = lw(ctx, ctx->r[sp] + slot_object), j = ctx->r[s0];
        set(ctx, s1, lw(ctx, me + actor::joint_table) + model::joint_size * j);
        set(ctx, s2, lw(ctx, me + actor::joint_states) + model::joint_state_size * j);
        const u32 part = lhu(ctx, ctx->r[s1] + model::joint_part);
        set(ctx, s6, ctx->r[s4] + model::short_matrix_size * part);
        set(ctx, s7, ctx->r[s5] + model::short_matrix_size * part);
        charge(ctx, 16);
        if (!stack_empty()) {
            const u32 parent = lhu(ctx, ctx->r[s1] + model::joint_parent);
            charge(ctx, 3);
            while (parent < lw(ctx, ctx->r[s3] + stack_joint)) {
                set(ctx, s3, ctx->r[s3] - stack_entry);
                charge(ctx, 6);
                if (stack_empty()) break;
                loop_edge(ctx);
            }
        }
        const u32 state = ctx->r[s2];
        const bool rotated = lh(ctx, state) != 0 || lh(ctx, state + 2) != 0 || lh(ctx, state + 4) != 0;
        charge(ctx, 8);
        if (!rotated) {
            if (stack_empty()) {
                halves_copy(ctx, ctx->r[s6], ctx->r[s7]);
            } else {
                move(ctx, a0, s7);
                move(ctx, a1, s3);
                move(ctx, a2, s6);
                charge(ctx, 5);
                CALL(short_matrix_compose, CHOSEN(0x8007d2d0));
            }
        } else {
            const u32 work = ctx->r[sp] + work_matrix;
            move(ctx, a0, s2);
            set(ctx, a1, work);
            charge(ctx, 4);
            CALL(render_mat_vec, CHOSEN(0x8007d32c));
            sh(ctx, work + 18, 0);
            sh(ctx, work + 20, 0);
            sh(ctx, work + 22, 0);
            set(ctx, a0, work);
            move(ctx, a1, s6);
            set(ctx, a2, work);
            charge(ctx, 8);
            CALL(short_matrix_compose, CHOSEN(0x8007d35c));
            charge(ctx, 3);
            if (!stack_empty()) {
                set(ctx, a0, work);
                move(ctx, a1, s3);
                set(ctx, a2, work);
                charge(ctx, 4);
                CALL(short_matrix_compose, CHOSEN(0x8007d378));
            }
            set(ctx, s3, ctx->r[s3] + stack_entry);
            move(ctx, a0, s3);
            set(ctx, a1, work);
            move(ctx, a2, s6);
            charge(ctx, 5);
            CALL(short_matrix_relative, CHOSEN(0x8007d394));
            sw(ctx, ctx->r[s3] + stack_joint, ctx->r[s0]);
            charge(ctx, 2);
            halves_copy(ctx, work, ctx->r[s7]);
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    charge(ctx, 2);
    if (ctx->r[fp] == 0) {
        const u32 parts = lw(ctx, ctx->r[sp] + slot_parts);
        for (u32 p = 0; s32(p) < s32(parts); p++) {
            const u32 at = ctx->r[s5] + model::short_matrix_size * p;
            charge(ctx, 7);
            if (lhu(ctx, at) == model::uncomputed) words_copy(ctx, ctx->r[s4] + model::short_matrix_size * p, at);
            loop_edge(ctx);
        }
    }
    epilogue(ctx, f);
    charge(ctx, 13);
}
