// The multi-part figures of list 0x800ff450: a ring of columns around the
// object's projected centre, each column a chain of points at growing
// distances, drawn as a fan of shaded triangles from the centre and a shaded
// quad per ring between neighbouring columns, all in one ordering-table
// entry behind a draw-mode primitive, faded out near the camera.
#include "game/math/sine_table.h"
#include "game/math/vec3_ops.h"
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"
#include "runtime/service_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff450;

// The figure's fields.
constexpr u32 base_array = 72;     // one 8-byte entry per column: radius step, colour word
constexpr u32 grid = 76;           // rows x columns entries, row by row
constexpr u32 columns = 80;        // s32
constexpr u32 rows = 84;           // u32
constexpr u32 centre_colour = 88;  // command 0x32 as built
constexpr u32 angle_step = 92;     // s16
constexpr u32 centre_open = 94;    // u8, non-zero: no centre triangles
constexpr u32 base_angle = 96;     // s16
constexpr u32 column_mask = 100;   // bit c mod 32: column c drawn

// Two point buffers of rows + 1 words in the scratchpad: they hold
// 8 x (rows + 1) bytes, so a figure of more rows than this is not drawn.
constexpr u32 buffer_a = 0x1f800000;
constexpr u32 rows_max = 127;

constexpr u32 depth_max = 20000;   // farther (or behind the camera): not drawn
constexpr u32 fade_depth = 700;    // nearer: the colours fade toward black
constexpr u32 scale = 400;

constexpr u32 tri_size = 28, quad_size = 36;

// A colour word with its red, green and blue scaled by f / 256 (f = 0: as it is).
u32 faded(u32 colour, u32 f) {
    if (f == 0) return colour;
    u32 out = colour & 0xff000000;
    for (u32 shift = 0; shift < 24; shift += 8) out |= ((((colour >> shift) & 0xff) * f) >> 8) << shift;
    return out;
}

// The screen word of a column point at distance R, for the column whose
// sine (already x 400 / 256) and cosine are given: R x 400 / z (unsigned
// for a column's innermost point, signed for its rings, the processor's
// results for z = 0), turned by the angle and held inside the margins.
u32 screen_point(CpuContext* ctx, u32 centre, u32 z, u32 radius, s32 sine, s32 cosine, bool innermost) {
    if (innermost) divu(ctx, radius * scale, z);
    else div(ctx, radius * scale, z);
    const u32 r = ctx->lo;
    s32 x = s32(s16(centre)) + s32(r * u32(sine)) / 4096;
    s32 y = s32(s16(centre >> 16)) - s32(u32(cosine) * r) / 4096;
    if (x > 612) x = 612;
    else if (x < -100) x = -100;
    if (y > 340) y = 340;
    else if (y < -100) y = -100;
    charge(ctx, 22);
    return u32(u16(x)) | u32(u16(y)) << 16;
}

s32 sine_scaled(CpuContext* ctx, u32 angle) { return s32(sines::sine(ctx, angle) * scale) / 256; }
s32 cosine_of(CpuContext* ctx, u32 angle) { return s32(sines::cosine(ctx, angle)); }

// One column's points into the buffer at `into`: the innermost point, then
// ring r at the sum of the radius steps up to it.
void column_points(CpuContext* ctx, u32 into, u32 column) {
    const u32 o = ctx->r[s4];
    const u32 n = lw(ctx, o + columns), count = lw(ctx, o + rows);
    const s32 sine = sine_scaled(ctx, ctx->r[s6]), cosine = cosine_of(ctx, ctx->r[s6]);
    u32 radius = lw(ctx, lw(ctx, o + base_array) + 8 * column);
    set(ctx, t0, screen_point(ctx, ctx->r[s1], ctx->r[s3], radius, sine, cosine, true));
    store_word(ctx, t0, into);
    charge(ctx, 12);
    const u32 g = lw(ctx, o + grid);
    for (u32 r = 0; r < count; r++) {
        radius += lw(ctx, g + 8 * (r * n + column));
        set(ctx, t0, screen_point(ctx, ctx->r[s1], ctx->r[s3], radius, sine, cosine, false));
        store_word(ctx, t0, into + 4 * (r + 1));
        charge(ctx, 10);
    }
}

