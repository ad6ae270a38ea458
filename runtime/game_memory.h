// Game memory as host code (hooks, services, replacements) reads and writes
// it, by MIPS address: RAM by the low 21 bits in any segment or mirror, the
// scratchpad by the low 10 bits, every other address through the bus. While
// slow_path_flags is set every write goes through bus_write, so that a
// speculative run journals it and puts it back at its end. Before host code
// changes a RAM word in any other way during a run, it enters the word with
// journal_ram_word (runtime/journal.h).
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/memory.h"

// The scratchpad, the bus, and every write while slow_path_flags is set.
u32 game_read_other(CpuContext* ctx, u32 addr, u32 width);
void game_write_other(CpuContext* ctx, u32 addr, u32 value, u32 width);

inline u32 game_read32(CpuContext* ctx, u32 addr) {
    if (CVX_LIKELY(is_ram_address(addr))) return ram_read32(addr);
    return game_read_other(ctx, addr, 4);
}
inline u32 game_read16(CpuContext* ctx, u32 addr) {
    if (CVX_LIKELY(is_ram_address(addr))) return ram_read16(addr);
    return game_read_other(ctx, addr, 2);
}
inline u32 game_read8(CpuContext* ctx, u32 addr) {
    if (CVX_LIKELY(is_ram_address(addr))) return ram_read8(addr);
    return game_read_other(ctx, addr, 1);
}

inline void game_write32(CpuContext* ctx, u32 addr, u32 value) {
    if (CVX_LIKELY(!slow_path_flags && is_ram_address(addr))) return ram_write32(addr, value);
    game_write_other(ctx, addr, value, 4);
}
inline void game_write16(CpuContext* ctx, u32 addr, u32 value) {
    if (CVX_LIKELY(!slow_path_flags && is_ram_address(addr))) return ram_write16(addr, u16(value));
    game_write_other(ctx, addr, value, 2);
}
inline void game_write8(CpuContext* ctx, u32 addr, u32 value) {
    if (CVX_LIKELY(!slow_path_flags && is_ram_address(addr))) return ram_write8(addr, u8(value));
    game_write_other(ctx, addr, value, 1);
}
