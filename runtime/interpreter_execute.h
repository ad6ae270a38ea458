// What one interpreted instruction does: fetches, loads and stores by the same
// address rule as translated code, and every MIPS I instruction that is not a
// branch or jump. Kept inline so that the interpreter loop pays one dispatch
// per instruction.
#pragma once
#include "runtime/bus.h"
#include "runtime/cop0.h"
#include "runtime/gte.h"
#include "runtime/kit.h"
#include "runtime/log.h"
#include "runtime/memory.h"

namespace interp {

// Accesses that run past the end of RAM or of the scratchpad wrap to its start
// byte by byte, so nothing outside them is ever touched; no alignment is
// required of any access.
inline u32 scratch_read(u32 addr, u32 width) {
    u32 off = addr & scratch_mask;
    u32 v = 0;
    for (u32 i = 0; i < width; i++) v |= u32(scratchpad[(off + i) & scratch_mask]) << (8 * i);
    return v;
}

inline void scratch_write(u32 addr, u32 v, u32 width) {
    u32 off = addr & scratch_mask;
    for (u32 i = 0; i < width; i++) scratchpad[(off + i) & scratch_mask] = u8(v >> (8 * i));
}

inline u32 fetch(CpuContext* ctx, u32 pc) {
    if (CVX_LIKELY(is_ram_address(pc))) return ram_read32(pc);
    if (is_scratch_address(pc)) return scratch_read(pc, 4);
    return bus_read(ctx, pc, 4);
}

inline u32 load32(CpuContext* ctx, u32 a) {
    if (CVX_LIKELY(is_ram_address(a))) return ram_read32(a);
    if (is_scratch_address(a)) return scratch_read(a, 4);
    return bus_read(ctx, a, 4);
}

inline u32 load16(CpuContext* ctx, u32 a) {
    if (CVX_LIKELY(is_ram_address(a))) return ram_read16(a);
    if (is_scratch_address(a)) return scratch_read(a, 2);
    return bus_read(ctx, a, 2) & 0xFFFF;
}

inline u32 load8(CpuContext* ctx, u32 a) {
    if (CVX_LIKELY(is_ram_address(a))) return ram_read8(a);
    if (is_scratch_address(a)) return scratchpad[a & scratch_mask];
    return bus_read(ctx, a, 1) & 0xFF;
}

inline void store(CpuContext* ctx, u32 a, u32 v, u32 width) {
    if (CVX_UNLIKELY(slow_path_flags)) return bus_write(ctx, a, v, width);
    if (CVX_LIKELY(is_ram_address(a))) {
        if (width == 4) ram_write32(a, v);
        else if (width == 2) ram_write16(a, u16(v));
        else ram_write8(a, u8(v));
        return;
    }
    if (is_scratch_address(a)) return scratch_write(a, v, width);
    bus_write(ctx, a, v, width);
}

[[noreturn]] CVX_COLD inline void invalid(u32 pc, u32 w) {
    fatal_error("interpreter: invalid instruction %08X at %08X", w, pc);
}

// Executes `w` at `pc` unless it is a branch or jump (then returns false).
// A result for r0 is dropped by clearing r0 afterwards. Inlined into the
// interpreter loop, so that an instruction costs one dispatch and no call.
[[gnu::always_inline]] inline bool execute(CpuContext* ctx, u32 pc, u32 w) {
    u32* r = ctx->r;
    const u32 rs = (w >> 21) & 31;
    const u32 rt = (w >> 16) & 31;
    const u32 rd = (w >> 11) & 31;
    const u32 imm = w & 0xFFFF;
    const u32 simm = u32(s32(s16(imm)));
    switch (w >> 26) {
        case 0x00:
            switch (w & 63) {
                case 0x00: r[rd] = r[rt] << ((w >> 6) & 31); break;
                case 0x02: r[rd] = r[rt] >> ((w >> 6) & 31); break;
                case 0x03: r[rd] = u32(s32(r[rt]) >> ((w >> 6) & 31)); break;
                case 0x04: r[rd] = r[rt] << (r[rs] & 31); break;
                case 0x06: r[rd] = r[rt] >> (r[rs] & 31); break;
                case 0x07: r[rd] = u32(s32(r[rt]) >> (r[rs] & 31)); break;
                case 0x08:
                case 0x09: return false;
                case 0x0C: mips_syscall(ctx, pc); break;
                case 0x0D: mips_break(ctx, pc, (w >> 6) & 0xFFFFF); break;
                case 0x10: r[rd] = ctx->hi; break;
                case 0x11: ctx->hi = r[rs]; break;
                case 0x12: r[rd] = ctx->lo; break;
                case 0x13: ctx->lo = r[rs]; break;
                case 0x18: kit::mult(ctx, r[rs], r[rt]); break;
                case 0x19: kit::multu(ctx, r[rs], r[rt]); break;
                case 0x1A: kit::div(ctx, r[rs], r[rt]); break;
                case 0x1B: kit::divu(ctx, r[rs], r[rt]); break;
                case 0x20:
                case 0x21: r[rd] = r[rs] + r[rt]; break;
                case 0x22:
                case 0x23: r[rd] = r[rs] - r[rt]; break;
                case 0x24: r[rd] = r[rs] & r[rt]; break;
                case 0x25: r[rd] = r[rs] | r[rt]; break;
                case 0x26: r[rd] = r[rs] ^ r[rt]; break;
                case 0x27: r[rd] = ~(r[rs] | r[rt]); break;
                case 0x2A: r[rd] = s32(r[rs]) < s32(r[rt]) ? 1 : 0; break;
                case 0x2B: r[rd] = r[rs] < r[rt] ? 1 : 0; break;
                default: invalid(pc, w);
            }
            break;
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07: return false;
        case 0x08:
        case 0x09: r[rt] = r[rs] + simm; break;
        case 0x0A: r[rt] = s32(r[rs]) < s32(simm) ? 1 : 0; break;
        case 0x0B: r[rt] = r[rs] < simm ? 1 : 0; break;
        case 0x0C: r[rt] = r[rs] & imm; break;
        case 0x0D: r[rt] = r[rs] | imm; break;
        case 0x0E: r[rt] = r[rs] ^ imm; break;
        case 0x0F: r[rt] = imm << 16; break;
        case 0x10:
            if (rs == 0) r[rt] = cop0_read(ctx, rd);
            else if (rs == 4) cop0_write(ctx, rd, r[rt]);
            else if (rs == 16 && (w & 63) == 0x10) cop0_rfe(ctx);
            else invalid(pc, w);
            break;
        case 0x12:
            if (w & (1u << 25)) gte_execute(ctx, w & 0x1FFFFFF);
            else if (rs == 0) r[rt] = gte_mfc2(ctx, rd);
            else if (rs == 2) r[rt] = gte_cfc2(ctx, rd);
            else if (rs == 4) gte_mtc2(ctx, rd, r[rt]);
            else if (rs == 6) gte_ctc2(ctx, rd, r[rt]);
            else invalid(pc, w);
            break;
        case 0x20: r[rt] = u32(s32(s8(load8(ctx, r[rs] + simm)))); break;
        case 0x21: r[rt] = u32(s32(s16(load16(ctx, r[rs] + simm)))); break;
        case 0x22: {
            u32 a = r[rs] + simm;
            u32 word = load32(ctx, a & ~3u);
            u32 shift = (3 - (a & 3)) * 8;
            u32 keep = shift == 0 ? 0 : (0xFFFFFFFFu >> (32 - shift));
            r[rt] = (r[rt] & keep) | (word << shift);
            break;
        }
        case 0x23: r[rt] = load32(ctx, r[rs] + simm); break;
        case 0x24: r[rt] = load8(ctx, r[rs] + simm); break;
        case 0x25: r[rt] = load16(ctx, r[rs] + simm); break;
        case 0x26: {
            u32 a = r[rs] + simm;
            u32 word = load32(ctx, a & ~3u);
            u32 shift = (a & 3) * 8;
            u32 keep = shift == 0 ? 0 : ~(0xFFFFFFFFu >> shift);
            r[rt] = (r[rt] & keep) | (word >> shift);
            break;
        }
        case 0x28: store(ctx, r[rs] + simm, r[rt] & 0xFF, 1); break;
        case 0x29: store(ctx, r[rs] + simm, r[rt] & 0xFFFF, 2); break;
        case 0x2A: {
            u32 a = r[rs] + simm;
            u32 aligned = a & ~3u;
            u32 shift = (3 - (a & 3)) * 8;
            u32 keep = ~(0xFFFFFFFFu >> shift);
            store(ctx, aligned, (load32(ctx, aligned) & keep) | (r[rt] >> shift), 4);
            break;
        }
        case 0x2B: store(ctx, r[rs] + simm, r[rt], 4); break;
        case 0x2E: {
            u32 a = r[rs] + simm;
            u32 aligned = a & ~3u;
            u32 shift = (a & 3) * 8;
            u32 keep = shift == 0 ? 0 : (0xFFFFFFFFu >> (32 - shift));
            store(ctx, aligned, (load32(ctx, aligned) & keep) | (r[rt] << shift), 4);
            break;
        }
        case 0x32: gte_mtc2(ctx, rt, load32(ctx, r[rs] + simm)); break;
        case 0x3A: store(ctx, r[rs] + simm, gte_mfc2(ctx, rt), 4); break;
        default: invalid(pc, w);
    }
    r[0] = 0;
    return true;
}

}  // namespace interp
