#include "game/world/actor_parts.h"

#include "game/engine/engine_words.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/ir_vector.h"
#include "game/math/skeleton.h"
#include "game/models/model_set_words.h"
#include "game/world/model_draw.h"
#include "game/world/part_effects.h"
#include "game/world/part_normal_light.h"
#include "game/world/part_reflection_uv.h"
#include "game/world/world_words.h"

using namespace kit;

// Outgoing fifth and sixth arguments at sp+16 and sp+20; the actor's view
// matrix at sp+24, its local light matrix at sp+56, the part's world matrix
// at sp+88; the glow's colour, scale, bias and texture record at sp+120..135.
// The actor in s0, the part table in s1, the number of parts in s2, the
// part's pose in s3, its index in s4, its ModelPart in s5, the shadow in s6.
FRAME_CHOSEN(actor_parts_draw, 176, s0, 136, s1, 140, s2, 144, s3, 148, s4, 152, s5, 156, s6, 160, ra, 168);

namespace {

constexpr u32 view_matrix = 24;
constexpr u32 light_matrix = 56;
constexpr u32 part_matrix = 88;
constexpr u32 glow_colour = 120;
constexpr u32 glow_scale = 124;
constexpr u32 glow_bias = 128;
constexpr u32 glow_texture = 132;
constexpr u32 matrix_translation = 20;

// ActorObject.
constexpr u32 obj_flags = 0;
constexpr u32 obj_position = 4;
constexpr u32 obj_frame = 24;
constexpr u32 obj_animation = 26;
constexpr u32 obj_model_set = 27;
constexpr u32 obj_plane_normal = 164;
constexpr u32 obj_glow_colour = 176;
constexpr u32 obj_glow = 179;  // kind in bits 0-6, bit 7: parts not drawn
constexpr u32 obj_glow_scale = 180;
constexpr u32 obj_glow_bias = 182;
constexpr u32 obj_plane_point = 184;
constexpr u32 obj_shadow_count = 314;
constexpr u32 obj_shadow_directions = 316;
constexpr u32 obj_shadow_colours = 320;
constexpr u32 obj_matrix = 324;
constexpr u32 obj_own_pose = 356;
constexpr u32 obj_hide_mask = 372;

constexpr u32 flag_own_pose = 0x0004;
constexpr u32 flag_lit = 0x0080;
constexpr u32 glow_kind_mask = 0x7f;
constexpr u32 glow_parts_hidden = 0x80;

constexpr u32 camera_screen = 116;
constexpr u32 pose_buffer = 0x800ed760;
constexpr u32 pose_size = 24;
constexpr u32 normal_colour_buffer = 0x800f3e70;
constexpr u32 frame_list_table = 0x800a6808;
constexpr u32 last_frame_list = 14;
constexpr u32 glow_tick_seen = 0x800ffab8;
constexpr u32 glow_tick_frame = 0x800ffabc;
constexpr u32 surface_level = 0x800ff37c;
constexpr u32 glow_surface_margin = 40;
constexpr u32 shared_stack_first = 7992;

u32 glow_kind(CpuContext* ctx) { return lbu(ctx, ctx->r[s0] + obj_glow) & glow_kind_mask; }

void colour_args(CpuContext* ctx, u32 words) {
    set(ctx, a0, u32(s32(s16(lhu(ctx, words)))));
    set(ctx, a1, u32(s32(s16(lhu(ctx, words + 2)))));
    set(ctx, a2, u32(s32(s16(lhu(ctx, words + 4)))));
    charge(ctx, 4);
}

// The view matrix: the screen matrix times the actor's rotation, and the
// actor's offset from the camera turned by the screen matrix.
void view_matrix_build(CpuContext* ctx) {
    set(ctx, a0, lw(ctx, world::camera_pointer) + camera_screen);
    charge(ctx, 3);
    CALL(geom_set_rotation, CHOSEN(0x8007f36c));
    set(ctx, a0, ctx->r[s0] + obj_matrix);
    set(ctx, a1, ctx->r[sp] + view_matrix);
    charge(ctx, 2);
    CALL(render_rotate_vectors, CHOSEN(0x8007f37c));
    const u32 camera = lw(ctx, world::camera_pointer), o = ctx->r[s0];
    for (u32 i = 0; i < 3; i++) {
        set(ctx, t0, sra(lw(ctx, o + obj_position + 4 * i), 12) - lw(ctx, camera + 4 + 4 * i));
        mtc2(ctx, t0, gte_ir1 + i);
    }
    cop2(ctx, gtecmd::rt_ir);
    const u32 t = ctx->r[sp] + view_matrix + matrix_translation;
    swc2(ctx, gte_mac1, t);
    swc2(ctx, gte_mac2, t + 4);
    swc2(ctx, gte_mac3, t + 8);
    charge(ctx, 20);
}

// The pose of the current frame into s3.
void pose_find(CpuContext* ctx) {
    const u32 o = ctx->r[s0];
    const u32 rec = models::record_of(lbu(ctx, o + obj_model_set));

    charge(ctx, 4);
    if (lhu(ctx, o + obj_flags) & flag_own_pose) {
        set(ctx, s3, lw(ctx, o + obj_own_pose));
        charge(ctx, 2);
        return;
    }
    const u32 list = lw(ctx, rec + 24);
    const u32 entry = list + 4 + 8 * lbu(ctx, o + obj_animation);
    charge(ctx, 8);
    if (lhu(ctx, entry + 6) != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_pose_interpolate, CHOSEN(0x8007f414));
        set(ctx, s3, pose_buffer);
        charge(ctx, 2);
        return;
    }
    set(ctx, s3, list + lw(ctx, entry) + pose_size * (lbu(ctx, o + obj_frame) * ctx->r[s2]));
    charge(ctx, 9);
}

