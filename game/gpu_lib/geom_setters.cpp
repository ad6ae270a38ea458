#include "game/gpu_lib/geom_setters.h"

#include "game/gpu_lib/matrix_load.h"

using namespace kit;

namespace {

// Three colour components in a0-a2, each shifted left by 4 where it is.
void color_set(CpuContext* ctx, u32 first_reg) {
    set(ctx, a0, ctx->r[a0] << 4);
    set(ctx, a1, ctx->r[a1] << 4);
    set(ctx, a2, ctx->r[a2] << 4);
    ctc2(ctx, a0, first_reg);
    ctc2(ctx, a1, first_reg + 1);
    ctc2(ctx, a2, first_reg + 2);
    charge(ctx, 8);
}

}  // namespace

// a0 = matrix, a1 = vector: the vector's three words become the matrix's
// translation. Returns a0.
void matrix_set_translation(CpuContext* ctx) {
    u32 m = ctx->r[a0];
    u32 v = ctx->r[a1];
    set(ctx, t0, lw(ctx, v));
    set(ctx, t1, lw(ctx, v + 4));
    set(ctx, t2, lw(ctx, v + 8));
    sw(ctx, m + 20, ctx->r[t0]);
    sw(ctx, m + 24, ctx->r[t1]);
    sw(ctx, m + 28, ctx->r[t2]);
    move(ctx, v0, a0);
    charge(ctx, 9);
}

void geom_set_rotation(CpuContext* ctx) {
    geom::matrix_load(ctx, ctx->r[a0], gte_rt);
    charge(ctx, 2);
}

void geom_set_light_matrix(CpuContext* ctx) {
    geom::matrix_load(ctx, ctx->r[a0], gte_llm);
    charge(ctx, 2);
}

void geom_set_color_matrix(CpuContext* ctx) {
    geom::matrix_load(ctx, ctx->r[a0], gte_lcm);
    charge(ctx, 2);
}

// a0 = matrix: its translation words into TRX, TRY, TRZ.
void geom_set_translation(CpuContext* ctx) {
    u32 m = ctx->r[a0];
    set(ctx, t0, lw(ctx, m + 20));
    set(ctx, t1, lw(ctx, m + 24));
    set(ctx, t2, lw(ctx, m + 28));
    ctc2(ctx, t0, gte_trx);
    ctc2(ctx, t1, gte_try);
    ctc2(ctx, t2, gte_trz);
    charge(ctx, 8);
}

// a0-a2 = red, green, blue 0..255.
void geom_set_back_color(CpuContext* ctx) { color_set(ctx, gte_rbk); }
void geom_set_far_color(CpuContext* ctx) { color_set(ctx, gte_rfc); }

// a0, a1 = x, y in pixels, shifted to 16.16 where they are.
void geom_set_screen_offset(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] << 16);
    set(ctx, a1, ctx->r[a1] << 16);
    ctc2(ctx, a0, gte_ofx);
    ctc2(ctx, a1, gte_ofy);
    charge(ctx, 6);
}

void geom_set_projection(CpuContext* ctx) {
    ctc2(ctx, a0, gte_h);
    charge(ctx, 4);
}

// t1 = matrix, a1 = sine, a2 = cosine: the four terms of a rotation about
// x; nothing else of the record changes. Returns -sine.
void matrix_set_rot_x_terms(CpuContext* ctx) {
    u32 m = ctx->r[t1];
    sh(ctx, m + 8, ctx->r[a2]);
    sh(ctx, m + 16, ctx->r[a2]);
    set(ctx, v0, 0 - ctx->r[a1]);
    sh(ctx, m + 10, ctx->r[v0]);
    sh(ctx, m + 14, ctx->r[a1]);
    charge(ctx, 6);
}

// About y: m00 = m22 = cosine, m02 = sine, m20 = -sine.
void matrix_set_rot_y_terms(CpuContext* ctx) {
    u32 m = ctx->r[t1];
    sh(ctx, m + 0, ctx->r[a2]);
    sh(ctx, m + 16, ctx->r[a2]);
    sh(ctx, m + 4, ctx->r[a1]);
    set(ctx, v0, 0 - ctx->r[a1]);
    sh(ctx, m + 12, ctx->r[v0]);
    charge(ctx, 6);
}

// About z: m00 = m11 = cosine, m01 = -sine, m10 = sine.
void matrix_set_rot_z_terms(CpuContext* ctx) {
    u32 m = ctx->r[t1];
    sh(ctx, m + 0, ctx->r[a2]);
    sh(ctx, m + 8, ctx->r[a2]);
    set(ctx, v0, 0 - ctx->r[a1]);
    sh(ctx, m + 2, ctx->r[v0]);
    sh(ctx, m + 6, ctx->r[a1]);
    charge(ctx, 6);
}
