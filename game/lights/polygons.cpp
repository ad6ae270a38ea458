#include "game/lights/polygons.h"

#include "game/engine/random.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/vec3_lengths.h"
#include "game/object_core/lobj_core.h"

using namespace kit;
namespace pg = polygon;

FRAME_CHOSEN(lobj_kind_1d38_create4, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(lobj_kind_1d38_create3, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(lobj_kind_1d38_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_kind_1d38_transform, 56, s0, 48, ra, 52);
FRAME_CHOSEN(lobj_kind_1d20_create, 56, s0, 48, ra, 52);
FRAME_CHOSEN(lobj_kind_1d20_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_kind_1d20_rgb_set, 40, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 36);
FRAME_CHOSEN(lobj_kind_1d20_transform, 56, s0, 48, ra, 52);

namespace {

u32 rgb(u32 red, u32 green, u32 blue) { return (red & 0xff) | (green & 0xff) << 8 | (blue & 0xff) << 16; }

// Three halfwords from `from` to `to`.
void halves_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 k = 0; k < 3; k++) sh(ctx, to + 2 * k, lhu(ctx, from + 2 * k));
    charge(ctx, 6);
}

// The flat polygon with `count` vertices: the base light object, its record
// and vertex code, the vertices from a1, a2, a3 and (four) the caller's
// stack word 5, linked on list 0x800ff448; v0 = a0.
void flat_create(CpuContext* ctx, const Frame& frame, u32 count, u32 base_return, u32 link_return) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
    call(ctx, lobj_base_init_addr, lobj_base_init, base_return);
    const u32 o = ctx->r[s0];
    sw(ctx, o + 68, pg::flat_class);
    sb(ctx, o + pg::vertex_code, count == 4 ? 6 : 5);
    const u32 from[4] = {ctx->r[s1], ctx->r[s2], ctx->r[s3], count == 4 ? lw(ctx, arg_slot(ctx, frame, 4)) : 0};
    for (u32 v = 0; v < count; v++) halves_copy(ctx, from[v], o + pg::local + 8 * v);
    move(ctx, a0, s0);
    set(ctx, a1, pg::flat_list);
    charge(ctx, 8);
    call(ctx, lobj_link_addr, lobj_link, link_return);
    move(ctx, v0, s0);
    epilogue(ctx, frame);
    charge(ctx, 7);
}

struct DestroyReturns {
    u32 unlink, base, free;
};

void destroy(CpuContext* ctx, const Frame& frame, u32 record, u32 list, DestroyReturns r) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, record);
    set(ctx, a1, list);
    charge(ctx, 8);
    call(ctx, lobj_unlink_addr, lobj_unlink, r.unlink);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    call(ctx, lobj_base_destroy_addr, lobj_base_destroy, r.base);
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        call(ctx, lobj_free_addr, lobj_free, r.free);
    }
    epilogue(ctx, frame);
    charge(ctx, 5);
}

// The caller's stack word n (5 = sp+16) of a routine without a frame.
u32 stack_word(CpuContext* ctx, u32 n) { return lw(ctx, ctx->r[sp] + 4 * (n - 1)); }

// Palette, page and three texture coordinates into two words and a
// halfword at `at`; a1 palette, a2 page, a3 u0, stack words 5-9 v0, u1, v1,
// u2, v2.
void uv3(CpuContext* ctx, u32 at) {
    const u32 u0 = ctx->r[a3] & 0xff, v0_ = stack_word(ctx, 5) & 0xff, u1 = stack_word(ctx, 6) & 0xff,
              v1_ = stack_word(ctx, 7) & 0xff, u2 = stack_word(ctx, 8) & 0xff, v2_ = stack_word(ctx, 9) & 0xff;
    sw(ctx, at, ctx->r[a1] << 16 | v0_ << 8 | u0);
    sw(ctx, at + 4, ctx->r[a2] << 16 | v1_ << 8 | u1);
    sh(ctx, at + 8, v2_ << 8 | u2);
    charge(ctx, 24);
}

struct TransformReturns {
    u32 matrix, rotation, translation;
};

// The rotation of the angles at `angles` with the position as translation,
// then each local vertex (words at `local` + 8v) through MVMVA into the
// world words at `world` + 12v.
void transform(CpuContext* ctx, u32 angles, u32 local, u32 world, u32 count, TransformReturns r) {
    const u32 o = ctx->r[s0];
    set(ctx, a0, o + angles);
    set(ctx, a1, ctx->r[sp] + 16);
    charge(ctx, 3);
    call(ctx, render_mat_vec_addr, render_mat_vec, r.matrix);
    set(ctx, a0, ctx->r[sp] + 16);
    charge(ctx, 2);
    call(ctx, geom_set_rotation_addr, geom_set_rotation, r.rotation);
    set(ctx, a0, o + 24);
    charge(ctx, 2);
    call(ctx, render_set_translation_addr, render_set_translation, r.translation);
    for (u32 v = 0; v < count; v++) {
        lwc2(ctx, 0, o + local + 8 * v);
        lwc2(ctx, 1, o + local + 8 * v + 4);
        cop2(ctx, 0x480012);
        for (u32 k = 0; k < 3; k++) {
            mfc2(ctx, t0, 25 + k);
            sw(ctx, o + world + 12 * v + 4 * k, ctx->r[t0]);
        }
        charge(ctx, 9);
    }
}

}  // namespace

