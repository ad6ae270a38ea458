// The world renderer's object passes of a segment cast, and the nearest actor
// sphere along a segment.
#include "game/world/segment_cast.h"

#include "game/gpu_lib/geom_setters.h"
#include "game/math/cast_words.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/math/isqrt_table.h"
#include "game/math/math_words.h"
#include "game/math/mesh_cast.h"
#include "game/math/segment_cull.h"
#include "game/math/vec3_ops.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/object_core/script_records.h"
#include "game/world/world_words.h"

using namespace kit;

FRAME_CHOSEN(segment_cast_object_list, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(segment_cast_object_array, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(segment_cast_finish, 24, s0, 16, ra, 20);
// sp+16: the offset o, three words.
FRAME_CHOSEN(segment_cast_model, 48, s0, 32, s1, 36, s2, 40, ra, 44);
// sp+16: a Vec3 of work, sp+28: the shift count 12.
FRAME_CHOSEN(segment_cast_spheres, 64, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, ra, 52);

namespace {

constexpr u32 world_list = 0x800ff794;
constexpr u32 work_matrix = 0x800ed720;  // 3 x 3, then the translation at +20
constexpr u32 outcode_and = 0x800ffa32;
constexpr u32 model_pointer = 0x800ff9e8;
constexpr u32 scratch_vertices = 0x1f800000;
constexpr u32 scratch_vertex_room = 128;

void stamps_clear(CpuContext* ctx, u32 head) {
    set(ctx, v0, lw(ctx, head));
    charge(ctx, 2);
    while (ctx->r[v0] != 0) {
        sh(ctx, ctx->r[v0] + cast::object_stamp, 0);
        set(ctx, v0, lw(ctx, ctx->r[v0] + 28));
        charge(ctx, 4);
        loop_edge(ctx);
    }
}

}  // namespace

// Advances the cast stamp, never to 0: on the wrap to 1 the stamps of the
// world list and of the castable actor list are cleared. Objects on neither
// (placed objects that only stand in grid cells) keep theirs, and one whose
// stale stamp equals a later cast's is passed over once in that cast.
void cast_stamp_next(CpuContext* ctx) {
    set(ctx, v0, (lhu(ctx, cast::stamp_counter) + 1) & 0xffff);
    sh(ctx, cast::stamp_counter, ctx->r[v0]);
    charge(ctx, 5);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 1);
        sh(ctx, cast::stamp_counter, 1);
        charge(ctx, 2);
        stamps_clear(ctx, world_list);
        stamps_clear(ctx, mathw::list_5dc);
    }
    set(ctx, v0, 1);
    charge(ctx, 2);
}

// a0 = first object of a list (links +28) or 0, a1 = cast record: every
// object the cull pass leaves and no earlier walk of this cast has dealt with
// has its model tested.
void segment_cast_object_list(CpuContext* ctx) {
    const u32 r = ctx->r[a1];
    charge(ctx, 4);
    if (ctx->r[a0] == 0 || lw(ctx, r + cast::length) == 0) return;
    const Frame& f = segment_cast_object_list_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, r + cast::rotation);
    charge(ctx, 4);
    CALL(geom_set_rotation, CHOSEN(0x8007bed0));
    move(ctx, a2, s1);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    set(ctx, a3, lhu(ctx, ctx->r[a2] + cast::stamp));
    charge(ctx, 5);
    CALL(segment_cull_object_list, CHOSEN(0x8007bee4));
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0], rec = ctx->r[s1], st = lhu(ctx, rec + cast::stamp);
        charge(ctx, 5);
        if (lhu(ctx, o + cast::object_stamp) != st) {
            sh(ctx, o + cast::object_stamp, st);
            move(ctx, a0, s0);
            set(ctx, a1, rec);
            charge(ctx, 3);
            CALL(segment_cast_model, CHOSEN(0x8007bf08));
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + 28));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}

// a0 = a grid cell's array of object addresses ended by 0, or 0; a1 = cast
// record: as the list walk.
void segment_cast_object_array(CpuContext* ctx) {
    const u32 r = ctx->r[a1];
    charge(ctx, 4);
    if (ctx->r[a0] == 0 || lw(ctx, r + cast::length) == 0) return;
    const Frame& f = segment_cast_object_array_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, r + cast::rotation);
    charge(ctx, 4);
    CALL(geom_set_rotation, CHOSEN(0x8007bf5c));
    move(ctx, a2, s1);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    set(ctx, a3, lhu(ctx, ctx->r[a2] + cast::stamp));
    charge(ctx, 5);
    CALL(segment_cull_object_array, CHOSEN(0x8007bf70));
    while (lw(ctx, ctx->r[s0]) != 0) {
        const u32 o = lw(ctx, ctx->r[s0]), rec = ctx->r[s1], st = lhu(ctx, rec + cast::stamp);
        charge(ctx, 6);
        if (lhu(ctx, o + cast::object_stamp) != st) {
            sh(ctx, o + cast::object_stamp, st);
            set(ctx, a0, o);
            set(ctx, a1, rec);
            charge(ctx, 3);
            CALL(segment_cast_model, CHOSEN(0x8007bf98));
        }
        set(ctx, s0, ctx->r[s0] + 4);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}

