#include "runtime/bus.h"

#include "runtime/device_ports.h"
#include "runtime/events.h"
#include "runtime/journal.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/sio.h"
#include "runtime/speculative_run.h"
#include "runtime/timers.h"

u32 memory_control[16];
u32 ram_size_register = ram_size_register_power_on;

namespace {

constexpr u32 io_i_stat = 0x1F801070;
constexpr u32 io_i_mask = 0x1F801074;
constexpr u32 io_dicr = 0x1F8010F4;

bool in_range(u32 phys, u32 first, u32 last) { return phys >= first && phys <= last; }

bool is_irq_dma_timer(u32 phys) {
    return in_range(phys, 0x1F801070, 0x1F801077) || in_range(phys, 0x1F801080, 0x1F80112F);
}

u32 width_mask(u32 width) { return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

CVX_COLD u32 unhandled_read(u32 addr, u32 width) {
    if (log_enabled(log_mem)) log_line(log_mem, "unhandled read%u %08X", width * 8, addr);
    return 0;
}

CVX_COLD void unhandled_write(u32 addr, u32 value, u32 width) {
    if (log_enabled(log_mem)) log_line(log_mem, "unhandled write%u %08X = %08X", width * 8, addr, value);
}

// A byte or halfword store into a register word of the interrupt, DMA and
// root-counter group: the other bytes come from the current word, except that
// they must acknowledge nothing (all ones for I_STAT, flags as zeros for DICR).
void io_narrow_write(CpuContext* ctx, u32 phys, u32 value, u32 width) {
    u32 word_addr = phys & ~3u;
    u32 shift = (phys & 3) * 8;
    u32 mask = width_mask(width);
    u32 current;
    if (word_addr == io_i_stat) current = 0xFFFFFFFFu;
    else if (word_addr == io_dicr) current = io_word_read(ctx, word_addr) & 0x00FFFFFF;
    else current = io_word_read(ctx, word_addr);
    io_word_write(ctx, word_addr, (current & ~(mask << shift)) | ((value & mask) << shift));
}

// Device rows that a speculative run must leave alone.
bool drop_during_run() {
    if (!in_speculative_run()) return false;
    spec_run.dropped_device_writes++;
    return true;
}

}  // namespace

u32 io_word_read(CpuContext* ctx, u32 word_addr) {
    if (word_addr == io_i_stat || word_addr == io_i_mask) return irq_register_read(word_addr & 4);
    if (word_addr >= 0x1F801080 && word_addr <= 0x1F8010FF) return device_ports.dma_read(word_addr);
    return timer_read(ctx, word_addr);
}

void io_word_write(CpuContext* ctx, u32 word_addr, u32 value) {
    if (word_addr == io_i_stat || word_addr == io_i_mask) return irq_register_write(ctx, word_addr & 4, value);
    if (word_addr >= 0x1F801080 && word_addr <= 0x1F8010FF) return device_ports.dma_write(ctx, word_addr, value);
    timer_write(ctx, word_addr, value);
}

u32 bus_read(CpuContext* ctx, u32 addr, u32 width) {
    if (addr >= 0xFFFE0000u) return 0;
    u32 phys = addr & 0x1FFFFFFF;
    if (in_range(phys, 0x1F801000, 0x1F801023)) return memory_control[(phys - 0x1F801000) >> 2];
    if (in_range(phys, 0x1F801040, 0x1F80105F)) return sio_read(ctx, phys, width);
    if (phys == 0x1F801060) return ram_size_register;
    if (is_irq_dma_timer(phys)) return (io_word_read(ctx, phys & ~3u) >> ((phys & 3) * 8)) & width_mask(width);
    if (in_range(phys, 0x1F801800, 0x1F801803)) {
        u32 v = device_ports.cd_read(ctx, phys & 3);
        if (width > 1) v |= u32(device_ports.cd_read(ctx, phys & 3)) << 8;
        return v;
    }
    if (phys == 0x1F801814) return device_ports.gpu_status();
    if (phys == 0x1F801810) return device_ports.gpu_read(ctx);
    if (phys == 0x1F801820 || phys == 0x1F801824) return device_ports.mdec_read(phys & 4);
    if (in_range(phys, 0x1F801C00, 0x1F801FFF)) {
        u32 v = device_ports.spu_read(phys);
        if (width == 4) v |= u32(device_ports.spu_read(phys + 2)) << 16;
        return v;
    }
    if (in_range(phys, 0x1F000000, 0x1F7FFFFF)) return 0xFFFFFFFFu;
    if (in_range(phys, 0x1FC00000, 0x1FC7FFFF)) return 0;
    return unhandled_read(addr, width);
}

void bus_write(CpuContext* ctx, u32 addr, u32 value, u32 width) {
    if (addr >= 0xFFFE0000u || (slow_path_flags & slow_cache_isolated)) return;
    if (is_ram_address(addr)) {
        journal_ram_word(addr);
        if (width == 4) ram_write32(addr, value);
        else if (width == 2) ram_write16(addr, u16(value));
        else ram_write8(addr, u8(value));
        return;
    }
    if (is_scratch_address(addr)) {
        u32 off = addr & scratch_mask;
        for (u32 i = 0; i < width; i++) scratchpad[(off + i) & scratch_mask] = u8(value >> (8 * i));
        return;
    }
    u32 phys = addr & 0x1FFFFFFF;
    if (in_range(phys, 0x1F801000, 0x1F801023)) {
        memory_control[(phys - 0x1F801000) >> 2] = value;
        return;
    }
    if (in_range(phys, 0x1F801040, 0x1F80105F)) return sio_write(ctx, phys, value, width);
    if (phys == 0x1F801060) {
        ram_size_register = value;
        return;
    }
    if (is_irq_dma_timer(phys)) {
        if (width == 4) io_word_write(ctx, phys & ~3u, value);
        else io_narrow_write(ctx, phys, value, width);
        return;
    }
    if (in_range(phys, 0x1F801800, 0x1F801803)) {
        if (!drop_during_run()) device_ports.cd_write(ctx, phys & 3, value & 0xFF);
        return;
    }
    if (phys == 0x1F801814) return device_ports.gp1_write(ctx, value);
    if (phys == 0x1F801810) return device_ports.gp0_write(ctx, value);
    if (phys == 0x1F801820 || phys == 0x1F801824) {
        if (!drop_during_run()) device_ports.mdec_write(phys & 4, value);
        return;
    }
    if (in_range(phys, 0x1F801C00, 0x1F801FFF)) {
        if (drop_during_run()) return;
        device_ports.spu_write(ctx, phys, value);
        if (width == 4) device_ports.spu_write(ctx, phys + 2, value >> 16);
        return;
    }
    if (in_range(phys, 0x1F802000, 0x1F802FFF)) return;
    unhandled_write(addr, value, width);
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
