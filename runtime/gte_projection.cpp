#include "runtime/gte_projection.h"

#include "runtime/gte_capture.h"
#include "runtime/gte_divide.h"
#include "runtime/gte_precise.h"
#include "runtime/settings.h"

namespace {

// Projects vertex register n; the last vertex of a command also sets the
// depth-cue MAC0 and IR0.
[[gnu::always_inline]] inline void project_vertex(GteOp& op, int n, bool last) {
    CpuContext* ctx = op.ctx;
    u32* d = ctx->gte_data;
    const u32* c = ctx->gte_ctrl;
    s64 v[3] = {s16(d[2 * n]), s16(d[2 * n] >> 16), s16(d[2 * n + 1])};

    // TR << 12 + RT x V with the 44-bit accumulation. With every translation
    // within 2^30 no partial sum can leave 44 bits (the products stay below
    // 2^30 each), so the checks and truncations are left out.
    s64 sum[3];
    const s32 tr[3] = {s32(c[gte_trx]), s32(c[gte_try]), s32(c[gte_trz])};
    const s16 rt[9] = {s16(c[0]), s16(c[0] >> 16), s16(c[1]), s16(c[1] >> 16), s16(c[2]),
                       s16(c[2] >> 16), s16(c[3]), s16(c[3] >> 16), s16(c[4])};
    auto small = [](s32 t) { return u32(t) + 0x40000000u < 0x80000000u; };
    if (small(tr[0]) && small(tr[1]) && small(tr[2])) {
        for (int i = 0; i < 3; i++)
            sum[i] = (s64(tr[i]) << 12) + rt[3 * i] * v[0] + rt[3 * i + 1] * v[1] + rt[3 * i + 2] * v[2];
    } else {
        for (int i = 0; i < 3; i++) {
            s64 s = gte_acc(op, i, 0, s64(tr[i]) << 12);
            for (int k = 0; k < 3; k++) s = gte_acc(op, i, s, rt[3 * i + k] * v[k]);
            sum[i] = s;
        }
    }
    gte_ir_store(op, 0, gte_mac_store(op, 0, sum[0]));
    gte_ir_store(op, 1, gte_mac_store(op, 1, sum[1]));
    // IR3 is clamped without a flag; the flag comes from the depth itself.
    s32 mac3 = gte_mac_store(op, 2, sum[2]);
    d[gte_ir3] = u32(mac3 < op.ir_lower ? op.ir_lower : (mac3 > 0x7FFF ? 0x7FFF : mac3));
    s64 depth = sum[2] >> 12;
    if (depth < -0x8000 || depth > 0x7FFF) op.flag |= gte_flag_ir(2);

    // Depth FIFO.
    u32 sz3 = u32(gte_clamp(depth, 0, 0xFFFF, op, gte_flag_sz3_otz));
    d[gte_sz0] = d[gte_sz1];
    d[gte_sz1] = d[gte_sz2];
    d[gte_sz2] = d[gte_sz3];
    d[gte_sz3] = sz3;

    bool overflow;
    s64 q = gte_divide(u16(c[gte_h]), u16(sz3), &overflow);
    if (overflow) op.flag |= gte_flag_divide;

    s64 x = s16(d[gte_ir1]) * q;
    if (settings_applied.aspect_factor != 1.0f) x = s64(double(settings_applied.aspect_factor) * double(x));
    s64 sx_sum = s64(s32(c[gte_ofx])) + x;
    if (sx_sum > 0x7FFFFFFFll) op.flag |= gte_flag_mac0_pos;
    else if (sx_sum < -0x80000000ll) op.flag |= gte_flag_mac0_neg;
    s32 sx = gte_clamp(sx_sum >> 16, -0x400, 0x3FF, op, gte_flag_sx2);

    s64 sy_sum = s64(s32(c[gte_ofy])) + s16(d[gte_ir2]) * q;
    gte_mac0_store(op, sy_sum);
    s32 sy = gte_clamp(sy_sum >> 16, -0x400, 0x3FF, op, gte_flag_sy2);

    // Screen FIFO and its shadows.
    d[gte_sxy0] = d[gte_sxy1];
    d[gte_sxy1] = d[gte_sxy2];
    d[gte_sxy2] = u32(u16(sx)) | u32(u16(sy)) << 16;
    gte_sxy_shadow[0] = gte_sxy_shadow[1];
    gte_sxy_shadow[1] = gte_sxy_shadow[2];
    if (gte_precise.enabled || gte_capture.mode != capture_off) gte_precise_vertex(ctx, n, op.shift != 0, sum, sx, sy);
    else gte_sxy_shadow[2] = VertexShadow{d[gte_sxy2], 0, 0, 0};  // what the precise step leaves without a position

    if (last) {
        s64 dq = s64(s32(c[gte_dqb])) + s64(s16(c[gte_dqa])) * q;
        gte_mac0_store(op, dq);
        d[gte_ir0] = u32(gte_clamp(dq >> 12, 0, 0x1000, op, gte_flag_ir0));
    }
}

}  // namespace

void gte_project(GteOp& op, bool triple) {
    GteOp local = op;  // kept in registers across the vertices
    if (triple) {
        project_vertex(local, 0, false);
        project_vertex(local, 1, false);
        project_vertex(local, 2, true);
    } else {
        project_vertex(local, 0, true);
    }
    op = local;
}
