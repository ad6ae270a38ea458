#include "game/object_core/quad.h"

#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "game/object_core/light_object.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/prim_colour.h"

using namespace kit;
namespace lo = light_object;

FRAME_CHOSEN(lobj_list444_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_list444_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_list444_texture_from_frames, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_list444_texture_set, 24, s0, 16, ra, 20);
// The edge vectors A at sp+16 and B at sp+32, the scalar word at sp+48.
FRAME_CHOSEN(quad_orient, 80, s0, 56, s1, 60, s2, 64, s3, 68, ra, 72);

namespace {

constexpr u32 edge_a = 16;
constexpr u32 edge_b = 32;
constexpr u32 scalar = 48;

}  // namespace

// a0 = cleared block: the base, the quad's record, the neutral textured
// colour, and the object linked at the head of list 0x800ff444. v0 = it.
void lobj_list444_create(CpuContext* ctx) {
    prologue(ctx, lobj_list444_create_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(lobj_base_init, CHOSEN(0x80033698));
    sw(ctx, ctx->r[s0] + lo::class_record, lo::quad_class);
    sw(ctx, ctx->r[s0] + lo::quad_prim, lo::prim_neutral);
    move(ctx, a0, s0);
    set(ctx, a1, lo::list_444);
    charge(ctx, 9);
    CALL(lobj_link, CHOSEN(0x800336c0));
    move(ctx, v0, s0);
    epilogue(ctx, lobj_list444_create_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = flags: the quad's record again, the object unlinked, the
// base's destructor with 0; bit 0 of a1 frees the block.
void lobj_list444_destroy(CpuContext* ctx) {
    prologue(ctx, lobj_list444_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + lo::class_record, lo::quad_class);
    set(ctx, a1, lo::list_444);
    charge(ctx, 9);
    CALL(lobj_unlink, CHOSEN(0x800336fc));
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(lobj_base_destroy, CHOSEN(0x80033708));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_free, CHOSEN(0x8003371c));
    }
    epilogue(ctx, lobj_list444_destroy_frame);
    charge(ctx, 5);
}

// a1 = index into the game's table of frame lists, a2 = frame: that frame's
// image record. Neither is checked.
void lobj_list444_texture_from_table(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, lo::frame_list_table + 4 * ctx->r[a1]));
    set(ctx, v0, lw(ctx, ctx->r[v0] + 8 * ctx->r[a2] + 4));
    sw(ctx, ctx->r[a0] + lo::quad_image, ctx->r[v0]);
    charge(ctx, 10);
}

// a1 = address of a frame list's name, a2 = frame: that frame's image record.
void lobj_list444_texture_from_frames(CpuContext* ctx) {
    prologue(ctx, lobj_list444_texture_from_frames_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    move(ctx, a0, a1);
    charge(ctx, 6);
    CALL(sprite_frames_find, CHOSEN(0x8003378c));
    set(ctx, v0, lw(ctx, ctx->r[v0] + 8 * ctx->r[s1] + 4));
    sw(ctx, ctx->r[s0] + lo::quad_image, ctx->r[v0]);
    epilogue(ctx, lobj_list444_texture_from_frames_frame);
    charge(ctx, 11);
}

void lobj_list444_image_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + lo::quad_image, ctx->r[a1]);
    charge(ctx, 2);
}

// a1 = resource id: the image record found by it (0 when none is).
void lobj_list444_texture_set(CpuContext* ctx) {
    prologue(ctx, lobj_list444_texture_set_frame);
    move(ctx, s0, a0);
    move(ctx, a0, a1);
    charge(ctx, 5);
    CALL(resource_find, CHOSEN(0x800337c8));
    sw(ctx, ctx->r[s0] + lo::quad_image, ctx->r[v0]);
    epilogue(ctx, lobj_list444_texture_set_frame);
    charge(ctx, 5);
}

// a1, a2, a3 and the stack word at sp+16: addresses of the four corners,
// each vector read whole before it is stored.
void lobj_list444_corners_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 from[4] = {ctx->r[a1], ctx->r[a2], ctx->r[a3], lw(ctx, ctx->r[sp] + 16)};
    const u32 to[4] = {lo::quad_corner0, lo::quad_corner1, lo::quad_corner2, lo::quad_corner3};
    charge(ctx, 1);
    for (u32 k = 0; k < 4; k++) {
        set(ctx, t0, lw(ctx, from[k] + 0));
        set(ctx, t1, lw(ctx, from[k] + 4));
        set(ctx, t2, lw(ctx, from[k] + 8));
        sw(ctx, o + to[k] + 0, ctx->r[t0]);
        sw(ctx, o + to[k] + 4, ctx->r[t1]);
        sw(ctx, o + to[k] + 8, ctx->r[t2]);
        charge(ctx, 6);
    }
    charge(ctx, 2);
}

// a1 = bits. v0 = the new flag byte.
void lobj_list444_flags_set(CpuContext* ctx) {
    set(ctx, v0, (lbu(ctx, ctx->r[a0] + lo::quad_flags) | ctx->r[a1]) & 0xff);
    sb(ctx, ctx->r[a0] + lo::quad_flags, ctx->r[v0]);
    charge(ctx, 5);
}

