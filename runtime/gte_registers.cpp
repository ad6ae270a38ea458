#include "runtime/gte_registers.h"

#include <bit>

#include "runtime/gte_capture.h"
#include "runtime/gte_precise.h"

namespace {

u32 sext16(u32 v) { return u32(s32(s16(v))); }

// IR1-IR3 packed as 5:5:5, each IR >> 7 clamped to 0..31.
u32 orgb(const CpuContext* ctx) {
    u32 out = 0;
    for (u32 i = 0; i < 3; i++) {
        s32 c = s32(ctx->gte_data[gte_ir1 + i]) >> 7;
        c = c < 0 ? 0 : (c > 31 ? 31 : c);
        out |= u32(c) << (5 * i);
    }
    return out;
}

bool sign_extended_ctrl(u32 reg) {
    return reg == 4 || reg == 12 || reg == 20 || reg == 26 || reg == 27 || reg == 29 || reg == 30;
}

}  // namespace

u32 gte_mfc2(CpuContext* ctx, u32 reg) {
    reg &= 31;
    u32 v = ctx->gte_data[reg];
    switch (reg) {
    case gte_vz0: case gte_vz1: case gte_vz2:
    case gte_ir0: case gte_ir1: case gte_ir2: case gte_ir3:
        return sext16(v);
    case gte_otz: case gte_sz0: case gte_sz1: case gte_sz2: case gte_sz3:
        return v & 0xFFFF;
    case gte_sxyp:
        return ctx->gte_data[gte_sxy2];
    case gte_irgb: case gte_orgb:
        return orgb(ctx);
    default:
        return v;
    }
}

void gte_mtc2(CpuContext* ctx, u32 reg, u32 value) {
    reg &= 31;
    u32* d = ctx->gte_data;
    switch (reg) {
    case gte_vz0: case gte_vz1: case gte_vz2:
    case gte_ir0: case gte_ir1: case gte_ir2: case gte_ir3:
        d[reg] = sext16(value);
        break;
    case gte_otz: case gte_sz0: case gte_sz1: case gte_sz2: case gte_sz3:
        d[reg] = value & 0xFFFF;
        break;
    case gte_sxyp:
        d[gte_sxy0] = d[gte_sxy1];
        d[gte_sxy1] = d[gte_sxy2];
        d[gte_sxy2] = value;
        break;
    case gte_irgb:
        d[gte_irgb] = value & 0x7FFF;
        d[gte_ir1] = (value & 0x1F) << 7;
        d[gte_ir2] = ((value >> 5) & 0x1F) << 7;
        d[gte_ir3] = ((value >> 10) & 0x1F) << 7;
        break;
    case gte_orgb: case gte_lzcr:
        break;
    case gte_lzcs:
        d[gte_lzcs] = value;
        // Leading bits equal to bit 31: 1..32.
        d[gte_lzcr] = u32(std::countl_zero(s32(value) < 0 ? ~value : value));
        break;
    default:
        d[reg] = value;
        break;
    }
}

u32 gte_cfc2(CpuContext* ctx, u32 reg) {
    reg &= 31;
    u32 v = ctx->gte_ctrl[reg];
    return sign_extended_ctrl(reg) ? sext16(v) : v;
}

void gte_ctc2(CpuContext* ctx, u32 reg, u32 value) {
    reg &= 31;
    if (sign_extended_ctrl(reg)) {
        ctx->gte_ctrl[reg] = sext16(value);
    } else if (reg == gte_flag) {
        u32 f = value & 0x7FFFF000u;
        if (value & 0x7F87E000u) f |= 0x80000000u;
        ctx->gte_ctrl[reg] = f;
    } else {
        ctx->gte_ctrl[reg] = value;
    }
    // A new rotation or translation starts a new transform for the vertex
    // cache; a new translation starts a new capture segment.
    if (reg <= gte_trz) gte_precise.matrix_recorded = 0;
    if (reg >= gte_trx && reg <= gte_trz) gte_capture.segment_open = 0;
}
