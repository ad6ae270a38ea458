// The graphics library's two ways out of a public entry: the trace print and
// the driver table. Both are calls by address with ra set to the caller's
// return site.
#pragma once
#include "game/gpu_lib/gpu_lib_words.h"
#include "runtime/kit.h"

namespace gpulib {

// The trace rule: at trace level 2 or more the entry calls the trace print
// function with a0 = its text; a1-a3 (and a stack argument) are the caller's.
inline void trace(CpuContext* ctx, u32 text, u32 ret) {
    u32 level = kit::lbu(ctx, trace_level);
    kit::charge(ctx, 4);
    if (level < 2) return;
    kit::set(ctx, kit::a0, text);
    u32 fn = kit::lw(ctx, trace_print);
    kit::charge(ctx, 5);
    kit::call_reg(ctx, fn, ret);
}

// The MIPS address held in a driver table slot.
inline u32 driver_op(CpuContext* ctx, u32 slot) {
    return kit::lw(ctx, kit::lw(ctx, driver_table) + 4 * slot);
}

// Calls a driver slot with the arguments already in a0-a3.
inline void driver_call(CpuContext* ctx, u32 slot, u32 ret) {
    u32 fn = driver_op(ctx, slot);
    kit::charge(ctx, 5);
    kit::call_reg(ctx, fn, ret);
}

// The register a register-address word names, read or written.
inline u32 port_read(CpuContext* ctx, u32 word) { return kit::lw(ctx, kit::lw(ctx, word)); }
inline void port_write(CpuContext* ctx, u32 word, u32 value) { kit::sw(ctx, kit::lw(ctx, word), value); }

inline bool channel2_busy(CpuContext* ctx) { return (port_read(ctx, dma2_chcr) & chcr_busy) != 0; }
inline bool gpu_ready(CpuContext* ctx) { return (port_read(ctx, gp1_port) & status_ready) != 0; }

// The ring's entry count.
inline u32 queue_count(CpuContext* ctx) { return (kit::lw(ctx, queue_head) - kit::lw(ctx, queue_tail)) & 63; }

}  // namespace gpulib
