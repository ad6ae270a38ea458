// Stand-ins until the world renderer lands: the passes as the cast needs
// them, without trigger faces' scripts; the actor-sphere test meets nothing.
#include "game/world/segment_cast.h"

#include "game/gpu_lib/geom_setters.h"
#include "game/math/cast_words.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/math/math_words.h"
#include "game/math/mesh_cast.h"
#include "game/math/segment_cull.h"

using namespace kit;

FRAME_CHOSEN(segment_cast_object_list, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(segment_cast_object_array, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(segment_cast_finish, 24, s0, 16, ra, 20);
FRAME_CHOSEN(segment_cast_model, 48, s0, 32, s1, 36, ra, 40);

namespace {

constexpr u32 list_794 = 0x800ff794;
constexpr u32 work_matrix = 0x800ed720;
constexpr u32 vertex_work_pointer = 0x800ffac0;
constexpr u32 outcode_and = 0x800ffa32;
constexpr u32 model_pointer = 0x800ff9e8;

void stamps_clear(CpuContext* ctx, u32 head) {
    for (u32 o = lw(ctx, head); o != 0; o = lw(ctx, o + 28)) {
        sh(ctx, o + cast::object_stamp, 0);
        charge(ctx, 4);
        loop_edge(ctx);
    }
}

}  // namespace

void cast_stamp_next(CpuContext* ctx) {
    const u32 n = (lhu(ctx, cast::stamp_counter) + 1) & 0xffff;
    sh(ctx, cast::stamp_counter, n);
    set(ctx, v0, 1);
    charge(ctx, 6);
    if (n != 0) return;
    sh(ctx, cast::stamp_counter, 1);
    stamps_clear(ctx, list_794);
    stamps_clear(ctx, mathw::list_5dc);
}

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
    const u32 normal = lw(ctx, cast::hit_normal_entry);
    lwc2(ctx, gte_vxy0, normal);
    lwc2(ctx, gte_vz0, normal + 4);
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
    const u32 table = lw(ctx, mathw::model_sets + 16 + mathw::model_set_size * lbu(ctx, o + 27));
    const u32 model = lw(ctx, table + 4 * lhu(ctx, o + cast::part_index));
    sw(ctx, model_pointer, model);
    const u32 buffer = lw(ctx, model + cast::mesh_vertex_count) < 129 ? 0x1f800000 : lw(ctx, vertex_work_pointer);
    const u32 offset = ctx->r[sp] + 16;
    const bool plain = (lw(ctx, o + 16) | lhu(ctx, o + 20)) == 0;
    const bool scaled = (lhu(ctx, o + cast::cast_flags) & cast::flags_scaled) != 0;
    charge(ctx, 16);
    if (plain && !scaled) {
        for (u32 k = 0; k < 3; k++)
            sw(ctx, offset + 4 * k, sra(lw(ctx, o + 4 + 4 * k) - lw(ctx, r + 4 * k), 12));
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
        } else {
            sw(ctx, work_matrix + 20, d[0]);
            sw(ctx, work_matrix + 24, d[1]);
            sw(ctx, work_matrix + 28, d[2]);
            set(ctx, t0, (d[0] & 0xffff) | (d[1] << 16));
            set(ctx, t1, d[2]);
            mtc2(ctx, t0, gte_vxy0);
            mtc2(ctx, t1, gte_vz0);
            cop2(ctx, 0x004c6012);  // LCM x V0
            swc2(ctx, gte_mac1, work_matrix + 20);
            swc2(ctx, gte_mac2, work_matrix + 24);
            swc2(ctx, gte_mac3, work_matrix + 28);
        }
        for (u32 k = 0; k < 3; k++) sw(ctx, offset + 4 * k, 0);
        set(ctx, a0, work_matrix);
        charge(ctx, 30);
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
    set(ctx, a1, buffer);
    set(ctx, a2, lw(ctx, ctx->r[s1] + cast::length));
    set(ctx, a3, offset);
    charge(ctx, 6);
    CALL(mesh_transform_outcodes, CHOSEN(0x8007c260));
    sh(ctx, outcode_and, ctx->r[v0]);
    charge(ctx, 3);
    if ((ctx->r[v0] & cast::outcodes_all) == 0) {
        sw(ctx, cast::special_report, 0xffffffff);
        set(ctx, a0, lw(ctx, model_pointer));
        set(ctx, a1, buffer);
        move(ctx, a2, s1);
        move(ctx, a3, s0);
        charge(ctx, 7);
        CALL(segment_cast_mesh_faces, CHOSEN(0x8007c290));
        charge(ctx, 3);
        if (lw(ctx, cast::special_report) != 0xffffffff) {
            sw(ctx, cast::only_special, 0);
            charge(ctx, 2);
        }
    }
    epilogue(ctx, f);
    charge(ctx, 5);
}

void segment_cast_spheres(CpuContext* ctx) {
    sw(ctx, 0x800ffa84, 0);
    sw(ctx, 0x800ed634, 0x7fffffff);
    set(ctx, v0, 0);
    charge(ctx, 6);
}
