#include "game/world/part_effects.h"

#include "game/engine/engine_words.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/math/ir_vector.h"
#include "game/world/world_words.h"
#include "runtime/render_hooks.h"

using namespace kit;

// Work records on the stack (each a Matrix of 32 bytes or a ShortVec3 of 8):
// R, its transpose, D, the rows Q, E1, E2; the vectors C, V, L, U, E1, E2,
// A, N, P and the corners. The part in s0, its matrix in s1, the plane's
// normal and point in s2 and s3; extents and sizes in s4-s7.
FRAME_CHOSEN(part_cast_shadow_draw, 288, s0, 248, s1, 252, s2, 256, s3, 260, s4, 264, s5, 268, s6, 272, s7, 276,
             ra, 280);
FRAME_CHOSEN(part_glow_draw, 288, s0, 248, s1, 252, s2, 256, s3, 260, s4, 264, s5, 268, s6, 272, s7, 276, ra,
             280);

namespace {

constexpr u32 m_r = 16, m_rt = 48, m_d = 80, m_rows = 112;
constexpr u32 v_centre = 144, v_pos = 152, v_l = 160, v_u = 168, v_e1 = 176, v_e2 = 184, v_axis = 192,
              v_n = 200, v_work = 208;
constexpr u32 w_radius = 216, w_len = 220, w_size = 224;

constexpr u32 box = 20;  // max x (u16), min x (s16), then y and z
constexpr u32 matrix_translation = 20;
constexpr u32 camera_screen = 116;
constexpr u32 shadow_min_incidence = 0x800ff964;
constexpr u32 shadow_texture_pointer = 0x800ff408;
constexpr u32 prim_pointer = 0x800ff668;
constexpr u32 prim_limit = 0x800ff374;
constexpr u32 record_ot = 112;
constexpr u32 last_ot_entry = 4095;
constexpr u32 quad_size = 40;

void svec_put(CpuContext* ctx, u32 at, s32 x, s32 y, s32 z) {
    sh(ctx, at, u32(x));
    sh(ctx, at + 2, u32(y));
    sh(ctx, at + 4, u32(z));
}
s32 svec_at(CpuContext* ctx, u32 at, u32 i) { return s16(lhu(ctx, at + 2 * i)); }

void ir_put(CpuContext* ctx, s32 x, s32 y, s32 z) {
    const s32 v[3] = {x, y, z};
    for (u32 i = 0; i < 3; i++) {
        set(ctx, t0, u32(v[i]));
        mtc2(ctx, t0, gte_ir1 + i);
    }
    charge(ctx, 6);
}
void ir_from(CpuContext* ctx, u32 at) {
    ir_put(ctx, svec_at(ctx, at, 0), svec_at(ctx, at, 1), svec_at(ctx, at, 2));
}
s32 ir_at(CpuContext* ctx, u32 i) {
    mfc2(ctx, t0, gte_ir1 + i);
    return s32(ctx->r[t0]);
}
void ir_store(CpuContext* ctx, u32 at) {
    svec_put(ctx, at, ir_at(ctx, 0), ir_at(ctx, 1), ir_at(ctx, 2));
    charge(ctx, 6);
}

s32 quotient(CpuContext* ctx, s32 n, s32 d) {
    div(ctx, u32(n), u32(d));
    return s32(ctx->lo);
}

// Return addresses of the ellipse construction's calls.
struct EllipseSites {
    u32 rotate_centre, copy, transpose, clear, rotate_rt, normalize_n, rotate_d, length, cross_a, normalize_u,
        rotate_d1, rotate_r1, cross_n1, scale1, cross_u, normalize_w, rotate_d2, rotate_r2, cross_n2, scale2;
};

// The part's centre in world units into v_pos (V) from the box centre C.
void centre_place(CpuContext* ctx, const EllipseSites& r) {
    ir_from(ctx, ctx->r[sp] + v_centre);
    move(ctx, a0, s1);
    charge(ctx, 1);
    call(ctx, render_rotate_vector_addr, render_rotate_vector, r.rotate_centre);
    const u32 m = ctx->r[s1];
    svec_put(ctx, ctx->r[sp] + v_pos, ir_at(ctx, 0) + s16(lw(ctx, m + matrix_translation)),
             ir_at(ctx, 1) + s16(lw(ctx, m + matrix_translation + 4)),
             ir_at(ctx, 2) + s16(lw(ctx, m + matrix_translation + 8)));
    charge(ctx, 12);
}

// Steps from the radius to the two semi-axes E1 and E2 across the direction
// N (at v_n), with the extents in s4-s6.
void semi_axes(CpuContext* ctx, const EllipseSites& r) {
    const u32 f = ctx->r[sp];
    const s32 ex = s16(ctx->r[s4]), ey = s16(ctx->r[s5]), ez = s16(ctx->r[s6]);
    const s32 radius = s16(quotient(ctx, ex + ey + ez, 3));
    sw(ctx, f + w_radius, u32(radius));
    set(ctx, a0, ctx->r[s1]);
    set(ctx, a1, f + m_r);
    charge(ctx, 10);
    call(ctx, matrix_copy_rotation_addr, matrix_copy_rotation, r.copy);
    set(ctx, a0, ctx->r[sp] + m_r);
    set(ctx, a1, ctx->r[sp] + m_rt);
    charge(ctx, 2);
    call(ctx, matrix_transpose_addr, matrix_transpose, r.transpose);
    set(ctx, a0, ctx->r[sp] + m_d);
    charge(ctx, 1);
    call(ctx, matrix_clear_rotation_addr, matrix_clear_rotation, r.clear);
    const u32 d = ctx->r[sp] + m_d;
    const s32 rr = s32(lw(ctx, ctx->r[sp] + w_radius)) * 4096;
    sh(ctx, d, u32(quotient(ctx, rr, s16(ctx->r[s4]))));
    sh(ctx, d + 8, u32(quotient(ctx, rr, s16(ctx->r[s5]))));
    sh(ctx, d + 16, u32(quotient(ctx, rr, s16(ctx->r[s6]))));
    charge(ctx, 14);
    // L: N into the part's axes, made unit, then squeezed by D.
    ir_from(ctx, ctx->r[sp] + v_n);
    set(ctx, a0, ctx->r[sp] + m_rt);
    charge(ctx, 1);
    call(ctx, render_rotate_vector_addr, render_rotate_vector, r.rotate_rt);
    call(ctx, render_ir_normalize_addr, render_ir_normalize, r.normalize_n);
    set(ctx, a0, ctx->r[sp] + m_d);
    charge(ctx, 1);
    call(ctx, render_rotate_vector_addr, render_rotate_vector, r.rotate_d);
    ir_store(ctx, ctx->r[sp] + v_l);
    call(ctx, render_ir_length_addr, render_ir_length, r.length);
    sw(ctx, ctx->r[sp] + w_len, ctx->r[v0]);
    // The axis of L's smallest component.
    const s32 lx2 = s32(ctx->r[t1]), ly2 = s32(ctx->r[t2]), lz2 = s32(ctx->r[t3]);
    const u32 axis = (lx2 <= ly2 && lx2 <= lz2) ? 0 : (ly2 <= lz2) ? 1 : 2;
    const u32 a = ctx->r[sp] + v_axis;
    svec_put(ctx, a, axis == 0 ? 4096 : 0, axis == 1 ? 4096 : 0, axis == 2 ? 4096 : 0);
    charge(ctx, 16);
    ir_from(ctx, ctx->r[sp] + v_l);
    set(ctx, a0, a);
    charge(ctx, 1);
    call(ctx, render_cross_product_addr, render_cross_product, r.cross_a);
    ir_store(ctx, ctx->r[sp] + v_u);
    call(ctx, render_ir_normalize_addr, render_ir_normalize, r.normalize_u);
    // The size s.
    const s32 len = s16(lw(ctx, ctx->r[sp] + w_len));
    const s32 rad = s32(lw(ctx, ctx->r[sp] + w_radius));
    s32 size = quotient(ctx, ex * ey, rad);
    size = quotient(ctx, size * ez * len, rad) >> 12;
    sw(ctx, ctx->r[sp] + w_size, u32(size));
    charge(ctx, 14);
    // E1 from u, E2 from U x L, each through D and R, crossed with N, scaled.
    struct Axis {
        u32 rotate_d, rotate_r, cross_n, scale, out;
    };
    const Axis axes[2] = {{r.rotate_d1, r.rotate_r1, r.cross_n1, r.scale1, v_e1},
                          {r.rotate_d2, r.rotate_r2, r.cross_n2, r.scale2, v_e2}};
    for (u32 k = 0; k < 2; k++) {
        if (k == 1) {
            ir_from(ctx, ctx->r[sp] + v_l);
            set(ctx, a0, ctx->r[sp] + v_u);
            charge(ctx, 1);
            call(ctx, render_cross_product_addr, render_cross_product, r.cross_u);
            call(ctx, render_ir_normalize_addr, render_ir_normalize, r.normalize_w);
        }
        set(ctx, a0, ctx->r[sp] + m_d);
        charge(ctx, 1);
        call(ctx, render_rotate_vector_addr, render_rotate_vector, axes[k].rotate_d);
        set(ctx, a0, ctx->r[sp] + m_r);
        charge(ctx, 1);
        call(ctx, render_rotate_vector_addr, render_rotate_vector, axes[k].rotate_r);
        set(ctx, a0, ctx->r[sp] + v_n);
        charge(ctx, 1);
        call(ctx, render_cross_product_addr, render_cross_product, axes[k].cross_n);
        set(ctx, a0, lw(ctx, ctx->r[sp] + w_size));
        charge(ctx, 2);
        call(ctx, render_ir_scale_addr, render_ir_scale, axes[k].scale);
        ir_store(ctx, ctx->r[sp] + axes[k].out);
    }
}

// The box centre into v_centre; the half sizes returned.
void box_read(CpuContext* ctx, s32 half[3], s32 full_z[1]) {
    const u32 part = ctx->r[s0];
    s32 centre[3];
    for (u32 i = 0; i < 3; i++) {
        const s32 mx = s32(lhu(ctx, part + box + 4 * i));
        const s32 mn = s16(lhu(ctx, part + box + 4 * i + 2));
        centre[i] = (mx + mn) >> 1;
        half[i] = (mx - mn) >> 1;
        if (i == 2) full_z[0] = mx - mn;
    }
    svec_put(ctx, ctx->r[sp] + v_centre, centre[0], centre[1], centre[2]);
    charge(ctx, 24);
}

// Corners around the centre at `centre` with the semi-axes at `e1`, `e2`:
// projected, stored in the vertex work area, the ordering-table index in v0
// (AVSZ4 plus `bias`, 4095 at most as an unsigned number).
void corners_project(CpuContext* ctx, u32 centre, u32 e1, u32 e2, s32 bias, u32 rotation_site) {
    set(ctx, a0, lw(ctx, world::camera_pointer) + camera_screen);
    charge(ctx, 3);
    call(ctx, geom_set_rotation_addr, geom_set_rotation, rotation_site);
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    s32 c[4][3];
    const s32 sx[4] = {-1, 1, -1, 1}, sy[4] = {-1, -1, 1, 1};
    for (u32 k = 0; k < 4; k++)
        for (u32 i = 0; i < 3; i++)
            c[k][i] = s16(svec_at(ctx, centre, i) + sx[k] * svec_at(ctx, e1, i) + sy[k] * svec_at(ctx, e2, i));
    const u32 work = lw(ctx, world::vertex_work_pointer);
    for (u32 k = 0; k < 3; k++) {
        set(ctx, t0, u32(u16(c[k][0])) | u32(c[k][1]) << 16);
        set(ctx, t1, u32(c[k][2]));
        mtc2(ctx, t0, gte_vxy0 + 2 * k);
        mtc2(ctx, t1, gte_vz0 + 2 * k);
    }
    cop2(ctx, gtecmd::rtpt);
    swc2(ctx, gte_sxy0, work);
    swc2(ctx, gte_sxy1, work + 8);
    swc2(ctx, gte_sxy2, work + 16);
    set(ctx, t0, u32(u16(c[3][0])) | u32(c[3][1]) << 16);
    set(ctx, t1, u32(c[3][2]));
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    cop2(ctx, gtecmd::rtps);
    swc2(ctx, gte_sxy2, work + 24);
    cop2(ctx, gtecmd::avsz4);
    mfc2(ctx, v0, gte_otz);
    u32 index = ctx->r[v0] + u32(bias);
    if (index > last_ot_entry) index = last_ot_entry;
    set(ctx, v0, index);
    charge(ctx, 70);
}

struct QuadLook {
    u32 colour;      // the word at +4
    u32 texture;     // QuadTextureRecord
    u32 semi_bits;   // 0x40 subtractive, 0x20 additive
    u32 init_site;
};

// The 40-byte quad at the primitive pointer, linked at ordering-table entry
// `index`; nothing when the primitive area is full.
void quad_emit(CpuContext* ctx, u32 index, const QuadLook& q) {
    const u32 p = lw(ctx, prim_pointer);
    sw(ctx, prim_pointer, p + quad_size);
    charge(ctx, 5);
    if (lw(ctx, prim_limit) < p + quad_size) {
        sw(ctx, prim_pointer, p);
        charge(ctx, 3);
        return;
    }
    sw(ctx, ctx->r[sp] + w_radius, p);
    sw(ctx, ctx->r[sp] + w_len, index);
    sw(ctx, p + 4, q.colour);
    set(ctx, a0, p);
    charge(ctx, 4);
    call(ctx, prim_init_textured_quad_addr, prim_init_textured_quad, q.init_site);
    const u32 prim = lw(ctx, ctx->r[sp] + w_radius);
    const u32 entry = lw(ctx, ctx->r[sp] + w_len);
    sb(ctx, prim + 7, lbu(ctx, prim + 7) | 2);
    const u32 work = lw(ctx, world::vertex_work_pointer);
    for (u32 k = 0; k < 4; k++) {
        load_word(ctx, t0, work + 8 * k);
        store_word(ctx, t0, prim + 8 + 8 * k);
    }
    const u32 t = q.texture;
    sb(ctx, prim + 12, lbu(ctx, t));
    sb(ctx, prim + 13, lbu(ctx, t + 1));
    sh(ctx, prim + 14, lhu(ctx, t + 2));
    sb(ctx, prim + 20, lbu(ctx, t + 4) - 1);
    sb(ctx, prim + 21, lbu(ctx, t + 5));
    sh(ctx, prim + 22, (lhu(ctx, t + 6) & 0xff9f) | q.semi_bits);
    sb(ctx, prim + 28, lbu(ctx, t + 8));
    sb(ctx, prim + 29, lbu(ctx, t + 9) - 1);
    sb(ctx, prim + 36, lbu(ctx, t + 10) - 1);
    sb(ctx, prim + 37, lbu(ctx, t + 11) - 1);
    const u32 e = lw(ctx, engine::frame_current) + record_ot + 4 * entry;
    const u32 old = lw(ctx, e);
    sw(ctx, prim, (lw(ctx, prim) & 0xff000000) | (old & 0x00ffffff));
    sw(ctx, e, (old & 0xff000000) | (prim & 0x00ffffff));
    charge(ctx, 60);
}

}  // namespace