// The actor's lighting into the GTE and its local light matrix.
void actor_lights_load(CpuContext* ctx) {
    set(ctx, a0, world::object_colour_matrix);
    charge(ctx, 2);
    CALL(geom_set_color_matrix, CHOSEN(0x8007f460));
    colour_args(ctx, world::far_colour);
    CALL(geom_set_far_color, CHOSEN(0x8007f47c));
    colour_args(ctx, world::back_colour);
    CALL(geom_set_back_color, CHOSEN(0x8007f498));
    set(ctx, a0, world::object_light_matrix);
    set(ctx, a1, ctx->r[s0] + obj_matrix);
    set(ctx, a2, ctx->r[sp] + light_matrix);
    charge(ctx, 3);
    CALL(geom_matrix_mul, CHOSEN(0x8007f4a8));
}

// The glow's colour, scale, bias and the texture record of its frame now.
void glow_prepare(CpuContext* ctx) {
    u32 k = (lbu(ctx, ctx->r[s0] + obj_glow) - 1) & glow_kind_mask;
    if (k > last_frame_list) k = last_frame_list;
    const u32 list = lw(ctx, frame_list_table + 4 * k);
    charge(ctx, 9);
    const u32 counter = lw(ctx, engine::play_counter);
    if (counter != lw(ctx, glow_tick_seen)) {
        sw(ctx, glow_tick_frame, lw(ctx, world::render_frame_count));
        sw(ctx, glow_tick_seen, counter);
        charge(ctx, 4);
    }
    const u32 frames = lw(ctx, list - 4);
    div(ctx, lw(ctx, glow_tick_frame), frames);
    const u32 frame = list + 8 * ctx->hi;
    const u32 o = ctx->r[s0], sp_ = ctx->r[sp];
    sw(ctx, sp_ + glow_colour, lw(ctx, o + obj_glow_colour) & 0x00ffffff);
    sw(ctx, sp_ + glow_scale, lhu(ctx, o + obj_glow_scale));
    sw(ctx, sp_ + glow_bias, u32(s32(s16(lhu(ctx, o + obj_glow_bias)))));
    sw(ctx, sp_ + glow_texture, lw(ctx, frame + 4));
    charge(ctx, 22);
}

