// The five words of a matrix record's 3 x 3 part loaded into a block of
// five GTE control registers, in address order (the GTE keeps the low half
// of the fifth).
#pragma once
#include "runtime/kit.h"

namespace geom {

inline void matrix_load(CpuContext* ctx, u32 matrix, u32 first_reg) {
    using namespace kit;
    constexpr Reg regs[5] = {t0, t1, t2, t3, t4};
    for (u32 i = 0; i < 5; i++) set(ctx, regs[i], lw(ctx, matrix + 4 * i));
    for (u32 i = 0; i < 5; i++) ctc2(ctx, regs[i], first_reg + i);
    charge(ctx, 10);
}

}  // namespace geom
