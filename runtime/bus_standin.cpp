// Stand-in bus until the full I/O map lands: RAM, scratchpad, the interrupt
// registers and the GPU ports; everything else reads 0 and is logged under mem.
#include "devices/gpu.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"

u32 memory_control[16];
u32 ram_size_register = 0x00000B88;

u32 bus_read(CpuContext* ctx, u32 addr, u32 width) {
    u32 phys = addr & 0x1FFFFFFF;
    if (phys == 0x1F801070 || phys == 0x1F801074) return irq_register_read(phys & 4);
    if (phys == 0x1F801810) return gpu_read_data(ctx);
    if (phys == 0x1F801814) return gpu_read_status();
    if (log_enabled(log_mem)) log_line(log_mem, "unhandled read%u %08X", width * 8, addr);
    return 0;
}

void bus_write(CpuContext* ctx, u32 addr, u32 value, u32 width) {
    if (addr >= 0xFFFE0000u || (slow_path_flags & slow_cache_isolated)) return;
    if (is_ram_address(addr)) {
        for (u32 i = 0; i < width; i++) ram[(addr + i) & ram_mask] = u8(value >> (8 * i));
        return;
    }
    if (is_scratch_address(addr)) {
        for (u32 i = 0; i < width; i++) scratchpad[(addr + i) & scratch_mask] = u8(value >> (8 * i));
        return;
    }
    u32 phys = addr & 0x1FFFFFFF;
    if (width == 4 && (phys == 0x1F801070 || phys == 0x1F801074)) {
        irq_register_write(ctx, phys & 4, value);
        return;
    }
    if (phys == 0x1F801810) return gpu_gp0_write(ctx, value);
    if (phys == 0x1F801814) return gpu_gp1_write(ctx, value);
    if (log_enabled(log_mem)) log_line(log_mem, "unhandled write%u %08X = %08X", width * 8, addr, value);
}

std::string read_cstring(u32 addr, u32 max_len) {
    std::string s;
    for (u32 i = 0; i < max_len; i++) {
        u32 a = addr + i;
        u8 b;
        if (is_ram_address(a)) b = ram[a & ram_mask];
        else if (is_scratch_address(a)) b = scratchpad[a & scratch_mask];
        else b = u8(bus_read(current_context(), a, 1));
        if (!b) break;
        s.push_back(char(b));
    }
    return s;
}
