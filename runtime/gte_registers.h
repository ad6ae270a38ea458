// The GTE's 64 registers as MFC2/MTC2/CFC2/CTC2 (and LWC2/SWC2) see them: the
// sign and zero extensions, the screen-FIFO push port, IRGB/ORGB and LZCS/LZCR.
// The registers themselves live in the CpuContext.
#pragma once
#include "runtime/cpu_context.h"

enum GteDataReg : u32 {
    gte_vxy0 = 0, gte_vz0, gte_vxy1, gte_vz1, gte_vxy2, gte_vz2,
    gte_rgbc = 6, gte_otz = 7,
    gte_ir0 = 8, gte_ir1, gte_ir2, gte_ir3,
    gte_sxy0 = 12, gte_sxy1, gte_sxy2, gte_sxyp,
    gte_sz0 = 16, gte_sz1, gte_sz2, gte_sz3,
    gte_rgb0 = 20, gte_rgb1, gte_rgb2, gte_res1,
    gte_mac0 = 24, gte_mac1, gte_mac2, gte_mac3,
    gte_irgb = 28, gte_orgb, gte_lzcs, gte_lzcr,
};

enum GteCtrlReg : u32 {
    gte_rt = 0,    // rotation matrix, 0-4
    gte_trx = 5, gte_try, gte_trz,
    gte_llm = 8,   // light matrix, 8-12
    gte_rbk = 13, gte_gbk, gte_bbk,
    gte_lcm = 16,  // colour matrix, 16-20
    gte_rfc = 21, gte_gfc, gte_bfc,
    gte_ofx = 24, gte_ofy, gte_h, gte_dqa, gte_dqb, gte_zsf3, gte_zsf4,
    gte_flag = 31,
};

u32 gte_mfc2(CpuContext* ctx, u32 reg);
void gte_mtc2(CpuContext* ctx, u32 reg, u32 value);
u32 gte_cfc2(CpuContext* ctx, u32 reg);
void gte_ctc2(CpuContext* ctx, u32 reg, u32 value);

// Element k (0..8, row by row) of the matrix whose five control words start at `base`.
inline s16 gte_matrix_element(const CpuContext* ctx, u32 base, u32 k) {
    return s16(ctx->gte_ctrl[base + k / 2] >> (16 * (k & 1)));
}