// a0 = part, a1 = its Matrix into the world, a2 = the receiving plane's
// normal G, a3 = a point of the plane (Vec3 in 1/4096 units); stack: the
// cast-direction record N and the shadow's colour. Draws the part's
// ellipsoid flattened along N onto the plane, when N meets the plane steeply
// enough and the part lies on the side G points to.
void part_cast_shadow_draw(CpuContext* ctx) {
    if (render_hooks.precise_world_draw_a(ctx)) return;
    prologue(ctx, part_cast_shadow_draw_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 14);
    s32 half[3], dz[1];
    box_read(ctx, half, dz);
    set(ctx, s4, u32((5 * half[0]) >> 2));
    set(ctx, s5, u32((11 * half[1]) >> 3));
    set(ctx, s6, u32((dz[0] >> 3) + (dz[0] >> 1)));
    const u32 direction = lw(ctx, arg_slot(ctx, part_cast_shadow_draw_frame, 4));
    svec_put(ctx, ctx->r[sp] + v_n, svec_at(ctx, direction, 0), svec_at(ctx, direction, 1),
             svec_at(ctx, direction, 2));
    charge(ctx, 16);
    const EllipseSites sites{CHOSEN_CALL(render_rotate_vector, 0x8007a99c),
                             CHOSEN_CALL(matrix_copy_rotation, 0x8007a9f4),
                             CHOSEN_CALL(matrix_transpose, 0x8007aa00),
                             CHOSEN_CALL(matrix_clear_rotation, 0x8007aa0c),
                             CHOSEN_CALL(render_rotate_vector, 0x8007aa8c),
                             CHOSEN_CALL(render_ir_normalize, 0x8007aa94),
                             CHOSEN_CALL(render_rotate_vector, 0x8007aaa0),
                             CHOSEN_CALL(render_ir_length, 0x8007aac0),
                             CHOSEN_CALL(render_cross_product, 0x8007ab20),
                             CHOSEN_CALL(render_ir_normalize, 0x8007ab3c),
                             CHOSEN_CALL(render_rotate_vector, 0x8007abb0),
                             CHOSEN_CALL(render_rotate_vector, 0x8007abbc),
                             CHOSEN_CALL(render_cross_product, 0x8007abc8),
                             CHOSEN_CALL(render_ir_scale, 0x8007abd4),
                             CHOSEN_CALL(render_cross_product, 0x8007ac00),
                             CHOSEN_CALL(render_ir_normalize, 0x8007ac08),
                             CHOSEN_CALL(render_rotate_vector, 0x8007ac14),
                             CHOSEN_CALL(render_rotate_vector, 0x8007ac20),
                             CHOSEN_CALL(render_cross_product, 0x8007ac2c),
                             CHOSEN_CALL(render_ir_scale, 0x8007ac38)};
    centre_place(ctx, sites);
    semi_axes(ctx, sites);
    // h = N . G; too shallow a cast draws nothing.
    lwc2(ctx, gte_vxy0, ctx->r[s2]);
    lwc2(ctx, gte_vz0, ctx->r[s2] + 4);
    set(ctx, a0, lw(ctx, arg_slot(ctx, part_cast_shadow_draw_frame, 4)));
    charge(ctx, 4);
    CALL(render_rotate_v0, CHOSEN(0x8007ac60));
    mfc2(ctx, s7, gte_mac1);
    const s32 h = s32(ctx->r[s7]);
    charge(ctx, 4);
    if (h < s32(lw(ctx, shadow_min_incidence))) {
        epilogue(ctx, part_cast_shadow_draw_frame);
        charge(ctx, 12);
        return;
    }
    // K = (Q . G, E1 . G, E2 . G) with Q = P0 - V.
    const u32 f = ctx->r[sp], rows = f + m_rows, v = f + v_pos;
    for (u32 i = 0; i < 3; i++) {
        sh(ctx, rows + 2 * i, sra(lw(ctx, ctx->r[s3] + 4 * i), 12) - u32(svec_at(ctx, v, i)));
        sh(ctx, rows + 6 + 2 * i, u32(svec_at(ctx, f + v_e1, i)));
        sh(ctx, rows + 12 + 2 * i, u32(svec_at(ctx, f + v_e2, i)));
    }
    set(ctx, a0, rows);
    charge(ctx, 30);
    CALL(render_rotate_v0, CHOSEN(0x8007ad10));
    const s32 kx = ir_at(ctx, 0), ky = ir_at(ctx, 1), kz = ir_at(ctx, 2);
    charge(ctx, 4);
    if (s16(kx) > 0) {
        epilogue(ctx, part_cast_shadow_draw_frame);
        charge(ctx, 12);
        return;
    }
    // V relative to the camera; the shadow's centre and flattened semi-axes.
    const u32 camera = lw(ctx, world::camera_pointer);
    svec_put(ctx, v, svec_at(ctx, v, 0) - s16(lw(ctx, camera + 4)), svec_at(ctx, v, 1) - s16(lw(ctx, camera + 8)),
             svec_at(ctx, v, 2) - s16(lw(ctx, camera + 12)));
    const s32 tc = quotient(ctx, kx * 4096, h);
    const s32 t1 = -quotient(ctx, ky * 4096, h);
    const s32 t2 = -quotient(ctx, kz * 4096, h);
    sw(ctx, f + w_len, u32(t1));
    sw(ctx, f + w_size, u32(t2));
    charge(ctx, 30);
    const u32 n = f + v_n;
    ir_from(ctx, n);
    set(ctx, a0, v);
    set(ctx, a1, u32(tc));
    charge(ctx, 2);
    CALL(render_point_along_ir, CHOSEN(0x8007ae1c));
    ir_store(ctx, ctx->r[sp] + v_work);
    ir_from(ctx, ctx->r[sp] + v_n);
    set(ctx, a0, ctx->r[sp] + v_e1);
    set(ctx, a1, lw(ctx, ctx->r[sp] + w_len));
    charge(ctx, 3);
    CALL(render_point_along_ir, CHOSEN(0x8007ae50));
    ir_store(ctx, ctx->r[sp] + v_e1);
    ir_from(ctx, ctx->r[sp] + v_n);
    set(ctx, a0, ctx->r[sp] + v_e2);
    set(ctx, a1, lw(ctx, ctx->r[sp] + w_size));
    charge(ctx, 3);
    CALL(render_point_along_ir, CHOSEN(0x8007ae84));
    ir_store(ctx, ctx->r[sp] + v_e2);
    corners_project(ctx, ctx->r[sp] + v_work, ctx->r[sp] + v_e1, ctx->r[sp] + v_e2, 0,
                    CHOSEN_CALL(geom_set_rotation, 0x8007aeb0));
    quad_emit(ctx, ctx->r[v0],
              {lw(ctx, arg_slot(ctx, part_cast_shadow_draw_frame, 5)) & 0x00ffffff, lw(ctx, shadow_texture_pointer),
               0x40, CHOSEN_CALL(prim_init_textured_quad, 0x8007b0a0)});
    epilogue(ctx, part_cast_shadow_draw_frame);
    charge(ctx, 12);
}

