#include "devices/dma.h"

#include <vector>

#include "devices/cdrom.h"
#include "devices/gpu.h"
#include "devices/mdec.h"
#include "devices/spu.h"
#include "runtime/events.h"
#include "runtime/journal.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/service_hooks.h"
#include "runtime/speculative_run.h"

DmaState dma;
void (*dma_gp0_sink)(CpuContext* ctx, u32 word) = gpu_gp0_write;

namespace {

constexpr u32 chcr_from_ram = 1u << 0;
constexpr u32 chcr_backwards = 1u << 1;
constexpr u32 chcr_busy = 1u << 24;
constexpr u32 chcr_trigger = 1u << 28;
constexpr u32 dicr_force = 1u << 15;
constexpr u32 dicr_master_enable = 1u << 23;
constexpr u32 dicr_master_flag = 1u << 31;

// The game's two ordering tables, 4,096 entries each, by RAM offset.
constexpr u32 ot_first = 0xA7310;
constexpr u32 ot_second = 0xC6380;
constexpr u32 ot_bytes = 4096 * 4;

constexpr u32 list_packet_limit = 1048576;

u32 sync_mode(u32 chcr) { return (chcr >> 9) & 3; }

// Bit 31 of DICR from the rest of it.
bool dicr_master(u32 dicr) {
    u32 flags = (dicr >> 24) & 0x7F;
    u32 enables = (dicr >> 16) & 0x7F;
    return (dicr & dicr_force) || ((dicr & dicr_master_enable) && (flags & enables));
}

// Sets bit 31 from the rest of DICR; a rise raises the DMA interrupt.
void dicr_update_master(CpuContext* ctx) {
    bool was = dma.dicr & dicr_master_flag;
    bool now = dicr_master(dma.dicr);
    if (now) dma.dicr |= dicr_master_flag;
    else dma.dicr &= ~(dicr_master_flag | dicr_force);
    if (now && !was) raise_irq(ctx, irq_dma);
}

void ram_store(u32 addr, u32 word) {
    journal_ram_word(addr);
    ram_write32(addr, word);
}

void complete(CpuContext* ctx, int n) {
    DmaChannel& c = dma.ch[n];
    if (!(c.chcr & chcr_busy)) return;
    c.chcr &= ~(chcr_busy | chcr_trigger);
    if (dma.dicr & (1u << (16 + n))) dma.dicr |= 1u << (24 + n);
    dicr_update_master(ctx);
}

void block_transfer(CpuContext* ctx, int n);

// The MDEC input channel completes at once; an output transfer that was waiting
// for data starts now.
void complete_mdec_in(CpuContext* ctx) {
    complete(ctx, dma_mdec_in);
    if (dma.ch1_waiting && mdec_output_ready()) {
        dma.ch1_waiting = 0;
        block_transfer(ctx, dma_mdec_out);
    }
}

void ordering_table_clear(CpuContext* ctx) {
    DmaChannel& c = dma.ch[dma_otc];
    u32 n = c.bcr & 0xFFFF;
    if (n == 0) n = 0x10000;
    u32 a = c.madr & 0x1FFFFC;
    for (u32 i = 1; i < n; i++) {
        u32 next = (a - 4) & 0x1FFFFC;
        ram_store(a, next);
        a = next;
    }
    ram_store(a, 0x00FFFFFF);
    if (log_enabled(log_dma)) log_line(log_dma, "OTC %08X x%u", c.madr, n);
    complete(ctx, dma_otc);
}

void gpu_linked_list(CpuContext* ctx) {
    DmaChannel& c = dma.ch[dma_gpu];
    u32 words = dma_gpu_list(ctx, c.madr & 0x1FFFFC);
    c.madr = 0x00FFFFFF;
    if (log_enabled(log_dma)) log_line(log_dma, "GPU list %u words", words);
    schedule_event(ctx, slot_dma2_done, u64(words) + 64);
}

void block_transfer(CpuContext* ctx, int n) {
    if (in_speculative_run() && n != dma_gpu) return;
    DmaChannel& c = dma.ch[n];
    u32 sync = sync_mode(c.chcr);
    u32 count = sync == 0 ? ((c.bcr & 0xFFFF) ? (c.bcr & 0xFFFF) : 0x10000) : (c.bcr & 0xFFFF) * (c.bcr >> 16);
    if (n == dma_mdec_out && !mdec_output_ready()) {
        dma.ch1_waiting = 1;
        return;
    }
    bool from_ram = c.chcr & chcr_from_ram;
    u32 step = (c.chcr & chcr_backwards) ? u32(-4) : 4u;
    u32 a = c.madr & 0x1FFFFC;
    if (n == dma_spu && from_ram && step == 4) {
        spu_dma_write_from_ram(a, count);
        a = (a + 4 * count) & 0x1FFFFC;
    } else {
        for (u32 i = 0; i < count; i++) {
            switch (n) {
                case dma_mdec_in: mdec_dma_write(ram_read32(a)); break;
                case dma_mdec_out: ram_store(a, mdec_read_output()); break;
                case dma_gpu:
                    if (from_ram) dma_gp0_sink(ctx, ram_read32(a));
                    else ram_store(a, gpu_read_data(ctx));
                    break;
                case dma_cdrom: ram_store(a, cd_dma_read()); break;
                case dma_spu:
                    if (from_ram) spu_dma_write(ram_read32(a));
                    else ram_store(a, spu_dma_read());
                    break;
                default: break;
            }
            a = (a + step) & 0x1FFFFC;
        }
    }
    if (sync == 1) {
        c.madr = a;
        c.bcr &= 0xFFFF;
    }
    if (log_enabled(log_dma)) log_line(log_dma, "ch%d %s %u words", n, from_ram ? "from RAM" : "to RAM", count);
    switch (n) {
        case dma_mdec_in: complete_mdec_in(ctx); break;
        case dma_mdec_out: schedule_event(ctx, slot_dma1_done, u64(count) + 16); break;
        case dma_gpu: schedule_event(ctx, slot_dma2_done, u64(count) + 16); break;
        case dma_cdrom: schedule_event(ctx, slot_dma3_done, u64(count) + 16); break;
        case dma_spu: schedule_event(ctx, slot_dma4_done, u64(count) + 16); break;
        default: complete(ctx, n); break;  // channel 5 has no device and no slot of its own
    }
}

void start(CpuContext* ctx, int n) {
    const DmaChannel& c = dma.ch[n];
    bool startable = n == dma_otc || (c.chcr & chcr_trigger) || sync_mode(c.chcr) != 0;
    if (!startable) return;
    if (!(dma.dpcr & (1u << (3 + 4 * n)))) {
        if (log_enabled(log_dma)) log_line(log_dma, "ch%d started while disabled in DPCR", n);
        return;
    }
    if (n == dma_otc) ordering_table_clear(ctx);
    else if (n == dma_gpu && sync_mode(c.chcr) == 2) gpu_linked_list(ctx);
    else block_transfer(ctx, n);
}

std::vector<GpuListWord> relinked;

u32 ot_position(u32 off) {
    if (off >= ot_first && off < ot_first + ot_bytes) return off - ot_first;
    if (off >= ot_second && off < ot_second + ot_bytes) return off - ot_second;
    return 0;
}

}  // namespace