// The centre triangle of column c: centre, the previous column's innermost
// point, this column's. False when the buffer is full.
bool centre_triangle(CpuContext* ctx, u32 column) {
    const u32 o = ctx->r[s4];
    if (!take(ctx, v1, tri_size)) return false;
    const u32 p = ctx->r[v1], f = ctx->r[s2];
    const u32 inner = faded(lw(ctx, lw(ctx, o + base_array) + 8 * column + 4), f);
    sw(ctx, p, 0x06000000);
    sw(ctx, p + 4, faded(lw(ctx, o + centre_colour), f));
    store_word(ctx, s1, p + 8);
    sw(ctx, p + 12, inner);
    load_word(ctx, t0, ctx->r[s7]);
    store_word(ctx, t0, p + 16);
    sw(ctx, p + 20, inner);
    load_word(ctx, t0, ctx->r[fp]);
    store_word(ctx, t0, p + 24);
    charge(ctx, 30);
    ot_link(ctx, ctx->r[s0], p);
    return true;
}

// The quads of column c from the innermost ring out: ring r joins points
// r and r + 1 of the previous and this column. False when the buffer is full.
bool ring_quads(CpuContext* ctx, u32 column) {
    const u32 o = ctx->r[s4];
    const u32 n = lw(ctx, o + columns), count = lw(ctx, o + rows), g = lw(ctx, o + grid);
    u32 inner = lw(ctx, lw(ctx, o + base_array) + 8 * column + 4);
    for (u32 r = 0; r < count; r++) {
        const u32 outer = lw(ctx, g + 8 * (r * n + column) + 4);
        if (!take(ctx, v1, quad_size)) return false;
        const u32 p = ctx->r[v1], f = ctx->r[s2];
        sw(ctx, p, 0x08000000);
        sw(ctx, p + 4, faded(outer, f));
        load_word(ctx, t0, ctx->r[s7] + 4 * (r + 1));
        store_word(ctx, t0, p + 8);
        sw(ctx, p + 12, faded(outer, f));
        load_word(ctx, t0, ctx->r[fp] + 4 * (r + 1));
        store_word(ctx, t0, p + 16);
        sw(ctx, p + 20, faded(inner, f));
        load_word(ctx, t0, ctx->r[s7] + 4 * r);
        store_word(ctx, t0, p + 24);
        sw(ctx, p + 28, faded(inner, f));
        load_word(ctx, t0, ctx->r[fp] + 4 * r);
        store_word(ctx, t0, p + 32);
        charge(ctx, 40);
        ot_link(ctx, ctx->r[s0], p);
        inner = outer;
        loop_edge(ctx);
    }
    return true;
}