// a0 = part, a1 = its Matrix into the world, a2 = colour word, a3 = scale
// (4096: the box's half sizes); stack: the ordering-table bias and the
// texture record. Draws the part's ellipsoid outline facing the camera.
void part_glow_draw(CpuContext* ctx) {
    if (render_hooks.precise_world_draw_b(ctx)) return;
    prologue(ctx, part_glow_draw_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 14);
    s32 half[3], dz[1];
    box_read(ctx, half, dz);
    const s32 scale = s32(ctx->r[s3]);
    set(ctx, s4, u32((half[0] * scale) >> 12));
    set(ctx, s5, u32((half[1] * scale) >> 12));
    set(ctx, s6, u32((half[2] * scale) >> 12));
    charge(ctx, 12);
    const EllipseSites sites{CHOSEN_CALL(render_rotate_vector, 0x8007b388),
                             CHOSEN_CALL(matrix_copy_rotation, 0x8007b400),
                             CHOSEN_CALL(matrix_transpose, 0x8007b40c),
                             CHOSEN_CALL(matrix_clear_rotation, 0x8007b418),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b498),
                             CHOSEN_CALL(render_ir_normalize, 0x8007b4a0),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b4ac),
                             CHOSEN_CALL(render_ir_length, 0x8007b4cc),
                             CHOSEN_CALL(render_cross_product, 0x8007b52c),
                             CHOSEN_CALL(render_ir_normalize, 0x8007b548),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b5bc),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b5c8),
                             CHOSEN_CALL(render_cross_product, 0x8007b5d4),
                             CHOSEN_CALL(render_ir_scale, 0x8007b5e0),
                             CHOSEN_CALL(render_cross_product, 0x8007b60c),
                             CHOSEN_CALL(render_ir_normalize, 0x8007b614),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b620),
                             CHOSEN_CALL(render_rotate_vector, 0x8007b62c),
                             CHOSEN_CALL(render_cross_product, 0x8007b638),
                             CHOSEN_CALL(render_ir_scale, 0x8007b644)};
    centre_place(ctx, sites);
    // V relative to the camera, and the direction of view N to it.
    const u32 camera = lw(ctx, world::camera_pointer), v = ctx->r[sp] + v_pos;
    svec_put(ctx, v, svec_at(ctx, v, 0) - s16(lw(ctx, camera + 4)), svec_at(ctx, v, 1) - s16(lw(ctx, camera + 8)),
             svec_at(ctx, v, 2) - s16(lw(ctx, camera + 12)));
    ir_from(ctx, v);
    charge(ctx, 14);
    CALL(render_ir_normalize, CHOSEN(0x8007b3c4));
    ir_store(ctx, ctx->r[sp] + v_n);
    semi_axes(ctx, sites);
    corners_project(ctx, ctx->r[sp] + v_pos, ctx->r[sp] + v_e1, ctx->r[sp] + v_e2,
                    s32(lw(ctx, arg_slot(ctx, part_glow_draw_frame, 4))), CHOSEN_CALL(geom_set_rotation, 0x8007b680));
    quad_emit(ctx, ctx->r[v0],
              {ctx->r[s2], lw(ctx, arg_slot(ctx, part_glow_draw_frame, 5)), 0x20,
               CHOSEN_CALL(prim_init_textured_quad, 0x8007b880)});
    epilogue(ctx, part_glow_draw_frame);
    charge(ctx, 12);
}
