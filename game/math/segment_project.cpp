#include "game/math/segment_project.h"

#include <utility>

#include "game/math/gte_commands.h"
#include "game/math/math_words.h"

using namespace kit;

namespace {

// The record at a0: the ends A and B (Vec3), then what is drawn.
constexpr u32 end_a = 0, end_b = 12;
constexpr u32 screen_start = 24, screen_end = 28;
constexpr u32 param_start = 32, param_end = 36;
constexpr u32 depth_start = 40, depth_end = 44;
constexpr u32 distances_a = 48, distances_b = 72;  // six words each, plane bits 0x20 down to 0x01

constexpr u32 lo16(u32 v) { return v & 0xffff; }
constexpr u32 hi16(u32 v) { return v & 0xffff0000u; }

// V0 = the end at p in whole units less the camera, each kept to 16 bits;
// then RTPS.
void end_project(CpuContext* ctx, u32 p, u32 cx, u32 cy, u32 cz) {
    set(ctx, t0, lo16(sra(lw(ctx, p), 12) - cx) | (sra(lw(ctx, p + 4), 12) - cy) << 16);
    set(ctx, t1, sra(lw(ctx, p + 8), 12) - cz);
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    cop2(ctx, gtecmd::rtps);
}

// The clip planes into L (rows from entries 0-2, the d of entries 0 and 1
// into RBK and GBK, BBK = 0) and LCM (rows from entries 3, 6 and 7).
void planes_load(CpuContext* ctx) {
    constexpr u32 table = mathw::clip_planes;
    auto rows = [&](u32 e0, u32 e1, u32 e2, u32 first) {
        const u32 a0w = lw(ctx, table + 8 * e0), a1w = lw(ctx, table + 8 * e0 + 4);
        const u32 b0w = lw(ctx, table + 8 * e1), b1w = lw(ctx, table + 8 * e1 + 4);
        const u32 c0w = lw(ctx, table + 8 * e2), c1w = lw(ctx, table + 8 * e2 + 4);
        const u32 words[5] = {a0w, lo16(a1w) | (b0w << 16), (b0w >> 16) | (b1w << 16), c0w, c1w};
        for (u32 i = 0; i < 5; i++) {
            set(ctx, Reg(t0 + i), words[i]);
            ctc2(ctx, Reg(t0 + i), first + i);
        }
        return std::pair{a1w, b1w};
    };
    const auto [d0, d1] = rows(0, 1, 2, gte_llm);
    set(ctx, t5, sra(d0, 16));
    set(ctx, t6, sra(d1, 16));
    ctc2(ctx, t5, gte_rbk);
    ctc2(ctx, t6, gte_gbk);
    ctc2(ctx, zero, gte_bbk);
    rows(3, 6, 7, gte_lcm);
}

// The distances of a point (V0 or V1) from the six planes into the record,
// and its outcode: IR1-IR3 saturated in the L product give 0x20, 0x10, 0x08,
// in the LCM product 0x04, 0x02, 0x01.
u32 distances(CpuContext* ctx, u32 at, u32 with_l, u32 with_lcm) {
    cop2(ctx, with_l);
    swc2(ctx, gte_mac1, at);
    swc2(ctx, gte_mac2, at + 4);
    swc2(ctx, gte_mac3, at + 8);
    cfc2(ctx, t0, gte_flag);
    u32 out = (ctx->r[t0] >> 19) & 0x38;
    cop2(ctx, with_lcm);
    swc2(ctx, gte_mac1, at + 12);
    swc2(ctx, gte_mac2, at + 16);
    swc2(ctx, gte_mac3, at + 20);
    cfc2(ctx, t0, gte_flag);
    return out | ((ctx->r[t0] >> 22) & 7);
}

// v0 = the ordering-table depth of two depths: the smaller, shifted right
// logically by 2, at most 4095 (a negative depth gives 4095).
void depth_result(CpuContext* ctx, u32 d0, u32 d1) {
    const u32 m = s32(d0) < s32(d1) ? d0 : d1;
    set(ctx, v0, m >> 2);
    if (ctx->r[v0] >= 4096) set(ctx, v0, 4095);
}

}  // namespace