void lobj_list444_flags_clear(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, ctx->r[a0] + lo::quad_flags) & ~ctx->r[a1] & 0xff);
    sb(ctx, ctx->r[a0] + lo::quad_flags, ctx->r[v0]);
    charge(ctx, 5);
}

void lobj_list444_semi_transparent_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + lo::quad_prim) | lo::prim_semi_transparent);
    sw(ctx, ctx->r[a0] + lo::quad_prim, ctx->r[v0]);
    charge(ctx, 5);
}

void lobj_list444_semi_transparent_clear(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + lo::quad_prim) & ~lo::prim_semi_transparent);
    sw(ctx, ctx->r[a0] + lo::quad_prim, ctx->r[v0]);
    charge(ctx, 6);
}

// a1 = level: red, green and blue all its low byte; the command byte stays.
void lobj_list444_grey_set(CpuContext* ctx) {
    set(ctx, v0, prim_colour::grey(lw(ctx, ctx->r[a0] + lo::quad_prim), ctx->r[a1]));
    sw(ctx, ctx->r[a0] + lo::quad_prim, ctx->r[v0]);
    charge(ctx, 11);
}

// a1 red, a2 green, a3 blue, each its low byte; the command byte stays.
void lobj_list444_rgb_set(CpuContext* ctx) {
    set(ctx, v0, prim_colour::rgb(lw(ctx, ctx->r[a0] + lo::quad_prim), ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    sw(ctx, ctx->r[a0] + lo::quad_prim, ctx->r[v0]);
    charge(ctx, 13);
}

// a0 = object, a1 = address of the centre C (Vec3), a2 = address of the
// direction d (ShortVec3), a3 = half-width w, stack word 4 = half-height h
// (whole units). A = x cross d and B = d cross A, each scaled by its half
// extent and divided by its length in whole units (a zero length divides by
// zero: -1 or +1), give the corners C -/+ A -/+ B in the polygon's order.
void quad_orient(CpuContext* ctx) {
    prologue(ctx, quad_orient_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s3, a3);
    const u32 frame = ctx->r[sp];
    {
        const u32 dx = lh(ctx, ctx->r[a2] + 0), dy = lh(ctx, ctx->r[a2] + 2), dz = lh(ctx, ctx->r[a2] + 4);
        sw(ctx, frame + edge_a + 0, 0);
        sw(ctx, frame + edge_a + 4, 0u - dz);
        sw(ctx, frame + edge_a + 8, dy);
        sw(ctx, frame + edge_b + 0, dy * dy + dz * dz);
        sw(ctx, frame + edge_b + 4, (0u - dx) * dy);
        sw(ctx, frame + edge_b + 8, (0u - dx) * dz);
        set(ctx, s2, lw(ctx, arg_slot(ctx, quad_orient_frame, 4)));
    }
    set(ctx, a0, frame + edge_a);
    charge(ctx, 34);
    CALL(vec3_length, CHOSEN(0x800339a8));
    sw(ctx, frame + scalar, ctx->r[s3]);
    set(ctx, a0, frame + edge_a);
    set(ctx, a1, frame + edge_a);
    set(ctx, a2, frame + scalar);
    set(ctx, s3, ctx->r[v0]);
    charge(ctx, 6);
    CALL(vec3_scale, CHOSEN(0x800339c8));
    sw(ctx, frame + scalar, ctx->r[s3]);
    set(ctx, a0, frame + edge_a);
    set(ctx, a1, frame + edge_a);
    set(ctx, a2, frame + scalar);
    charge(ctx, 5);
    CALL(vec3_div_scalar, CHOSEN(0x800339e0));
    set(ctx, a0, frame + edge_b);
    charge(ctx, 2);
    CALL(vec3_length, CHOSEN(0x800339ec));
    sw(ctx, frame + scalar, ctx->r[s2]);
    set(ctx, a0, frame + edge_b);
    set(ctx, a1, frame + edge_b);
    set(ctx, a2, frame + scalar);
    set(ctx, s3, ctx->r[v0]);
    charge(ctx, 6);
    CALL(vec3_scale, CHOSEN(0x80033a08));
    sw(ctx, frame + scalar, ctx->r[s3]);
    set(ctx, a0, frame + edge_b);
    set(ctx, a1, frame + edge_b);
    set(ctx, a2, frame + scalar);
    charge(ctx, 5);
    CALL(vec3_div_scalar, CHOSEN(0x80033a20));
    const u32 o = ctx->r[s0], c = ctx->r[s1];
    for (u32 i = 0; i < 3; i++) {
        const u32 ci = lw(ctx, c + 4 * i), ai = lw(ctx, frame + edge_a + 4 * i), bi = lw(ctx, frame + edge_b + 4 * i);
        sw(ctx, o + lo::quad_corner0 + 4 * i, ci - ai - bi);
        sw(ctx, o + lo::quad_corner1 + 4 * i, ci + ai - bi);
        sw(ctx, o + lo::quad_corner2 + 4 * i, ci - ai + bi);
        sw(ctx, o + lo::quad_corner3 + 4 * i, ci + ai + bi);
        charge(ctx, 15);
    }
    epilogue(ctx, quad_orient_frame);
    charge(ctx, 8);
}