// a0 = cast record: v0 = 1 when an object was hit, its face's normal then
// turned into world axes by the object's angles (+120..+124); else 0.
void segment_cast_finish(CpuContext* ctx) {
    const u32 r = ctx->r[a0];
    charge(ctx, 3);
    if (lw(ctx, r + cast::hit_object) == 0) {
        set(ctx, v0, 0);
        return;
    }
    const Frame& f = segment_cast_finish_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    set(ctx, a0, lw(ctx, r + cast::hit_object) + 16);
    set(ctx, a1, work_matrix);
    charge(ctx, 4);
    CALL(render_mat_vec, CHOSEN(0x8007c010));
    set(ctx, a0, work_matrix);
    charge(ctx, 2);
    CALL(geom_set_rotation, CHOSEN(0x8007c018));
    set(ctx, t3, lw(ctx, cast::hit_normal_entry));
    lwc2(ctx, gte_vxy0, ctx->r[t3]);
    lwc2(ctx, gte_vz0, ctx->r[t3] + 4);
    cop2(ctx, gtecmd::rt_v0);
    mfc2(ctx, t0, gte_ir1);
    mfc2(ctx, t1, gte_ir2);
    mfc2(ctx, t2, gte_ir3);
    const u32 at = ctx->r[s0] + cast::hit_normal;
    sh(ctx, at, ctx->r[t0]);
    sh(ctx, at + 2, ctx->r[t1]);
    sh(ctx, at + 4, ctx->r[t2]);
    set(ctx, v0, 1);
    epilogue(ctx, f);
    charge(ctx, 16);
}

