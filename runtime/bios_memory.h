// How BIOS functions reach emulated memory: main RAM and the scratchpad
// directly, everything else through the bus with the access's width; while the
// slow path is on, every write goes through the bus.
#pragma once
#include "runtime/bus.h"
#include "runtime/memory.h"

inline u8 bios_read8(CpuContext* ctx, u32 addr) {
    if (is_ram_address(addr)) return ram[addr & ram_mask];
    if (is_scratch_address(addr)) return scratchpad[addr & scratch_mask];
    return u8(bus_read(ctx, addr, 1));
}

inline u32 bios_read32(CpuContext* ctx, u32 addr) {
    if (is_ram_address(addr)) return ram_read32(addr);
    if (is_scratch_address(addr)) {
        u32 v = 0;
        for (u32 i = 0; i < 4; i++) v |= u32(scratchpad[(addr + i) & scratch_mask]) << (8 * i);
        return v;
    }
    return bus_read(ctx, addr, 4);
}

inline void bios_write8(CpuContext* ctx, u32 addr, u8 v) {
    if (slow_path_flags) return bus_write(ctx, addr, v, 1);
    if (is_ram_address(addr)) return ram_write8(addr, v);
    if (is_scratch_address(addr)) return (void)(scratchpad[addr & scratch_mask] = v);
    bus_write(ctx, addr, v, 1);
}

inline void bios_write32(CpuContext* ctx, u32 addr, u32 v) {
    if (slow_path_flags) return bus_write(ctx, addr, v, 4);
    if (is_ram_address(addr)) return ram_write32(addr, v);
    if (is_scratch_address(addr)) {
        for (u32 i = 0; i < 4; i++) scratchpad[(addr + i) & scratch_mask] = u8(v >> (8 * i));
        return;
    }
    bus_write(ctx, addr, v, 4);
}

// Argument n of a call, counted from 0 at a0: a0-a3, then the word at sp + 4n.
inline u32 bios_arg(CpuContext* ctx, u32 n) { return n < 4 ? ctx->r[4 + n] : bios_read32(ctx, ctx->r[29] + 4 * n); }

// Register numbers, for BIOS sources to `using namespace bios_regs`.
namespace bios_regs {
enum : u32 { v0 = 2, v1, a0, a1, a2, a3, t1 = 9, s0 = 16, gp = 28, sp, fp, ra };
}
