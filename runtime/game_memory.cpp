#include "runtime/game_memory.h"

#include "runtime/bus.h"

namespace {

// Byte by byte, so that an unaligned value that runs past the end wraps to
// the start as the low address bits do.
u32 read_bytes(const u8* base, u32 mask, u32 addr, u32 width) {
    u32 v = 0;
    for (u32 i = 0; i < width; i++) v |= u32(base[(addr + i) & mask]) << (8 * i);
    return v;
}

}  // namespace

u32 game_read_other(CpuContext* ctx, u32 addr, u32 width) {
    if (is_ram_address(addr)) return read_bytes(ram, ram_mask, addr, width);
    if (is_scratch_address(addr)) return read_bytes(scratchpad, scratch_mask, addr, width);
    return bus_read(ctx, addr & ~(width - 1), width);
}

void game_write_other(CpuContext* ctx, u32 addr, u32 value, u32 width) {
    const bool ram_addr = is_ram_address(addr);
    const bool scratch_addr = !ram_addr && is_scratch_address(addr);
    if (!ram_addr && !scratch_addr) return bus_write(ctx, addr & ~(width - 1), value, width);
    const u32 mask = ram_addr ? ram_mask : scratch_mask;
    if (slow_path_flags) {
        // The bus journals the one word an aligned store touches; an unaligned
        // one goes byte by byte so that every word it touches is journaled.
        if ((addr & (width - 1)) == 0) return bus_write(ctx, addr, value, width);
        for (u32 i = 0; i < width; i++) {
            bus_write(ctx, (addr & ~mask) | ((addr + i) & mask), (value >> (8 * i)) & 0xFF, 1);
        }
        return;
    }
    u8* base = ram_addr ? ram : scratchpad;
    for (u32 i = 0; i < width; i++) base[(addr + i) & mask] = u8(value >> (8 * i));
}