// a0 = ProjectedSegment. v0 = the depth 0-4095 of the primitive drawn from
// the record, or -1 when nothing is to be drawn. The camera is in the GTE (RT,
// TR, OFX, OFY, H); the view record holds its position in whole units.
//
// Both ends are projected; +24 = A's screen point, +40 = its camera z, +32 =
// 0, +36 = 4096. When neither projection failed and the screen extent is
// within 1023 x 511 pixels, +28 and +44 take B's and the result comes from
// the two depths. Otherwise a check word (the flags, dx, A's screen y or dy,
// as the failing test names) with any of bits 22-24 set rejects the segment;
// the rest is clipped against the planes, entering and leaving parameters
// found by the console's division, and the clipped ends projected from RT
// loaded with 8 x A and 8 x B as its outer columns (RT is restored). The
// screen words carry SXY2's vertex shadow into the record.
void segment_project_clip(CpuContext* ctx) {
    const u32 rec = ctx->r[a0];
    const u32 view = lw(ctx, mathw::view_record);
    const u32 cx = lw(ctx, view + 4), cy = lw(ctx, view + 8), cz = lw(ctx, view + 12);
    end_project(ctx, rec + end_a, cx, cy, cz);
    cfc2(ctx, t2, gte_flag);
    mfc2(ctx, v1, gte_sxy2);
    swc2(ctx, gte_sxy2, rec + screen_start);
    mfc2(ctx, t3, gte_mac1);
    mfc2(ctx, t4, gte_mac2);
    mfc2(ctx, t5, gte_mac3);
    sw(ctx, rec + depth_start, ctx->r[t5]);
    sw(ctx, rec + param_start, 0);
    set(ctx, a1, 4096);
    sw(ctx, rec + param_end, ctx->r[a1]);
    end_project(ctx, rec + end_b, cx, cy, cz);
    cfc2(ctx, t6, gte_flag);
    mfc2(ctx, t7, gte_sxy2);
    mfc2(ctx, t8, gte_mac1);
    mfc2(ctx, t9, gte_mac2);
    mfc2(ctx, a3, gte_mac3);
    const u32 sa = ctx->r[v1], sb = ctx->r[t7];
    const u32 za = ctx->r[t5], zb = ctx->r[a3];
    const u32 flags = ctx->r[t2] | ctx->r[t6];
    const u32 dx = sext16(sb - sa), dy = sra(sb, 16) - sra(sa, 16);
    charge(ctx, 48);
    const bool dx_fits = s32(dx) >= -1023 && s32(dx) <= 1023;
    if (s32(flags) >= 0 && dx_fits && s32(dy) >= -511 && s32(dy) <= 511) {
        store_word(ctx, t7, rec + screen_end);
        sw(ctx, rec + depth_end, zb);
        depth_result(ctx, za, zb);
        charge(ctx, 14);
        return;
    }
    u32 check = s32(flags) < 0 ? flags : s32(dx) > 1023 ? dx : s32(dx) < -1023 ? sra(sa, 16) : dy;
    set(ctx, a2, check);
    charge(ctx, 10);
    if ((check >> 22) & 7) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 2);
        return;
    }
    if (s32(za & zb) < 0) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 4);
        return;
    }
    const u32 xa = ctx->r[t3], ya = ctx->r[t4], xb = ctx->r[t8], yb = ctx->r[t9];
    set(ctx, t3, lo16(xa) | (ya << 16));
    set(ctx, t8, lo16(xb) | (yb << 16));
    mtc2(ctx, t3, gte_vxy0);
    mtc2(ctx, t5, gte_vz0);
    mtc2(ctx, t8, gte_vxy1);
    mtc2(ctx, a3, gte_vz1);
    planes_load(ctx);
    const u32 out_a = distances(ctx, rec + distances_a, gtecmd::l_v0_bk_lm, gtecmd::lcm_v0_lm);
    const u32 out_b = distances(ctx, rec + distances_b, gtecmd::l_v1_bk_lm, gtecmd::lcm_v1_lm);
    charge(ctx, 64);
    if ((out_a & out_b) != 0 || ((out_a | out_b) & 0x20) != 0) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 8);
        return;
    }
    u32 t_in = 0, t_out = 4096;
    const u32 crossed = out_a ^ out_b;
    charge(ctx, 10);
    for (u32 i = 0; i < 6; i++) {
        const u32 bit = 0x20u >> i;
        charge(ctx, 5);
        if (crossed & bit) {
            const u32 da = lw(ctx, rec + distances_a + 4 * i), db = lw(ctx, rec + distances_b + 4 * i);
            div(ctx, da << 12, da - db);
            const u32 t = ctx->lo;
            if (out_a & bit) {
                if (s32(t - t_in) > 0) t_in = t;
            } else if (s32(t - t_out) < 0) {
                t_out = t;
            }
            charge(ctx, 12);
        }
        loop_edge(ctx);
    }
    set(ctx, a1, t_in);
    set(ctx, a2, t_out);
    if (s32(t_in - t_out) >= 0) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 4);
        return;
    }
    sw(ctx, rec + param_start, t_in);
    sw(ctx, rec + param_end, t_out);
    // RT's first and third columns: 8 A and 8 B, each element its low 16 bits.
    constexpr Reg saved[5] = {t5, t6, t7, t8, t9};
    for (u32 i = 0; i < 5; i++) cfc2(ctx, saved[i], gte_rt + i);
    const u32 a8 = (lo16(xa) | (ya << 16)) << 3 & ~0x70007u, b8 = (lo16(xb) | (yb << 16)) << 3 & ~0x70007u;
    const u32 rt[5] = {a8, lo16(b8) | hi16(a8), b8, za << 3, zb << 3};
    for (u32 i = 0; i < 5; i++) {
        set(ctx, Reg(t0 + i), rt[i]);
        ctc2(ctx, Reg(t0 + i), gte_rt + i);
    }
    const u32 ends[2][2] = {{t_in, screen_start}, {t_out, screen_end}};
    for (const auto& e : ends) {
        set(ctx, t0, lo16(4096 - e[0]));
        set(ctx, t1, e[0]);
        mtc2(ctx, t0, gte_vxy0);
        mtc2(ctx, t1, gte_vz0);
        cop2(ctx, gtecmd::rtps);
        swc2(ctx, gte_sxy2, rec + e[1]);
        mfc2(ctx, t2, gte_ir3);
        sw(ctx, rec + e[1] + (depth_start - screen_start), sra(ctx->r[t2], 3));
    }
    for (u32 i = 0; i < 5; i++) ctc2(ctx, saved[i], gte_rt + i);
    depth_result(ctx, lw(ctx, rec + depth_start), lw(ctx, rec + depth_end));
    charge(ctx, 60);
}
