// Fixed-point steps shared by the GTE commands: the 44-bit accumulators with
// their overflow flags, the saturations of IR, colour and screen values, and
// the FLAG bits they set.
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/gte_registers.h"

enum GteFlag : u32 {
    gte_flag_error = 1u << 31,
    gte_flag_ir0 = 1u << 12,
    gte_flag_sy2 = 1u << 13,
    gte_flag_sx2 = 1u << 14,
    gte_flag_mac0_neg = 1u << 15,
    gte_flag_mac0_pos = 1u << 16,
    gte_flag_divide = 1u << 17,
    gte_flag_sz3_otz = 1u << 18,
    gte_flag_error_bits = 0x7F87E000u,  // the bits that also set bit 31
};
// Per component i = 0, 1, 2 (MAC1..3, IR1..3, R/G/B).
constexpr u32 gte_flag_mac_pos(int i) { return 1u << (30 - i); }
constexpr u32 gte_flag_mac_neg(int i) { return 1u << (27 - i); }
constexpr u32 gte_flag_ir(int i) { return 1u << (24 - i); }
constexpr u32 gte_flag_colour(int i) { return 1u << (21 - i); }

// One command in flight: its context, the flags it raises and its sf/lm fields.
struct GteOp {
    CpuContext* ctx;
    u32 flag;
    int shift;      // 12 when sf is set, else 0
    s32 ir_lower;   // 0 when lm is set, else -0x8000
};

inline GteOp gte_op_begin(CpuContext* ctx, u32 word) {
    return GteOp{ctx, 0, (word & (1u << 19)) ? 12 : 0, (word & (1u << 10)) ? 0 : -0x8000};
}

constexpr s64 gte_mac_max = (s64(1) << 43) - 1;
constexpr s64 gte_mac_min = -(s64(1) << 43);

// Adds a term to a MAC sum of component i: the partial sum is checked against
// 44 bits and then truncated to them by sign extension from bit 43.
inline s64 gte_acc(GteOp& op, int i, s64 sum, s64 term) {
    sum += term;
    if (sum > gte_mac_max) op.flag |= gte_flag_mac_pos(i);
    else if (sum < gte_mac_min) op.flag |= gte_flag_mac_neg(i);
    return s64(u64(sum) << 20) >> 20;
}

// Shifts a finished sum into MACi (i = 0..2 for MAC1..3), which keeps its low
// 32 bits; returns that MAC value, from which IR saturates.
inline s32 gte_mac_store(GteOp& op, int i, s64 sum) {
    s32 v = s32(sum >> op.shift);
    op.ctx->gte_data[gte_mac1 + i] = u32(v);
    return v;
}

inline s32 gte_clamp(s64 v, s32 lo, s32 hi, GteOp& op, u32 bit) {
    if (v < lo) {
        op.flag |= bit;
        return lo;
    }
    if (v > hi) {
        op.flag |= bit;
        return hi;
    }
    return s32(v);
}

// IRi from a MAC value, clamped to the lm range.
inline void gte_ir_store(GteOp& op, int i, s64 mac) {
    op.ctx->gte_data[gte_ir1 + i] = u32(gte_clamp(mac, op.ir_lower, 0x7FFF, op, gte_flag_ir(i)));
}

// Sets MAC1-3 from three finished sums and IR1-3 from them.
inline void gte_mac_ir_store(GteOp& op, const s64 sum[3]) {
    for (int i = 0; i < 3; i++) gte_ir_store(op, i, gte_mac_store(op, i, sum[i]));
}

inline s16 gte_ir(const CpuContext* ctx, int i) { return s16(ctx->gte_data[gte_ir1 + i]); }
inline s16 gte_ir0_value(const CpuContext* ctx) { return s16(ctx->gte_data[gte_ir0]); }

// MAC0 from a 64-bit value: flags 16/15 beyond 32 bits, the low 32 bits kept.
inline void gte_mac0_store(GteOp& op, s64 v) {
    if (v > 0x7FFFFFFFll) op.flag |= gte_flag_mac0_pos;
    else if (v < -0x80000000ll) op.flag |= gte_flag_mac0_neg;
    op.ctx->gte_data[gte_mac0] = u32(s32(v));
}