void dma_reset() {
    dma = DmaState{};
    dma.dpcr = 0x07654321;
}

u32 dma_read(u32 addr) {
    u32 phys = addr & 0x1FFFFFFF;
    if (phys == 0x1F8010F0) return dma.dpcr;
    if (phys == 0x1F8010F4) return dma.dicr;
    u32 n = (phys - 0x1F801080) >> 4;
    if (n >= dma_channel_count) return 0;
    switch (phys & 0xF) {
        case 0: return dma.ch[n].madr;
        case 4: return dma.ch[n].bcr;
        case 8: return dma.ch[n].chcr;
        default: return 0;
    }
}

void dma_write(CpuContext* ctx, u32 addr, u32 value) {
    u32 phys = addr & 0x1FFFFFFF;
    if (phys == 0x1F8010F0) {
        dma.dpcr = value;
        return;
    }
    if (phys == 0x1F8010F4) {
        u32 kept_flags = dma.dicr & 0x7F000000 & ~(value & 0x7F000000);
        dma.dicr = (value & 0x00FF803F) | kept_flags | (dma.dicr & dicr_master_flag);
        dicr_update_master(ctx);
        return;
    }
    u32 n = (phys - 0x1F801080) >> 4;
    if (n >= dma_channel_count) return;
    DmaChannel& c = dma.ch[n];
    switch (phys & 0xF) {
        case 0: c.madr = value & 0x00FFFFFF; return;
        case 4: c.bcr = value; return;
        case 8:
            c.chcr = n == dma_otc ? ((value & 0x51000000) | chcr_backwards) : value;
            if (c.chcr & chcr_busy) start(ctx, int(n));
            return;
        default: return;
    }
}

void dma_complete(CpuContext* ctx, int channel) { complete(ctx, channel); }

u32 dma_gpu_list(CpuContext* ctx, u32 addr) {
    u32 words = 0;
    u32 packets = 0;
    while (true) {
        u32 off = addr & 0x1FFFFC;
        u32 header = ram_read32(off);
        u32 n = header >> 24;
        if ((n == 9 || n == 12) && ((ram_read32(off + 4) >> 24) | 0x10) == 0x3E) {
            relinked.clear();
            if (service_hooks.display_list_packet(ctx, off, relinked)) {
                for (const GpuListWord& w : relinked) {
                    gpu_packet_tag = w.packet_offset;
                    gpu_word_tag = w.word_offset;
                    dma_gp0_sink(ctx, w.word);
                }
                words += u32(relinked.size());
                gpu_packet_tag = 0;
                gpu_word_tag = 0;
                header = ram_read32(off);
                n = header >> 24;
            }
        }
        if (n == 0) gpu_ot_position = ot_position(off);
        gpu_packet_tag = off;
        for (u32 j = 0; j < n; j++) {
            u32 word_off = (addr + 4 + 4 * j) & 0x1FFFFC;
            gpu_word_tag = word_off;
            dma_gp0_sink(ctx, ram_read32(word_off));
        }
        words += n + 1;
        gpu_packet_tag = 0;
        gpu_word_tag = 0;
        if (header & 0x00800000) break;
        addr = header;
        if (++packets > list_packet_limit) {
            if (log_enabled(log_dma)) log_line(log_dma, "GPU linked list does not terminate");
            break;
        }
    }
    gpu_ot_position = 0;
    if (words > 100) {
        gpu_list_start_reset();
        if (!in_speculative_run()) present_early(ctx);
    }
    return words;
}