// a0 = object, a1 = cast record: the object's model is brought into the
// segment's frame and, unless all its vertices lie beyond one side of the
// segment, its faces are tested; a trigger face hit runs its script record.
void segment_cast_model(CpuContext* ctx) {
    const u32 o = ctx->r[a0], r = ctx->r[a1];
    charge(ctx, 3);
    if ((lhu(ctx, o + cast::cast_flags) & cast::flags_uncast) != 0) return;
    const Frame& f = segment_cast_model_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, r + cast::rotation);
    charge(ctx, 4);
    CALL(geom_set_color_matrix, CHOSEN(0x8007c0a0));
    {
        const u32 table = lw(ctx, mathw::model_sets + 16 + mathw::model_set_size * lbu(ctx, o + 27));
        const u32 model = lw(ctx, table + 4 * lhu(ctx, o + cast::part_index));
        sw(ctx, model_pointer, model);
        set(ctx, s2, lw(ctx, model + cast::mesh_vertex_count) <= scratch_vertex_room
                         ? scratch_vertices
                         : lw(ctx, world::vertex_work_pointer));
        charge(ctx, 16);
    }
    const u32 offset = ctx->r[sp] + 16;
    const bool plain = (lw(ctx, o + 16) | lhu(ctx, o + 20)) == 0;
    const bool scaled = (lhu(ctx, o + cast::cast_flags) & cast::flags_scaled) != 0;
    charge(ctx, 6);
    if (plain && !scaled) {
        for (u32 k = 0; k < 3; k++) sw(ctx, offset + 4 * k, sra(lw(ctx, o + 4 + 4 * k) - lw(ctx, r + 4 * k), 12));
        ctc2(ctx, zero, gte_trx);
        ctc2(ctx, zero, gte_try);
        ctc2(ctx, zero, gte_trz);
        charge(ctx, 18);
    } else {
        const u32 d[3] = {sra(lw(ctx, o + 4) - lw(ctx, r), 12), sra(lw(ctx, o + 8) - lw(ctx, r + 4), 12),
                          sra(lw(ctx, o + 12) - lw(ctx, r + 8), 12)};
        if (lbu(ctx, r + cast::straight_down) != 0) {
            sw(ctx, work_matrix + 20, d[0]);
            sw(ctx, work_matrix + 24, sra(lw(ctx, r + 8) - lw(ctx, o + 12), 12));
            sw(ctx, work_matrix + 28, d[1]);
            charge(ctx, 20);
        } else {
            sw(ctx, work_matrix + 20, d[0]);
            sw(ctx, work_matrix + 24, d[1]);
            sw(ctx, work_matrix + 28, d[2]);
            set(ctx, t0, (d[0] & 0xffff) | (d[1] << 16));
            set(ctx, t1, d[2]);
            mtc2(ctx, t0, gte_vxy0);
            mtc2(ctx, t1, gte_vz0);
            cop2(ctx, 0x004c6012);  // LCM x V0, sf set, no translation
            swc2(ctx, gte_mac1, work_matrix + 20);
            swc2(ctx, gte_mac2, work_matrix + 24);
            swc2(ctx, gte_mac3, work_matrix + 28);
            charge(ctx, 30);
        }
        for (u32 k = 0; k < 3; k++) sw(ctx, offset + 4 * k, 0);
        set(ctx, a0, work_matrix);
        charge(ctx, 5);
        CALL(geom_set_translation, CHOSEN(0x8007c1c0));
        if (!plain) {
            set(ctx, a0, ctx->r[s0] + 16);
            set(ctx, a1, work_matrix);
            charge(ctx, 3);
            CALL(render_mat_vec, CHOSEN(0x8007c1d8));
            if (scaled) {
                move(ctx, a0, s0);
                set(ctx, a1, work_matrix);
                charge(ctx, 3);
                CALL(matrix_scale_columns, CHOSEN(0x8007c1f0));
            }
        } else {
            set(ctx, a0, work_matrix);
            charge(ctx, 2);
            CALL(matrix_identity, CHOSEN(0x8007c208));
            move(ctx, a0, s0);
            set(ctx, a1, work_matrix);
            charge(ctx, 3);
            CALL(matrix_scale_columns, CHOSEN(0x8007c218));
        }
        set(ctx, a0, work_matrix);
        set(ctx, a1, work_matrix);
        charge(ctx, 3);
        CALL(render_color_rotate_vectors, CHOSEN(0x8007c228));
        set(ctx, a0, work_matrix);
        charge(ctx, 2);
        CALL(geom_set_color_matrix, CHOSEN(0x8007c234));
    }
    set(ctx, a0, lw(ctx, model_pointer));
    move(ctx, a1, s2);
    set(ctx, a2, lw(ctx, ctx->r[s1] + cast::length));
    set(ctx, a3, offset);
    charge(ctx, 6);
    CALL(mesh_transform_outcodes, CHOSEN(0x8007c260));
    sh(ctx, outcode_and, ctx->r[v0]);
    charge(ctx, 3);
    if ((ctx->r[v0] & cast::outcodes_all) != 0) {
        epilogue(ctx, f);
        charge(ctx, 5);
        return;
    }
    sw(ctx, cast::special_report, 0xffffffffu);
    set(ctx, a0, lw(ctx, model_pointer));
    move(ctx, a1, s2);
    move(ctx, a2, s1);
    move(ctx, a3, s0);
    charge(ctx, 7);
    CALL(segment_cast_mesh_faces, CHOSEN(0x8007c290));
    charge(ctx, 3);
    if (lw(ctx, cast::special_report) != 0xffffffffu) {
        set(ctx, a0, lbu(ctx, ctx->r[s0] + 27));
        charge(ctx, 2);
        CALL(model_slot_index, CHOSEN(0x8007c2b0));
        // An object whose set is in neither world slot has no trigger table.
        charge(ctx, 2);
        if (ctx->r[v0] <= 1) {
            const u32 slot = ctx->r[v0];
            const u32 table = lw(ctx, models::slot_tails + 4 * slot);
            set(ctx, a0, lw(ctx, table + 4 * lw(ctx, cast::special_report)));
            sw(ctx, models::replacement_slot, slot ^ 1);
            sw(ctx, cast::only_special, 0);
            charge(ctx, 12);
            CALL(script_records_run, CHOSEN(0x8007c2f0));
        }
    }
    epilogue(ctx, f);
    charge(ctx, 5);
}

