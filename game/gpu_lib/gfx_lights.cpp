#include "game/gpu_lib/gfx_lights.h"

#include "game/gpu_lib/checked_div.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/gfx_setup_words.h"

using namespace kit;
using namespace gfx;

namespace {

// The locals of gfx_set_flat_light's frame: two matrices, L (directions) and
// C (colours).
constexpr u32 local_l = 16;
constexpr u32 local_c = 48;
constexpr u32 lights = 3;

void words_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 i = 0; i < 8; i++) sw(ctx, to + 4 * i, lw(ctx, from + 4 * i));
    charge(ctx, 16);
}

// c x 4096 / 255 rounded down, as the compiler divides by 255: the high word
// of the product with 0x80808081, plus the dividend, shifted right by 7.
u32 color_fixed(CpuContext* ctx, u32 c) {
    u32 x = c << 12;
    mult(ctx, x, 0x80808081);
    return sra(ctx->hi + x, 7) - sra(x, 31);
}

// Addresses of the two BREAKs that guard the division of light k's
// component j by the length.
u32 zero_break_at(u32 k, u32 j) { return 0x8008b990 + 0x110 * k + 0x38 * j; }

}  // namespace

// s0 light number, s1 record, s2-s4 red, green, blue.
FRAME_CHOSEN(gfx_set_flat_light, 144, s0, 112, s1, 116, s2, 120, s3, 124, s4, 128, ra, 132);

// a0 = light number 0..2, a1 = FlatLight {vx, vy, vz words; red, green, blue
// bytes at +12}. Row k of the light matrix = -(v << 12) / |v|, column k of
// the colour matrix = the colour in 4.12; both written back, the colour
// matrix loaded into the GTE. Another light number rewrites both unchanged.
// Returns 0, or -1 (nothing changed) for a zero-length direction.
void gfx_set_flat_light(CpuContext* ctx) {
    prologue(ctx, gfx_set_flat_light_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, lbu(ctx, ctx->r[s1] + 12));
    set(ctx, s3, lbu(ctx, ctx->r[s1] + 13));
    set(ctx, s4, lbu(ctx, ctx->r[s1] + 14));
    charge(ctx, 12);
    words_copy(ctx, light_matrix, ctx->r[sp] + local_l);
    set(ctx, a0, ctx->r[sp] + local_c);
    charge(ctx, 2);
    CALL(gfx_get_light_colors, CHOSEN(0x8008b8fc));
    u32 rec = ctx->r[s1];
    u32 sum = 0;
    for (u32 j = 0; j < 3; j++) {
        u32 c = lw(ctx, rec + 4 * j);
        mult(ctx, c, c);
        sum += ctx->lo;
    }
    set(ctx, a0, sum);
    charge(ctx, 12);
    CALL(geom_sqrt, CHOSEN(0x8008b938));
    move(ctx, v1, v0);
    charge(ctx, 3);
    if (ctx->r[v1] == 0) {
        set(ctx, v0, u32(-1));
        charge(ctx, 2);
    } else {
        u32 k = ctx->r[s0];
        charge(ctx, 4);
        if (k < lights) {
            rec = ctx->r[s1];
            u32 l_row = ctx->r[sp] + local_l + 6 * k;
            u32 c_col = ctx->r[sp] + local_c + 2 * k;
            for (u32 j = 0; j < 3; j++) {
                u32 dividend = 0 - (lw(ctx, rec + 4 * j) << 12);
                u32 z = zero_break_at(k, j);
                sh(ctx, l_row + 2 * j, gpulib::checked_div(ctx, dividend, ctx->r[v1], z, z + 0x14));
                charge(ctx, 4);
            }
            const Reg colors[3] = {s2, s3, s4};
            for (u32 j = 0; j < 3; j++) {
                sh(ctx, c_col + 6 * j, color_fixed(ctx, ctx->r[colors[j]]));
                charge(ctx, 8);
            }
        }
        words_copy(ctx, ctx->r[sp] + local_l, light_matrix);
        set(ctx, a0, ctx->r[sp] + local_c);
        charge(ctx, 2);
        CALL(gfx_set_light_colors, CHOSEN(0x8008bd2c));
        set(ctx, v0, 0);
        charge(ctx, 1);
    }
    epilogue(ctx, gfx_set_flat_light_frame);
    charge(ctx, 9);
}

FRAME_CHOSEN(gfx_set_light_colors, 24, ra, 16);

// a0 = source matrix: its 32 bytes become the light-colour matrix, and the
// source is loaded into the GTE's colour matrix.
void gfx_set_light_colors(CpuContext* ctx) {
    prologue(ctx, gfx_set_light_colors_frame);
    charge(ctx, 2);
    words_copy(ctx, ctx->r[a0], light_color_matrix);
    charge(ctx, 2);
    CALL(geom_set_color_matrix, CHOSEN(0x8008bdac));
    epilogue(ctx, gfx_set_light_colors_frame);
    charge(ctx, 3);
}

// a0 = destination: the 32 bytes of the light-colour matrix.
void gfx_get_light_colors(CpuContext* ctx) {
    words_copy(ctx, light_color_matrix, ctx->r[a0]);
    charge(ctx, 2);
}