// a0 = cleared block, a1-a3 and stack word 5 = the four vertices.
void lobj_kind_1d38_create4(CpuContext* ctx) {
    flat_create(ctx, lobj_kind_1d38_create4_frame, 4, CHOSEN_CALL(lobj_base_init, 0x80033b70),
                CHOSEN_CALL(lobj_link, 0x80033c2c));
}

// a0 = cleared block, a1-a3 = the three vertices.
void lobj_kind_1d38_create3(CpuContext* ctx) {
    flat_create(ctx, lobj_kind_1d38_create3_frame, 3, CHOSEN_CALL(lobj_base_init, 0x80033c74),
                CHOSEN_CALL(lobj_link, 0x80033d00));
}

// a0 = object, a1 = flags.
void lobj_kind_1d38_destroy(CpuContext* ctx) {
    destroy(ctx, lobj_kind_1d38_destroy_frame, pg::flat_class, pg::flat_list,
            {CHOSEN_CALL(lobj_unlink, 0x80033d44), CHOSEN_CALL(lobj_base_destroy, 0x80033d50),
             CHOSEN_CALL(lobj_free, 0x80033d60)});
}

// a0 = object, a1-a3 = red, green, blue: one colour.
void lobj_kind_1d38_rgb_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + pg::colours, rgb(ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    sh(ctx, ctx->r[a0] + pg::shading, 0);
    charge(ctx, 10);
}

