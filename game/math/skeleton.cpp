#include "game/math/skeleton.h"

#include "game/engine/heap.h"
#include "game/math/actor_fields.h"
#include "game/math/math_words.h"
#include "game/math/model_fields.h"
#include "game/world/anim_pose_interpolate.h"

using namespace kit;

FRAME(object_skeleton_init, 32, s0, 16, s1, 20, ra, 24);
FRAME(object_pose_interpolate, 32, ra, 24);

namespace {

u32 model_set_record(CpuContext* ctx, u32 object) {
    return mathw::model_sets + mathw::model_set_size * lbu(ctx, object + actor::model_set);
}

u32 part_count(CpuContext* ctx, u32 rec) { return lw(ctx, lw(ctx, rec + model::part_table) - 4); }

}  // namespace

// a0 = object, a1 = joint data (u16 count at +2, JointEntry records from +4):
// +364 = the joint table, +356 = a pose buffer of a ShortMatrix per part and
// +360 = a JointState per joint, both from pool 0 of the heap (not tested),
// the joint states cleared; each joint's +10 = the index of the first joint
// (itself included) whose part is its parent part, or 0xffff. The links are
// written into the joint data, which every object of the model shares. s0 =
// object, s1 = joint data.
void object_skeleton_init(CpuContext* ctx) {
    prologue(ctx, object_skeleton_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 object = ctx->r[s0];
    sw(ctx, object + actor::joint_table, ctx->r[s1] + model::joint_entries);
    set(ctx, a0, model::short_matrix_size * part_count(ctx, model_set_record(ctx, object)));
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 20);
    CALL(heap_alloc, CHOSEN(0x8007cb1c));
    sw(ctx, ctx->r[s0] + actor::pose_buffer, ctx->r[v0]);
    set(ctx, a0, model::joint_state_size * lhu(ctx, ctx->r[s1] + model::joint_count));
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 8);
    CALL(heap_alloc, CHOSEN(0x8007cb3c));
    sw(ctx, ctx->r[s0] + actor::joint_states, ctx->r[v0]);
    const u32 count = lhu(ctx, ctx->r[s1] + model::joint_count);
    charge(ctx, 5);
    for (u32 j = 0; s32(j) < s32(count); j++) {
        const u32 state = lw(ctx, ctx->r[s0] + actor::joint_states) + model::joint_state_size * j;
        for (u32 k = 10; s32(k) >= 0; k -= 2) sh(ctx, state + k, 0);
        charge(ctx, 13);
        loop_edge(ctx);
    }
    charge(ctx, 2);
    for (u32 j = 0; s32(j) < s32(count); j++) {
        const u32 table = lw(ctx, ctx->r[s0] + actor::joint_table);
        const u32 entry = table + model::joint_size * j;
        const u32 parent_part = lhu(ctx, entry + model::joint_parent_part);
        charge(ctx, 8);
        u32 i = 0;
        for (; s32(i) < s32(count); i++) {
            charge(ctx, 6);
            if (lhu(ctx, table + model::joint_size * i + model::joint_part) == parent_part) break;
            loop_edge(ctx);
        }
        sh(ctx, entry + model::joint_parent, s32(i) < s32(count) ? i : 0xffff);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    epilogue(ctx, object_skeleton_init_frame);
    charge(ctx, 5);
}

// a0 = object: with a key-framed animation (key step k not 0), every row of
// every part of the current frame is interpolated into the shared pose
// buffer: rows 4 x nparts from part 0, key spacing k + 1 (the fifth and sixth
// arguments at sp+16 and sp+20). Nothing otherwise.
void object_pose_interpolate(CpuContext* ctx) {
    prologue(ctx, object_pose_interpolate_frame);
    const u32 object = ctx->r[a0];
    const u32 rec = model_set_record(ctx, object);
    const u32 list = lw(ctx, rec + model::anim_list);
    const u32 step = lhu(ctx, list + model::anim_entry_size * lbu(ctx, object + actor::anim_number) + model::anim_key_step);
    charge(ctx, 12);
    if (step != 0) {
        const u32 nparts = part_count(ctx, rec);
        sw(ctx, ctx->r[sp] + 16, 0);
        sw(ctx, ctx->r[sp] + 20, nparts);
        set(ctx, a0, 4 * nparts);
        set(ctx, a1, step + 1);
        set(ctx, a2, list);
        set(ctx, a3, object);
        charge(ctx, 10);
        CALL(anim_pose_interpolate, CHOSEN(0x8007cf24));
    }
    epilogue(ctx, object_pose_interpolate_frame);
    charge(ctx, 3);
}
