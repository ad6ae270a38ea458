// The GTE's commands, bit-exact with the console's unit, with the precise
// results riding beside them.
#include "runtime/gte.h"
#include "runtime/gte_arith.h"
#include "runtime/gte_precise.h"
#include "runtime/gte_projection.h"
#include "runtime/gte_stats.h"
#include "runtime/log.h"

namespace {

enum GteCommand : u32 {
    cmd_rtps = 0x01, cmd_nclip = 0x06, cmd_op = 0x0C, cmd_dpcs = 0x10, cmd_intpl = 0x11, cmd_mvmva = 0x12,
    cmd_ncds = 0x13, cmd_cdp = 0x14, cmd_ncdt = 0x16, cmd_nccs = 0x1B, cmd_cc = 0x1C, cmd_ncs = 0x1E,
    cmd_nct = 0x20, cmd_sqr = 0x28, cmd_dcpl = 0x29, cmd_dpct = 0x2A, cmd_avsz3 = 0x2D, cmd_avsz4 = 0x2E,
    cmd_rtpt = 0x30, cmd_gpf = 0x3D, cmd_gpl = 0x3E, cmd_ncct = 0x3F,
};

enum Matrix : u32 { matrix_rotation = 0, matrix_light = 1, matrix_colour = 2, matrix_garbage = 3 };
enum Translation : u32 { add_tr = 0, add_background = 1, add_far_colour = 2, add_none = 3 };

void vertex(const CpuContext* ctx, int n, s64 v[3]) {
    u32 xy = ctx->gte_data[2 * n];
    v[0] = s16(xy);
    v[1] = s16(xy >> 16);
    v[2] = s16(ctx->gte_data[2 * n + 1]);
}

void ir_vector(const CpuContext* ctx, s64 v[3]) {
    for (int i = 0; i < 3; i++) v[i] = gte_ir(ctx, i);
}

void matrix(const CpuContext* ctx, u32 mx, s64 m[3][3]) {
    if (mx == matrix_garbage) {
        // The unit's reserved matrix: rows from R, IR0, RT13 and RT22.
        s64 r = ctx->gte_data[gte_rgbc] & 0xFF;
        s64 rt13 = gte_matrix_element(ctx, gte_rt, 2), rt22 = gte_matrix_element(ctx, gte_rt, 4);
        s64 rows[3][3] = {{-r * 16, r * 16, gte_ir0_value(ctx)}, {rt13, rt13, rt13}, {rt22, rt22, rt22}};
        for (int i = 0; i < 3; i++)
            for (int k = 0; k < 3; k++) m[i][k] = rows[i][k];
        return;
    }
    const u32* w = &ctx->gte_ctrl[8 * mx];
    m[0][0] = s16(w[0]);
    m[0][1] = s16(w[0] >> 16);
    m[0][2] = s16(w[1]);
    m[1][0] = s16(w[1] >> 16);
    m[1][1] = s16(w[2]);
    m[1][2] = s16(w[2] >> 16);
    m[2][0] = s16(w[3]);
    m[2][1] = s16(w[3] >> 16);
    m[2][2] = s16(w[4]);
}

void translation(const CpuContext* ctx, u32 cv, s64 t[3]) {
    static const u32 base[3] = {gte_trx, gte_rbk, gte_rfc};
    for (int i = 0; i < 3; i++) t[i] = cv == add_none ? 0 : s64(s32(ctx->gte_ctrl[base[cv] + i]));
}

// MAC = (T << 12) + M x V, then IR. With the far colour the unit forms the
// first column's term, flags it and then drops it. With every translation
// within 2^30 no partial sum can leave 44 bits (each product of two 16-bit
// values stays within 2^30), so the checks and truncations are left out.
void matrix_vector(GteOp& op, u32 mx, u32 cv, const s64 v[3]) {
    s64 m[3][3], t[3], sum[3];
    matrix(op.ctx, mx, m);
    translation(op.ctx, cv, t);
    auto small = [](s64 x) { return x >= -0x40000000ll && x < 0x40000000ll; };
    if (cv != add_far_colour && small(t[0]) && small(t[1]) && small(t[2])) {
        for (int i = 0; i < 3; i++) sum[i] = (t[i] << 12) + m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
        gte_mac_ir_store(op, sum);
        gte_precise_mac_set(sum, op.shift);
        return;
    }
    for (int i = 0; i < 3; i++) {
        s64 s = gte_acc(op, i, 0, t[i] << 12);
        s = gte_acc(op, i, s, m[i][0] * v[0]);
        if (cv == add_far_colour) {
            s64 dropped = s >> op.shift;
            if (dropped < -0x8000 || dropped > 0x7FFF) op.flag |= gte_flag_ir(i);
            s = 0;
        }
        s = gte_acc(op, i, s, m[i][1] * v[1]);
        sum[i] = gte_acc(op, i, s, m[i][2] * v[2]);
    }
    gte_mac_ir_store(op, sum);
    gte_precise_mac_set(sum, op.shift);
}

// Interpolation towards the far colour by IR0. The difference to the far
// colour passes through the 32-bit MAC before it is clamped (without sf it
// can exceed 32 bits, and the console clamps the truncated value).
void depth_cue(GteOp& op, const s64 a[3]) {
    const u32* c = op.ctx->gte_ctrl;
    s64 ir0 = gte_ir0_value(op.ctx);
    s64 sum[3];
    for (int i = 0; i < 3; i++) {
        s64 s = gte_acc(op, i, 0, s64(s32(c[gte_rfc + i])) << 12);
        s = gte_acc(op, i, s, -a[i]);
        s32 t = gte_clamp(s32(s >> op.shift), -0x8000, 0x7FFF, op, gte_flag_ir(i));
        s = gte_acc(op, i, 0, a[i]);
        sum[i] = gte_acc(op, i, s, ir0 * t);
    }
    gte_mac_ir_store(op, sum);
}

void colour_push(GteOp& op) {
    u32* d = op.ctx->gte_data;
    d[gte_rgb0] = d[gte_rgb1];
    d[gte_rgb1] = d[gte_rgb2];
    u32 out = d[gte_rgbc] & 0xFF000000u;
    for (int i = 0; i < 3; i++)
        out |= u32(gte_clamp(s32(d[gte_mac1 + i]) >> 4, 0, 255, op, gte_flag_colour(i))) << (8 * i);
    d[gte_rgb2] = out;
    gte_colour_pushed(op.ctx);
}

// The colour bytes of a word, R first.
void colour_bytes(u32 word, s64 rgb[3]) {
    for (int i = 0; i < 3; i++) rgb[i] = (word >> (8 * i)) & 0xFF;
}

// (R * IR1, G * IR2, B * IR3) << 4 with the RGBC colour.
void colour_times_ir(const CpuContext* ctx, s64 a[3]) {
    s64 rgb[3];
    colour_bytes(ctx->gte_data[gte_rgbc], rgb);
    for (int i = 0; i < 3; i++) a[i] = (rgb[i] * gte_ir(ctx, i)) << 4;
}

void light_step(GteOp& op, int n) {
    s64 v[3];
    vertex(op.ctx, n, v);
    matrix_vector(op, matrix_light, add_none, v);
}

void colour_step(GteOp& op) {
    s64 v[3];
    ir_vector(op.ctx, v);
    matrix_vector(op, matrix_colour, add_background, v);
}

void depth_cue_colour_by_ir(GteOp& op) {
    s64 a[3];
    colour_times_ir(op.ctx, a);
    depth_cue(op, a);
    colour_push(op);
}

void colour_by_ir(GteOp& op) {
    s64 a[3], sum[3];
    colour_times_ir(op.ctx, a);
    for (int i = 0; i < 3; i++) sum[i] = gte_acc(op, i, 0, a[i]);
    gte_mac_ir_store(op, sum);
    colour_push(op);
}

void ncds(GteOp& op, int n) {
    light_step(op, n);
    colour_step(op);
    depth_cue_colour_by_ir(op);
}

void nccs(GteOp& op, int n) {
    light_step(op, n);
    colour_step(op);
    colour_by_ir(op);
}

void ncs(GteOp& op, int n) {
    light_step(op, n);
    colour_step(op);
    colour_push(op);
}

void dpcs(GteOp& op, u32 colour) {
    s64 a[3];
    colour_bytes(colour, a);
    for (s64& x : a) x <<= 16;
    depth_cue(op, a);
    colour_push(op);
}

void nclip(GteOp& op) {
    const u32* d = op.ctx->gte_data;
    s64 x[3], y[3];
    for (int n = 0; n < 3; n++) {
        x[n] = s16(d[gte_sxy0 + n]);
        y[n] = s16(d[gte_sxy0 + n] >> 16);
    }
    gte_mac0_store(op, x[0] * y[1] + x[1] * y[2] + x[2] * y[0] - x[0] * y[2] - x[1] * y[0] - x[2] * y[1]);
    gte_nclip_override(op.ctx);
    s32 mac0 = s32(d[gte_mac0]);
    if (mac0 > 0) gte_stats.nclip_positive++;
    else if (mac0 < 0) gte_stats.nclip_negative++;
    else gte_stats.nclip_zero++;
}

void outer_product(GteOp& op) {
    const CpuContext* ctx = op.ctx;
    s64 d1 = gte_matrix_element(ctx, gte_rt, 0), d2 = gte_matrix_element(ctx, gte_rt, 4),
        d3 = gte_matrix_element(ctx, gte_rt, 8);
    s64 ir[3];
    ir_vector(ctx, ir);
    s64 sum[3] = {gte_acc(op, 0, gte_acc(op, 0, 0, d2 * ir[2]), -(d3 * ir[1])),
                  gte_acc(op, 1, gte_acc(op, 1, 0, d3 * ir[0]), -(d1 * ir[2])),
                  gte_acc(op, 2, gte_acc(op, 2, 0, d1 * ir[1]), -(d2 * ir[0]))};
    gte_mac_ir_store(op, sum);
}

void average_z(GteOp& op, u32 factor_reg, int first) {
    u32* d = op.ctx->gte_data;
    s64 total = 0;
    for (int i = first; i < 4; i++) total += d[gte_sz0 + i] & 0xFFFF;
    s64 product = s64(s16(op.ctx->gte_ctrl[factor_reg])) * total;
    gte_mac0_store(op, product);
    d[gte_otz] = u32(gte_clamp(product >> 12, 0, 0xFFFF, op, gte_flag_sz3_otz));
}

void square(GteOp& op) {
    s64 sum[3];
    for (int i = 0; i < 3; i++) {
        s64 ir = gte_ir(op.ctx, i);
        sum[i] = gte_acc(op, i, 0, ir * ir);
    }
    gte_mac_ir_store(op, sum);
}

void general_interpolation(GteOp& op, bool with_base) {
    CpuContext* ctx = op.ctx;
    s64 ir0 = gte_ir0_value(ctx);
    s64 sum[3];
    for (int i = 0; i < 3; i++) {
        s64 s = with_base ? gte_acc(op, i, 0, s64(s32(ctx->gte_data[gte_mac1 + i])) << op.shift) : 0;
        sum[i] = gte_acc(op, i, s, ir0 * gte_ir(ctx, i));
    }
    gte_mac_ir_store(op, sum);
    if (!with_base) gte_precise_gpf(ctx, op.shift);
    colour_push(op);
}

void projection(GteOp& op, bool triple) {
    gte_project(op, triple);
    if (op.flag & gte_flag_error_bits) gte_stats.projection_errors++;
    if (op.flag & gte_flag_divide) gte_stats.divide_overflows++;
}

}  // namespace

