// The translation kit's GTE instructions: the coprocessor moves with their
// vertex-shadow rules, and the command.
#pragma once
#include "runtime/gte.h"
#include "runtime/gte_shadow_moves.h"
#include "runtime/kit.h"

namespace kit {

// MFC2 rt, rd: a shadowed GTE register brings its shadow, any other none.
inline void mfc2(CpuContext* ctx, Reg rt, u32 rd) {
    u32 v = gte_mfc2(ctx, rd);
    if (rt == zero) return;
    ctx->r[rt] = v;
    if (gte_reg_shadowed(rd)) gte_mfc2_shadow(rt, rd);
    else reg_shadow[rt].w = 0;
}

// MTC2 rt, rd: SXY0-SXY2 and SXYP take the general register's shadow.
inline void mtc2(CpuContext* ctx, Reg rt, u32 rd) {
    gte_mtc2(ctx, rd, ctx->r[rt]);
    if (rd >= 12 && rd <= 15) gte_mtc2_shadow(rd, rt);
}

inline void cfc2(CpuContext* ctx, Reg rt, u32 rd) { set(ctx, rt, gte_cfc2(ctx, rd)); }
inline void ctc2(CpuContext* ctx, Reg rt, u32 rd) { gte_ctc2(ctx, rd, ctx->r[rt]); }

// LWC2 rt, addr: the loaded word's shadow goes with it into SXY0-SXY2 or SXYP.
inline void lwc2(CpuContext* ctx, u32 rt, u32 addr) {
    gte_mtc2(ctx, rt, lw(ctx, addr));
    if (rt >= 12 && rt <= 15) gte_lwc2_shadow(rt, addr);
}

// SWC2 rt, addr: the word takes a shadowed register's shadow, also when the
// bus drops the store (the raw-word check keeps it from being used).
inline void swc2(CpuContext* ctx, u32 rt, u32 addr) {
    sw(ctx, addr, gte_mfc2(ctx, rt));
    if (gte_reg_shadowed(rt)) gte_swc2_shadow(rt, addr);
}

// COP2 imm25: one GTE command.
inline void cop2(CpuContext* ctx, u32 word) { gte_execute(ctx, word); }

}  // namespace kit
