// How the sound chip library reaches the SPU: every register is the halfword
// at the address held in spu_reg_base plus its offset, the base word loaded
// again for each access; and the library's one way of waiting on a register.
#pragma once
#include "game/spu_lib1/spu_lib_words.h"
#include "runtime/kit.h"

namespace spulib {

inline u32 reg_address(CpuContext* ctx, u32 offset) { return kit::lw(ctx, spu_reg_base) + offset; }
inline u32 reg_read(CpuContext* ctx, u32 offset) { return kit::lhu(ctx, reg_address(ctx, offset)); }
inline void reg_write(CpuContext* ctx, u32 offset, u32 value) { kit::sh(ctx, reg_address(ctx, offset), value); }

// Waits until (register & mask) == want. `value` holds the first reading;
// while the wanted value is not there the wait counts and reads again, and
// gives up when the count passes wait_limit: 3,841 readings in all. Every
// further reading is a pass of the loop, charged and with its loop edge, so
// DMA completions and interrupts arrive meanwhile. Returns whether the wanted
// value came; `value` is left holding the last reading.
inline bool reg_wait(CpuContext* ctx, u32 offset, u32 mask, u32 want, u32& value) {
    u32 count = 0;
    for (;;) {
        kit::charge(ctx, 3);  // mask, compare, branch
        if ((value & mask) == want) return true;
        kit::charge(ctx, 3);  // count, limit test
        if (++count > wait_limit) return false;
        value = reg_read(ctx, offset);
        kit::charge(ctx, 2);
        kit::loop_edge(ctx);
    }
}

}  // namespace spulib