void gte_execute(CpuContext* ctx, u32 word) {
    u32 number = word & 0x3F;
    if (number != cmd_gpf) precise_mac.valid = 0;
    gte_stats.command[number]++;
    GteOp op = gte_op_begin(ctx, word);
    s64 v[3], a[3];
    switch (number) {
    case cmd_rtps: projection(op, false); break;
    case cmd_rtpt: projection(op, true); break;
    case cmd_nclip: nclip(op); break;
    case cmd_op: outer_product(op); break;
    case cmd_dpcs: dpcs(op, ctx->gte_data[gte_rgbc]); break;
    case cmd_dpct:
        for (int i = 0; i < 3; i++) dpcs(op, ctx->gte_data[gte_rgb0]);
        break;
    case cmd_intpl:
        for (int i = 0; i < 3; i++) a[i] = s64(gte_ir(ctx, i)) << 12;
        depth_cue(op, a);
        colour_push(op);
        break;
    case cmd_mvmva: {
        u32 vi = (word >> 15) & 3;
        if (vi == 3) ir_vector(ctx, v);
        else vertex(ctx, int(vi), v);
        matrix_vector(op, (word >> 17) & 3, (word >> 13) & 3, v);
        break;
    }
    case cmd_ncds: ncds(op, 0); break;
    case cmd_ncdt:
        for (int n = 0; n < 3; n++) ncds(op, n);
        break;
    case cmd_cdp:
        colour_step(op);
        depth_cue_colour_by_ir(op);
        break;
    case cmd_nccs: nccs(op, 0); break;
    case cmd_ncct:
        for (int n = 0; n < 3; n++) nccs(op, n);
        break;
    case cmd_cc:
        colour_step(op);
        colour_by_ir(op);
        break;
    case cmd_ncs: ncs(op, 0); break;
    case cmd_nct:
        for (int n = 0; n < 3; n++) ncs(op, n);
        break;
    case cmd_sqr: square(op); break;
    case cmd_dcpl: depth_cue_colour_by_ir(op); break;
    case cmd_avsz3: average_z(op, gte_zsf3, 1); break;
    case cmd_avsz4: average_z(op, gte_zsf4, 0); break;
    case cmd_gpf: general_interpolation(op, false); break;
    case cmd_gpl: general_interpolation(op, true); break;
    default:
        if (log_enabled(log_core)) log_line(log_core, "unknown GTE command %07X", word);
        break;
    }
    if (op.flag & gte_flag_error_bits) op.flag |= gte_flag_error;
    ctx->gte_ctrl[gte_flag] = op.flag;
}