// a0 = object, a1-a3 colour 1, stack words 5-7 colour 2, 8-10 colour 3.
void lobj_kind_1d38_rgb3_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sw(ctx, o + pg::colours, rgb(ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    sh(ctx, o + pg::shading, 1);
    sw(ctx, o + pg::colours + 4, rgb(stack_word(ctx, 5), stack_word(ctx, 6), stack_word(ctx, 7)));
    sw(ctx, o + pg::colours + 8, rgb(stack_word(ctx, 8), stack_word(ctx, 9), stack_word(ctx, 10)));
    charge(ctx, 33);
}

// As the three-colour setter, with stack words 11-13 colour 4.
void lobj_kind_1d38_rgb4_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sw(ctx, o + pg::colours, rgb(ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    sh(ctx, o + pg::shading, 1);
    sw(ctx, o + pg::colours + 4, rgb(stack_word(ctx, 5), stack_word(ctx, 6), stack_word(ctx, 7)));
    sw(ctx, o + pg::colours + 8, rgb(stack_word(ctx, 8), stack_word(ctx, 9), stack_word(ctx, 10)));
    sw(ctx, o + pg::colours + 12, rgb(stack_word(ctx, 11), stack_word(ctx, 12), stack_word(ctx, 13)));
    charge(ctx, 44);
}

// a0 = object, a1 palette, a2 page, a3 u0, stack words 5-9 v0, u1, v1, u2, v2.
void lobj_kind_1d38_uv3_set(CpuContext* ctx) { uv3(ctx, ctx->r[a0] + pg::texture); }

// As the three-vertex setter, with stack words 10 and 11 u3 and v3.
void lobj_kind_1d38_uv4_set(CpuContext* ctx) {
    uv3(ctx, ctx->r[a0] + pg::texture);
    sh(ctx, ctx->r[a0] + pg::texture + 10, (stack_word(ctx, 11) & 0xff) << 8 | (stack_word(ctx, 10) & 0xff));
    charge(ctx, 7);
}

// a0 = object: the world vertices from the local ones (the fourth only with
// vertex code 6).
void lobj_kind_1d38_transform(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1d38_transform_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    const u32 count = lbu(ctx, ctx->r[a0] + pg::vertex_code) == 6 ? 4 : 3;
    transform(ctx, pg::angles, pg::local, pg::world, count,
              {CHOSEN_CALL(render_mat_vec, 0x80033fd8), CHOSEN_CALL(geom_set_rotation, 0x80033fe4),
               CHOSEN_CALL(render_set_translation, 0x80033ff0)});
    epilogue(ctx, lobj_kind_1d38_transform_frame);
    charge(ctx, 5);
}

// a0 = cleared block, a1-a3 = points 1-3: the triangle and a fourth point
// raised along its normal ((point 3 - point 1) x (point 2 - point 1), made
// 4096 long) by 128 + random_next(96) / 4096 units, linked on 0x800ff44c.
void lobj_kind_1d20_create(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1d20_create_frame);
    move(ctx, s0, a0);
    sw(ctx, arg_slot(ctx, lobj_kind_1d20_create_frame, 1), ctx->r[a1]);
    sw(ctx, arg_slot(ctx, lobj_kind_1d20_create_frame, 2), ctx->r[a2]);
    sw(ctx, arg_slot(ctx, lobj_kind_1d20_create_frame, 3), ctx->r[a3]);
    charge(ctx, 8);
    CALL(lobj_base_init, CHOSEN(0x800340cc));
    const u32 o = ctx->r[s0];
    sw(ctx, o + 68, pg::solid_class);
    sb(ctx, o + pg::vertex_code, 6);
    u32 points[3];
    for (u32 p = 0; p < 3; p++) {
        points[p] = lw(ctx, arg_slot(ctx, lobj_kind_1d20_create_frame, 1 + p));
        halves_copy(ctx, points[p], o + pg::solid_local + 8 * p);
    }
    s32 a[3], b[3];
    for (u32 k = 0; k < 3; k++) {
        const s32 p1 = s16(lhu(ctx, points[0] + 2 * k));
        a[k] = s32(u32(s16(lhu(ctx, points[2] + 2 * k))) - u32(p1));
        b[k] = s32(u32(s16(lhu(ctx, points[1] + 2 * k))) - u32(p1));
    }
    const u32 n = ctx->r[sp] + 16, u = ctx->r[sp] + 32;
    sw(ctx, n, u32(a[1]) * u32(b[2]) - u32(a[2]) * u32(b[1]));
    sw(ctx, n + 4, u32(a[2]) * u32(b[0]) - u32(a[0]) * u32(b[2]));
    sw(ctx, n + 8, u32(a[0]) * u32(b[1]) - u32(a[1]) * u32(b[0]));
    set(ctx, a0, u);
    set(ctx, a1, n);
    charge(ctx, 60);
    CALL(vec3_normalize, CHOSEN(0x800341f8));
    set(ctx, a0, 96);
    charge(ctx, 2);
    CALL(random_next, CHOSEN(0x80034204));
    const u32 s = ctx->r[v0] + 128;
    for (u32 k = 0; k < 3; k++) sh(ctx, o + pg::solid_apex + 2 * k, sra(s * lw(ctx, u + 4 * k), 12));
    move(ctx, a0, s0);
    set(ctx, a1, pg::solid_list);
    charge(ctx, 16);
    CALL(lobj_link, CHOSEN(0x80034290));
    move(ctx, v0, s0);
    epilogue(ctx, lobj_kind_1d20_create_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = flags.
void lobj_kind_1d20_destroy(CpuContext* ctx) {
    destroy(ctx, lobj_kind_1d20_destroy_frame, pg::solid_class, pg::solid_list,
            {CHOSEN_CALL(lobj_unlink, 0x800342d4), CHOSEN_CALL(lobj_base_destroy, 0x800342e0),
             CHOSEN_CALL(lobj_free, 0x800342f0)});
}

// a0 = object, a1-a3 = red, green, blue: the base colour, then three face
// colours, each the base scaled by its own random_next(4096) / 4096.
void lobj_kind_1d20_rgb_set(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1d20_rgb_set_frame);
    move(ctx, s0, a0);
    set(ctx, s1, ctx->r[a1] & 0xff);
    set(ctx, s2, ctx->r[a2] & 0xff);
    set(ctx, s3, ctx->r[a3] & 0xff);
    sw(ctx, ctx->r[s0] + pg::solid_colour, rgb(ctx->r[s1], ctx->r[s2], ctx->r[s3]));
    set(ctx, s4, 0);
    charge(ctx, 18);
    while (s32(ctx->r[s4]) < 3) {
        set(ctx, a0, 4096);
        charge(ctx, 2);
        CALL(random_next, CHOSEN(0x80034384));
        const u32 r = ctx->r[v0];
        sw(ctx, ctx->r[s0] + pg::solid_face_colours + 4 * ctx->r[s4],
           rgb((ctx->r[s1] * r) >> 12, (ctx->r[s2] * r) >> 12, (ctx->r[s3] * r) >> 12));
        set(ctx, s4, ctx->r[s4] + 1);
        charge(ctx, 22);
        loop_edge(ctx);
    }
    epilogue(ctx, lobj_kind_1d20_rgb_set_frame);
    charge(ctx, 8);
}

// a0 = object, as the flat polygon's texture setter into +160.
void lobj_kind_1d20_uv_set(CpuContext* ctx) { uv3(ctx, ctx->r[a0] + pg::solid_texture); }

// a0 = object: the four world points from the local ones.
void lobj_kind_1d20_transform(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1d20_transform_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    transform(ctx, pg::solid_angles, pg::solid_local, pg::solid_world, 4,
              {CHOSEN_CALL(render_mat_vec, 0x800344d8), CHOSEN_CALL(geom_set_rotation, 0x800344e4),
               CHOSEN_CALL(render_set_translation, 0x800344f0)});
    epilogue(ctx, lobj_kind_1d20_transform_frame);
    charge(ctx, 5);
}
