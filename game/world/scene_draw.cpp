#include "game/world/scene_draw.h"

#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/models/model_set_words.h"
#include "game/object_core/empty_method.h"
#include "game/world/actor_parts.h"
#include "game/world/model_draw.h"
#include "game/world/object_list_cull.h"
#include "game/world/part_normal_light.h"
#include "game/world/part_reflection_uv.h"
#include "game/world/uv_animate.h"
#include "game/world/world_words.h"
#include "runtime/mesh_draw_params.h"

using namespace kit;

// The object's offset from the camera at sp+16, its view-space position at
// sp+32, its matrix at sp+48 and the screen matrix times it at sp+80. The
// object in s0, its model set's record in s1, its part in s2, whether it is
// rotated or scaled in s3, the primitive pointer before a jointed actor in s4.
FRAME_CHOSEN(scene_draw, 144, s0, 112, s1, 116, s2, 120, s3, 124, s4, 128, ra, 136);

namespace {

constexpr u32 offset_vector = 16;
constexpr u32 view_position = 32;
constexpr u32 object_matrix = 48;
constexpr u32 product_matrix = 80;

// ActorObject.
constexpr u32 obj_flags = 0;
constexpr u32 obj_position = 4;
constexpr u32 obj_angles = 16;
constexpr u32 obj_angle_z = 20;
constexpr u32 obj_part_index = 22;
constexpr u32 obj_model_set = 27;
constexpr u32 obj_next = 28;
constexpr u32 obj_colour = 32;
constexpr u32 obj_semi_bits = 44;

constexpr u32 flag_jointed = 0x0002;
constexpr u32 flag_surface_test = 0x0008;
constexpr u32 flag_after_draw = 0x0040;
constexpr u32 flag_lit = 0x0080;
constexpr u32 flag_scaled = 0x0200;
constexpr u32 flag_coloured = 0x0400;
constexpr u32 flag_semi = 0x0800;
constexpr u32 flag_lit_plain = 0x1000;
constexpr u32 flag_not_drawn = 0x8001;

// ModelPart flags.
constexpr u32 part_reflective = 0x0001;
constexpr u32 part_nothing_drawn = 0x0020;

constexpr u32 camera_screen = 116;
constexpr u32 far_plane_offset = 0x800f25d6;
constexpr u32 near_plane_offset = 0x800f25de;
constexpr u32 world_list = 0x800ff794;
constexpr u32 world_slot0_set = 0x800ff778;
constexpr u32 world_slot1_set = 0x800ff77c;
constexpr u32 last_colour = 0x800ffb20;
constexpr u32 prim_pointer = 0x800ff668;
constexpr u32 normal_colour_buffer = 0x800f3e70;

// The MeshDrawParams words every drawn object gets.
void params_fill(CpuContext* ctx) {
    sw(ctx, mesh_params::fog_start, lw(ctx, world::fog_start));
    sw(ctx, mesh_params::fog_shift, lw(ctx, world::fog_shift));
    sw(ctx, mesh_params::clut_or, lw(ctx, world::scene_image_clut_word));
    sw(ctx, mesh_params::tpage_or, lw(ctx, world::scene_image_tpage_word));
    sw(ctx, mesh_params::bias_2000, u32(s32(s16(lhu(ctx, world::ot_bias_2000)))));
    sw(ctx, mesh_params::bias_4000, u32(s32(s16(lhu(ctx, world::ot_bias_4000)))));
    charge(ctx, 18);
}

// The draw-flags word of the object in s0, with its colour where it has one.
void draw_flags_fill(CpuContext* ctx) {
    const u32 o = ctx->r[s0];
    const u32 flags = lhu(ctx, o + obj_flags);
    u32 w = lw(ctx, world::polygon_flag_modifier);
    const u32 c = lw(ctx, o + obj_colour) & 0x00ffffff;
    const u32 r = (c & 0xff) << 6, g = ((c >> 8) & 0xff) << 6, b = ((c >> 16) & 0xff) << 6;
    charge(ctx, 6);
    if (flags & flag_lit) {
        w = (flags & flag_lit_plain) ? (w & 0xfff70000) : (w | 0x000c);
        charge(ctx, 5);
        if (flags & flag_coloured) {
            sw(ctx, last_colour, c);
            sh(ctx, world::back_colour, r);
            sh(ctx, world::back_colour + 2, g);
            sh(ctx, world::back_colour + 4, b);
            charge(ctx, 14);
        }
    } else if (flags & flag_coloured) {
        w = (w & 0xfffb0000) | 0x0008;
        sw(ctx, last_colour, c);
        sw(ctx, mesh_params::colour, c);
        sw(ctx, mesh_params::light_r, r);
        sw(ctx, mesh_params::light_g, g);
        sw(ctx, mesh_params::light_b, b);
        charge(ctx, 18);
    }
    charge(ctx, 3);
    if (flags & flag_semi) {
        w = (w & 0xfffffe7f) | (lw(ctx, o + obj_semi_bits) & 0x0180) | 0x0040;
        charge(ctx, 6);
    }
    sw(ctx, mesh_params::draw_flags, w);
    charge(ctx, 1);
}

// A single-part model: the object in s0, its set's record in s1.
void model_object_draw(CpuContext* ctx) {
    const u32 parts = lw(ctx, ctx->r[s1] + models::rec_models);
    set(ctx, s2, lw(ctx, parts + 4 * lhu(ctx, ctx->r[s0] + obj_part_index)));
    charge(ctx, 7);
    if (lw(ctx, ctx->r[s2]) & part_nothing_drawn) return;
    const u32 camera = lw(ctx, world::camera_pointer);
    set(ctx, a0, camera + camera_screen);
    charge(ctx, 4);
    CALL(geom_set_rotation, CHOSEN(0x8007ee20));
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    // The offset from the camera and its view-space position.
    const u32 o = ctx->r[s0], cam = lw(ctx, world::camera_pointer), off = ctx->r[sp] + offset_vector;
    for (u32 i = 0; i < 3; i++)
        sw(ctx, off + 4 * i, sra(lw(ctx, o + obj_position + 4 * i), 12) - lw(ctx, cam + 4 + 4 * i));
    set(ctx, t0, (lw(ctx, off) & 0xffff) | (lw(ctx, off + 4) << 16));
    set(ctx, t1, lw(ctx, off + 8));
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    cop2(ctx, gtecmd::rt_v0);
    const u32 view = ctx->r[sp] + view_position;
    swc2(ctx, gte_mac1, view);
    swc2(ctx, gte_mac2, view + 4);
    swc2(ctx, gte_mac3, view + 8);
    charge(ctx, 33);
    // The object's matrix, and the screen matrix times it.
    const bool rotated = lw(ctx, o + obj_angles) != 0 || lhu(ctx, o + obj_angle_z) != 0;
    set(ctx, a1, ctx->r[sp] + object_matrix);
    charge(ctx, 6);
    if (rotated) {
        set(ctx, a0, ctx->r[s0] + obj_angles);
        charge(ctx, 1);
        CALL(render_mat_vec, CHOSEN(0x8007eebc));
    } else {
        move(ctx, a0, a1);
        charge(ctx, 1);
        CALL(matrix_identity, CHOSEN(0x8007eecc));
    }
    const bool scaled = (lhu(ctx, ctx->r[s0] + obj_flags) & flag_scaled) != 0;
    set(ctx, s3, rotated || scaled ? 1 : 0);
    charge(ctx, 5);
    if (scaled) {
        move(ctx, a0, s0);
        set(ctx, a1, ctx->r[sp] + object_matrix);
        charge(ctx, 2);
        CALL(matrix_scale_columns, CHOSEN(0x8007eee4));
    }
    charge(ctx, 1);
    if (ctx->r[s3] != 0) {
        set(ctx, a0, ctx->r[sp] + object_matrix);
        set(ctx, a1, ctx->r[sp] + product_matrix);
        charge(ctx, 2);
        CALL(render_rotate_vectors, CHOSEN(0x8007eefc));
        set(ctx, a0, ctx->r[sp] + product_matrix);
        charge(ctx, 1);
        CALL(geom_set_rotation, CHOSEN(0x8007ef08));
    }
    sw(ctx, world::model_colour_table_pointer, lw(ctx, ctx->r[s1] + models::rec_colour_section));
    // The per-vertex table: reflection coordinates, or lighting per normal.
    const u32 part = ctx->r[s2];
    charge(ctx, 5);
    if (lw(ctx, part) & part_reflective) {
        set(ctx, a0, ctx->r[sp] + object_matrix);
        set(ctx, a1, ctx->r[sp] + view_position);
        set(ctx, a2, normal_colour_buffer);
        move(ctx, a3, s2);
        charge(ctx, 4);
        CALL(part_reflection_uv, CHOSEN(0x8007ef40));
    } else if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_lit) {
        const u32 n = lw(ctx, part + world::part_vertex_count);
        const u32 second = lw(ctx, part + world::part_second_count);
        set(ctx, a0, part + world::part_vertices + 8 * n);
        set(ctx, a1, second == lw(ctx, part + world::part_polygon_count) ? second : n);
        charge(ctx, 12);
        CALL(part_normal_light, CHOSEN(0x8007ef90));
    }
    charge(ctx, 2);
    if (ctx->r[s3] != 0) {
        const u32 v = ctx->r[sp] + view_position;
        for (u32 i = 0; i < 3; i++) {
            set(ctx, t0, lw(ctx, v + 4 * i));
            ctc2(ctx, t0, gte_trx + i);
        }
        move(ctx, a0, s2);
        charge(ctx, 7);
        CALL(model_draw_translated, CHOSEN(0x8007f0c0));
    } else {
        move(ctx, a0, s2);
        set(ctx, a1, ctx->r[sp] + offset_vector);
        charge(ctx, 2);
        CALL(model_draw_offset, CHOSEN(0x8007f0d8));
    }
}

}  // namespace