// The per-vertex table of part s5 posed by s3.
void part_vertex_table(CpuContext* ctx) {
    const u32 m = ctx->r[s5];
    charge(ctx, 3);
    if (lw(ctx, m) & 1) {
        set(ctx, a0, ctx->r[s0] + obj_matrix);
        move(ctx, a1, s3);
        set(ctx, a2, ctx->r[sp] + part_matrix);
        charge(ctx, 3);
        CALL(geom_matrix_mul, CHOSEN(0x8007f5d0));
        set(ctx, a0, ctx->r[sp] + part_matrix);
        set(ctx, a1, ctx->r[sp] + view_matrix + matrix_translation);
        set(ctx, a2, normal_colour_buffer);
        move(ctx, a3, s5);
        charge(ctx, 4);
        CALL(part_reflection_uv, CHOSEN(0x8007f5e4));
        return;
    }
    charge(ctx, 3);
    if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_lit) {
        const u32 n = lw(ctx, m + world::part_vertex_count);
        const u32 second = lw(ctx, m + world::part_second_count);
        set(ctx, a0, m + world::part_vertices + 8 * n);
        set(ctx, a1, second == lw(ctx, m + world::part_polygon_count) ? second : n);
        charge(ctx, 12);
        CALL(part_normal_light, CHOSEN(0x8007f620));
    }
}

// The part's world matrix: the actor's rotation times the pose's, and the
// pose's translation turned by the actor's rotation plus its position.
void part_matrix_build(CpuContext* ctx) {
    set(ctx, a0, ctx->r[s0] + obj_matrix);
    move(ctx, a1, s3);
    set(ctx, a2, ctx->r[sp] + part_matrix);
    charge(ctx, 3);
    CALL(geom_matrix_mul, CHOSEN(0x8007f67c));
    for (u32 i = 0; i < 3; i++) {
        set(ctx, t0, u32(s32(s16(lhu(ctx, ctx->r[s3] + 18 + 2 * i)))));
        mtc2(ctx, t0, gte_ir1 + i);
    }
    set(ctx, a0, ctx->r[s0] + obj_matrix);
    charge(ctx, 8);
    CALL(render_rotate_vector, CHOSEN(0x8007f6a0));
    const u32 o = ctx->r[s0], t = ctx->r[sp] + part_matrix + matrix_translation;
    for (u32 i = 0; i < 3; i++) {
        mfc2(ctx, t0, gte_mac1 + i);
        sw(ctx, t + 4 * i, sra(lw(ctx, o + obj_position + 4 * i), 12) + ctx->r[t0]);
    }
    charge(ctx, 15);
}

void part_glow(CpuContext* ctx) {
    charge(ctx, 3);
    if (glow_kind(ctx) == 0) return;
    const s32 y = s32(lw(ctx, ctx->r[sp] + part_matrix + matrix_translation + 4));
    const s32 limit = s32(sra(lw(ctx, surface_level), 12)) - s32(glow_surface_margin);
    charge(ctx, 8);
    if (lw(ctx, world::surface_test_flag) != 0 && y >= limit) return;
    const u32 f = ctx->r[sp];
    sw(ctx, f + 16, lw(ctx, f + glow_bias));
    sw(ctx, f + 20, lw(ctx, f + glow_texture));
    move(ctx, a0, s5);
    set(ctx, a1, f + part_matrix);
    set(ctx, a2, lw(ctx, f + glow_colour));
    set(ctx, a3, lw(ctx, f + glow_scale));
    charge(ctx, 10);
    CALL(part_glow_draw, CHOSEN(0x8007f744));
}