// One figure, s4 = the object: false when the buffer is full.
bool figure(CpuContext* ctx) {
    const u32 o = ctx->r[s4];
    set(ctx, a0, ctx->r[sp] + frame_shifted);
    set(ctx, a1, o + 24);
    set(ctx, a2, ctx->r[sp] + frame_shift_count);
    charge(ctx, 3);
    CALL(vec3_shift_right, CHOSEN(0x800374a0));
    set(ctx, a0, ctx->r[sp] + frame_relative);
    set(ctx, a1, ctx->r[sp] + frame_shifted);
    set(ctx, a2, ctx->r[sp] + frame_camera);
    charge(ctx, 3);
    CALL(vec3_sub, CHOSEN(0x800374b8));
    const u32 rel = ctx->r[sp] + frame_relative;
    set(ctx, t0, (lw(ctx, rel + 4) << 16) | (lw(ctx, rel) & 0xffff));
    set(ctx, t1, lw(ctx, rel + 8));
    mtc2(ctx, t0, 0);
    mtc2(ctx, t1, 1);
    cop2(ctx, 0x180001);
    mfc2(ctx, t2, 25);
    mfc2(ctx, t3, 26);
    mfc2(ctx, s3, 27);
    charge(ctx, 14);

    // The mode primitive is taken before the object is tested, so a figure
    // that is not drawn still uses its 8 bytes.
    if (!take(ctx, v1, 8)) return false;
    mode_copy(ctx, ctx->r[v1]);
    sw(ctx, ctx->r[sp] + frame_mode_prim, ctx->r[v1]);
    const u32 z = ctx->r[s3];
    charge(ctx, 4);
    if (z > depth_max || lw(ctx, o + rows) > rows_max) return true;
    set(ctx, s2, z < fade_depth ? (255 * z) / fade_depth + 1 : 0);
    charge(ctx, 8);

    // The centre: projected by hand nearer than half the projection
    // distance, else the GTE's; at the edge of the GTE's range it is not drawn.
    if (s32(z) < s32(lw(ctx, ctx->r[sp] + frame_half_h))) {
        const u32 view = lw(ctx, view_current);
        const u32 h = lhu(ctx, view + 16);
        div(ctx, ctx->r[t2] * h, z);
        s32 x = s16(ctx->lo + lhu(ctx, view + 12));
        div(ctx, ctx->r[t3] * h, z);
        s32 y = s16(ctx->lo + lhu(ctx, view + 14));
        x = x > 1023 ? 1023 : x < -1024 ? -1024 : x;
        y = y > 1023 ? 1023 : y < -1024 ? -1024 : y;
        set(ctx, s1, u32(u16(x)) | u32(u16(y)) << 16);
        charge(ctx, 30);
    } else {
        mfc2(ctx, s1, 14);
        charge(ctx, 2);
    }
    const s32 cx = s16(ctx->r[s1]), cy = s16(ctx->r[s1] >> 16);
    charge(ctx, 10);
    if (cx == -1024 || cx == 1023 || cy == -1024 || cy == 1023) return true;

    set(ctx, s6, lh(ctx, o + base_angle));
    set(ctx, a1, z);
    set(ctx, v0, z & 0x3ffc);
    charge(ctx, 4);
    service_hooks.sim60_lobj_draw_hook(ctx);
    set(ctx, s0, ot_entry(ctx, ctx->r[v0]));
    charge(ctx, 3);

    // The last column first, at the base angle, as the previous one of
    // column 0; then each column at the base angle + (c + 1) steps, the last
    // one at the base angle itself, the buffers swapping after each.
    const u32 n = lw(ctx, o + columns), count = lw(ctx, o + rows);
    set(ctx, s7, buffer_a);
    set(ctx, fp, buffer_a + 4 + 4 * count);
    column_points(ctx, ctx->r[s7], n - 1);
    set(ctx, s6, lh(ctx, o + base_angle) + lh(ctx, o + angle_step));
    set(ctx, s5, 0);
    charge(ctx, 8);
    while (s32(ctx->r[s5]) < s32(lw(ctx, o + columns))) {
        const u32 c = ctx->r[s5];
        const bool drawn = (lw(ctx, o + column_mask) >> (c & 31)) & 1;
        if (c == lw(ctx, o + columns) - 1) set(ctx, s6, lh(ctx, o + base_angle));
        charge(ctx, 10);
        column_points(ctx, ctx->r[fp], c);
        if (drawn && lbu(ctx, o + centre_open) == 0 && !centre_triangle(ctx, c)) return false;
        if (drawn && !ring_quads(ctx, c)) return false;
        const u32 previous = ctx->r[s7];
        move(ctx, s7, fp);
        set(ctx, fp, previous);
        set(ctx, s6, ctx->r[s6] + lh(ctx, o + angle_step));
        set(ctx, s5, c + 1);
        charge(ctx, 8);
        loop_edge(ctx);
    }

    // The host may place the figure's points precisely; then the mode
    // primitive goes in last, so it is drawn first.
    move(ctx, a0, s0);
    charge(ctx, 2);
    render_hooks.precise_lobj_hook_1(ctx);
    set(ctx, v1, lw(ctx, ctx->r[sp] + frame_mode_prim));
    charge(ctx, 1);
    ot_link(ctx, ctx->r[a0], ctx->r[v1]);
    return true;
}

}  // namespace

bool draw_multipart(CpuContext* ctx) {
    set(ctx, s4, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[s4] != 0) {
        if (!figure(ctx)) return true;
        set(ctx, s4, lw(ctx, ctx->r[s4] + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