// Advances the count of drawn frames.
void render_frame_count_inc(CpuContext* ctx) {
    sw(ctx, world::render_frame_count, lw(ctx, world::render_frame_count) + 1);
    charge(ctx, 4);
}

// a0 = first object of a list linked through +28, or 0. Culls the list
// against the view planes and draws each visible object: a jointed actor
// part by part, a single-part model under its own rotation and scale or
// under the camera's screen matrix with its offset from the camera.
void scene_draw(CpuContext* ctx) {
    prologue(ctx, scene_draw_frame);
    move(ctx, s0, a0);
    charge(ctx, 9);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, scene_draw_frame);
        charge(ctx, 9);
        return;
    }
    set(ctx, a0, world::world_planes_a);
    charge(ctx, 2);
    CALL(geom_set_light_matrix, CHOSEN(0x8007ec0c));
    set(ctx, a0, world::world_planes_b);
    charge(ctx, 2);
    CALL(geom_set_color_matrix, CHOSEN(0x8007ec18));
    set(ctx, t0, sra(u32(s32(s16(lhu(ctx, far_plane_offset)))), 1));
    set(ctx, t1, sra(u32(s32(s16(lhu(ctx, near_plane_offset)))), 1));
    ctc2(ctx, t0, gte_rbk);
    ctc2(ctx, t1, gte_gbk);
    ctc2(ctx, zero, gte_bbk);
    move(ctx, a0, s0);
    charge(ctx, 9);
    CALL(object_list_cull, CHOSEN(0x8007ec44));
    charge(ctx, 3);
    if (ctx->r[s0] == lw(ctx, world_list)) {
        set(ctx, a0, lw(ctx, world_slot0_set));
        charge(ctx, 2);
        CALL(model_uv_animate, CHOSEN(0x8007ec64));
        set(ctx, a0, lw(ctx, world_slot1_set));
        charge(ctx, 2);
        CALL(model_uv_animate, CHOSEN(0x8007ec74));
    }
    for (;;) {
        const u32 o = ctx->r[s0];
        charge(ctx, 4);
        if ((lhu(ctx, o + obj_flags) & flag_not_drawn) == 0) {
            set(ctx, s1, models::record_of(lbu(ctx, o + obj_model_set)));
            charge(ctx, 6);
            if (lbu(ctx, ctx->r[s1] + models::rec_unpacked) != 0) {
                params_fill(ctx);
                draw_flags_fill(ctx);
                charge(ctx, 3);
                if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_lit) class_call(ctx, ctx->r[s0], 5, CHOSEN(0x8007edb0));
                const u32 flags = lhu(ctx, ctx->r[s0] + obj_flags);
                sw(ctx, world::surface_test_flag, (flags & flag_surface_test) ? 1 : 0);
                charge(ctx, 6);
                if (flags & flag_jointed) {
                    set(ctx, s4, lw(ctx, prim_pointer));
                    move(ctx, a0, s0);
                    charge(ctx, 2);
                    CALL(actor_parts_draw, CHOSEN(0x8007edd8));
                    charge(ctx, 3);
                    if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_after_draw) {
                        move(ctx, a0, s0);
                        move(ctx, a1, s4);
                        set(ctx, a2, lw(ctx, prim_pointer));
                        charge(ctx, 3);
                        CALL(empty_method, CHOSEN(0x8007edf0));
                    }
                } else {
                    model_object_draw(ctx);
                }
            }
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + obj_next));
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, scene_draw_frame);
    charge(ctx, 9);
}