void part_shadows(CpuContext* ctx) {
    set(ctx, s6, 0);
    charge(ctx, 3);
    while (ctx->r[s6] < lbu(ctx, ctx->r[s0] + obj_shadow_count)) {
        const u32 o = ctx->r[s0], f = ctx->r[sp], s = ctx->r[s6];
        const u32 colours = lw(ctx, o + obj_shadow_colours) + 4 * s;
        const u32 colour = lbu(ctx, colours) | lbu(ctx, colours + 1) << 8 | lbu(ctx, colours + 2) << 16 |
                           lbu(ctx, colours + 3) << 24;
        sw(ctx, f + 16, lw(ctx, o + obj_shadow_directions) + 8 * s);
        sw(ctx, f + 20, colour);
        move(ctx, a0, s5);
        set(ctx, a1, f + part_matrix);
        set(ctx, a2, o + obj_plane_normal);
        set(ctx, a3, o + obj_plane_point);
        charge(ctx, 24);
        CALL(part_cast_shadow_draw, CHOSEN(0x8007f7c0));
        set(ctx, s6, ctx->r[s6] + 1);
        charge(ctx, 4);
        loop_edge(ctx);
    }
}

}  // namespace

// a0 = a jointed actor: each part of its model set posed for the current
// frame under the actor's view matrix, lit when the actor is, drawn unless
// its glow byte hides the parts, and given its glow and cast shadows unless
// the hide mask hides it.
void actor_parts_draw(CpuContext* ctx) {
    prologue(ctx, actor_parts_draw_frame);
    move(ctx, s0, a0);
    charge(ctx, 10);
    view_matrix_build(ctx);
    const u32 rec = models::record_of(lbu(ctx, ctx->r[s0] + obj_model_set));
    set(ctx, s1, lw(ctx, rec + models::rec_models));
    set(ctx, s2, lw(ctx, ctx->r[s1] - 4));
    charge(ctx, 6);
    pose_find(ctx);
    charge(ctx, 3);
    if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_lit) actor_lights_load(ctx);
    charge(ctx, 3);
    if (glow_kind(ctx) != 0) glow_prepare(ctx);
    sw(ctx, world::shared_vertex_top, lw(ctx, world::vertex_work_pointer) + shared_stack_first);
    sw(ctx, world::model_colour_table_pointer,
       lw(ctx, models::record_of(lbu(ctx, ctx->r[s0] + obj_model_set)) + models::rec_colour_section));
    set(ctx, s4, 0);
    charge(ctx, 10);
    while (ctx->r[s4] < ctx->r[s2]) {
        const u32 i = ctx->r[s4];
        sw(ctx, world::part_hidden, (lw(ctx, ctx->r[s0] + obj_hide_mask) >> (i & 31)) & 1);
        set(ctx, a0, ctx->r[sp] + view_matrix);
        set(ctx, a1, ctx->r[sp] + light_matrix);
        move(ctx, a2, s3);
        charge(ctx, 9);
        CALL(render_compose_matrix, CHOSEN(0x8007f5ac));
        set(ctx, s5, lw(ctx, ctx->r[s1] + 4 * ctx->r[s4]));
        charge(ctx, 3);
        part_vertex_table(ctx);
        charge(ctx, 3);
        if ((lbu(ctx, ctx->r[s0] + obj_glow) & glow_parts_hidden) == 0) {
            move(ctx, a0, s5);
            charge(ctx, 1);
            CALL(model_draw_jointed, CHOSEN(0x8007f640));
        }
        charge(ctx, 6);
        const bool effects = lw(ctx, world::part_hidden) == 0 &&
                             (glow_kind(ctx) != 0 || lbu(ctx, ctx->r[s0] + obj_shadow_count) != 0);
        if (effects) {
            part_matrix_build(ctx);
            part_glow(ctx);
            part_shadows(ctx);
        }
        set(ctx, s4, ctx->r[s4] + 1);
        set(ctx, s3, ctx->r[s3] + pose_size);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    epilogue(ctx, actor_parts_draw_frame);
    charge(ctx, 11);
}