// a0 = start, a1 = end (Vec3), a2 = the point written on a hit, a3 = first
// actor of a list (links +28) or 0, fifth argument = an actor left out: v0 =
// the actor whose hit sphere the segment meets with the nearest point of
// closest approach along it, or 0.
void segment_cast_spheres(CpuContext* ctx) {
    const Frame& f = segment_cast_spheres_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, arg_slot(ctx, f, 4)));
    sw(ctx, 0x800ffa84, 0);
    sw(ctx, 0x800ed634, 0x7fffffff);
    set(ctx, t0, 12);
    sw(ctx, ctx->r[sp] + 28, ctx->r[t0]);
    set(ctx, a0, 0x800ed5c0);
    move(ctx, a1, s1);
    move(ctx, a2, s0);
    charge(ctx, 20);
    CALL(vec3_sub, CHOSEN(0x8007c3f0));
    set(ctx, a0, 0x800ed5c0);
    set(ctx, a1, 0x800ed5c0);
    set(ctx, a2, ctx->r[sp] + 28);
    charge(ctx, 4);
    CALL(vec3_shift_right, CHOSEN(0x8007c400));
    for (u32 k = 0; k < 3; k++) lwc2(ctx, gte_ir1 + k, 0x800ed5c0 + 4 * k);
    cop2(ctx, gtecmd::sqr);
    for (u32 k = 0; k < 3; k++) swc2(ctx, gte_mac1 + k, 0x800ed5e4 + 4 * k);
    set(ctx, a0, lw(ctx, 0x800ed5e4) + lw(ctx, 0x800ed5e8) + lw(ctx, 0x800ed5ec));
    charge(ctx, 16);
    CALL(isqrt_table, CHOSEN(0x8007c440));
    sw(ctx, 0x800ffa14, ctx->r[v0]);
    charge(ctx, 3);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, f);
        charge(ctx, 9);
        return;
    }
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, 0x800ed5c0);
    set(ctx, a2, ctx->r[sp] + 28);
    charge(ctx, 3);
    CALL(vec3_shift_left, CHOSEN(0x8007c464));
    set(ctx, a0, 0x800ed5c0);
    set(ctx, a1, ctx->r[sp] + 16);
    set(ctx, a2, 0x800ffa14);
    charge(ctx, 4);
    CALL(vec3_div_scalar, CHOSEN(0x8007c474));
    {
        const u32 u[3] = {lw(ctx, 0x800ed5c0), lw(ctx, 0x800ed5c4), lw(ctx, 0x800ed5c8)};
        set(ctx, t0, u[0]);
        ctc2(ctx, t0, gte_rt + 0);
        set(ctx, t0, u[1]);
        ctc2(ctx, t0, gte_rt + 2);
        set(ctx, t0, u[2]);
        ctc2(ctx, t0, gte_rt + 4);
        for (u32 k = 0; k < 3; k++) sh(ctx, 0x800ffa44 + 2 * k, u[k]);
        set(ctx, t0, lw(ctx, 0x800ffa44));
        ctc2(ctx, t0, gte_llm + 0);
        set(ctx, t0, lw(ctx, 0x800ffa48));
        ctc2(ctx, t0, gte_llm + 1);
        for (u32 k = 0; k < 3; k++) {
            const u32 st = lw(ctx, ctx->r[s0] + 4 * k), en = lw(ctx, ctx->r[s1] + 4 * k);
            const bool ahead = slt(st, en) != 0;
            sw(ctx, 0x800ed5cc + 4 * k, ahead ? st : en);
            sw(ctx, 0x800ed5d8 + 4 * k, ahead ? en : st);
        }
        charge(ctx, 48);
    }
    for (; ctx->r[s3] != 0; set(ctx, s3, lw(ctx, ctx->r[s3] + 28)), charge(ctx, 3), loop_edge(ctx)) {
        const u32 o = ctx->r[s3];
        charge(ctx, 4);
        if ((lhu(ctx, o + 78) & 0x40) != 0 || o == ctx->r[s4]) continue;
        const u32 radius = lhu(ctx, o + 212);
        const u32 wide = radius << 12;
        sw(ctx, 0x800ff9f0, wide);
        bool outside = false;
        for (u32 k = 0; k < 3 && !outside; k++) {
            const u32 p = lw(ctx, o + 4 + 4 * k);
            outside = slt(p + wide, lw(ctx, 0x800ed5cc + 4 * k)) != 0 ||
                      slt(lw(ctx, 0x800ed5d8 + 4 * k), p - wide) != 0;
            charge(ctx, 10);
        }
        charge(ctx, 4);
        if (outside) continue;
        set(ctx, a0, 0x800ed5f0);
        set(ctx, a1, o + 4);
        move(ctx, a2, s0);
        charge(ctx, 3);
        CALL(vec3_sub, CHOSEN(0x8007c5a0));
        set(ctx, a0, 0x800ed5f0);
        set(ctx, a1, 0x800ed5f0);
        set(ctx, a2, ctx->r[sp] + 28);
        charge(ctx, 4);
        CALL(vec3_shift_right, CHOSEN(0x8007c5b0));
        const u32 a = ctx->r[s3];
        for (u32 k = 0; k < 3; k++) lwc2(ctx, gte_ir1 + k, 0x800ed5f0 + 4 * k);
        cop2(ctx, gtecmd::op);
        cop2(ctx, gtecmd::sqr);
        for (u32 k = 0; k < 3; k++) swc2(ctx, gte_mac1 + k, 0x800ed5e4 + 4 * k);
        mult(ctx, lhu(ctx, a + 212), lhu(ctx, a + 212));
        const u32 r2 = ctx->lo;
        sw(ctx, 0x800ffa10, r2);
        charge(ctx, 22);
        if (!slt(lw(ctx, 0x800ed5e4) + lw(ctx, 0x800ed5e8) + lw(ctx, 0x800ed5ec), r2)) continue;
        set(ctx, t0, (lw(ctx, 0x800ed5f0) & 0xffff) | lw(ctx, 0x800ed5f4) << 16);
        mtc2(ctx, t0, gte_vxy0);
        lwc2(ctx, gte_vz0, 0x800ed5f8);
        cop2(ctx, gtecmd::l_v0);
        swc2(ctx, gte_mac1, 0x800ffa18);
        const u32 t = lw(ctx, 0x800ffa18);
        charge(ctx, 12);
        if (!slt(t, lw(ctx, 0x800ed634))) continue;
        bool hit;
        if (s32(t) < 0) {
            for (u32 k = 0; k < 3; k++) lwc2(ctx, gte_ir1 + k, 0x800ed5f0 + 4 * k);
            cop2(ctx, gtecmd::sqr);
            for (u32 k = 0; k < 3; k++) swc2(ctx, gte_mac1 + k, 0x800ed5e4 + 4 * k);
            hit = slt(lw(ctx, 0x800ed5e4) + lw(ctx, 0x800ed5e8) + lw(ctx, 0x800ed5ec), lw(ctx, 0x800ffa10)) != 0;
            charge(ctx, 16);
        } else if (!slt(lw(ctx, 0x800ffa14), t)) {
            hit = true;
            charge(ctx, 3);
        } else {
            set(ctx, a0, 0x800ed5fc);
            set(ctx, a1, a + 4);
            move(ctx, a2, s1);
            charge(ctx, 6);
            CALL(vec3_sub, CHOSEN(0x8007c6e0));
            set(ctx, a0, 0x800ed5fc);
            set(ctx, a1, 0x800ed5fc);
            set(ctx, a2, ctx->r[sp] + 28);
            charge(ctx, 4);
            CALL(vec3_shift_right, CHOSEN(0x8007c6f0));
            for (u32 k = 0; k < 3; k++) lwc2(ctx, gte_ir1 + k, 0x800ed5fc + 4 * k);
            cop2(ctx, gtecmd::sqr);
            for (u32 k = 0; k < 3; k++) swc2(ctx, gte_mac1 + k, 0x800ed5e4 + 4 * k);
            hit = slt(lw(ctx, 0x800ed5e4) + lw(ctx, 0x800ed5e8) + lw(ctx, 0x800ed5ec), lw(ctx, 0x800ffa10)) != 0;
            charge(ctx, 16);
        }
        if (hit) {
            sw(ctx, 0x800ffa84, ctx->r[s3]);
            sw(ctx, 0x800ed634, t);
            charge(ctx, 3);
        }
    }
    charge(ctx, 3);
    if (lw(ctx, 0x800ffa84) != 0) {
        for (u32 k = 0; k < 3; k++) lwc2(ctx, gte_ir1 + k, 0x800ed5c0 + 4 * k);
        lwc2(ctx, gte_ir0, 0x800ed634);
        cop2(ctx, gtecmd::gpf);
        for (u32 k = 0; k < 3; k++) swc2(ctx, gte_mac1 + k, ctx->r[s2] + 4 * k);
        move(ctx, a0, s2);
        set(ctx, a1, ctx->r[sp] + 28);
        charge(ctx, 14);
        CALL(vec3_shift_left_by, CHOSEN(0x8007c940));
        move(ctx, a0, s2);
        move(ctx, a1, s0);
        charge(ctx, 2);
        CALL(vec3_add_to, CHOSEN(0x8007c94c));
    }
    set(ctx, v0, lw(ctx, 0x800ffa84));
    epilogue(ctx, f);
    charge(ctx, 10);
}
