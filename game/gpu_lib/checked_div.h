// A signed division as the game's compiled code does it: the DIV, then the
// compiler's checks, whose BREAKs (divide by zero, code 7; 0x80000000 / -1,
// code 6) are only logged. The quotient is the R3000's in either case, so
// nothing traps on the host.
#pragma once
#include "runtime/cop0.h"
#include "runtime/kit.h"

namespace gpulib {

constexpr u32 break_divide_by_zero = 7 << 10;
constexpr u32 break_overflow = 6 << 10;

// `zero_pc` and `overflow_pc` are the addresses of the two BREAKs. Leaves
// hi and lo set and returns the quotient (the MFLO). Charges the DIV and
// its checks.
inline u32 checked_div(CpuContext* ctx, u32 dividend, u32 divisor, u32 zero_pc, u32 overflow_pc) {
    kit::div(ctx, dividend, divisor);
    kit::charge(ctx, 3);
    if (divisor == 0) mips_break(ctx, zero_pc, break_divide_by_zero);
    kit::charge(ctx, 5);
    if (divisor == 0xffffffffu && dividend == 0x80000000u) mips_break(ctx, overflow_pc, break_overflow);
    kit::charge(ctx, 1);
    return ctx->lo;
}

}  // namespace gpulib
