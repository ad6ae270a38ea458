// The SPU's registers, sound RAM transfers, the address-match interrupt and
// key-on and key-off.
#include <algorithm>
#include <bit>
#include <cstring>

#include "devices/spu.h"
#include "devices/spu_state.h"
#include "devices/spu_tables.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"

SpuState spu;

namespace {

u8 reverb_logged = 0;  // the reverb master bit as last logged

void transfer_store(u16 halfword) {
    u32 a = spu.transfer_address & spu_ram_mask;
    spu_irq_check(a);
    spu.ram[a] = u8(halfword);
    spu.ram[(a + 1) & spu_ram_mask] = u8(halfword >> 8);
    spu.transfer_address = (a + 2) & spu_ram_mask;
}

// Only the set bits are visited, lowest first: the game writes both
// registers of a pair on every key on and off, mostly with few bits or none.
void key_off(u32 bits, int first_voice) {
    for (bits &= 0xFFFF; bits != 0; bits &= bits - 1) {
        int v = first_voice + std::countr_zero(bits);
        if (v >= spu_voice_count) break;
        s32& state = spu.voices.env_state[v];
        if (state != env_off) state = env_release;
    }
}

void key_on(u32 bits, int first_voice) {
    for (bits &= 0xFFFF; bits != 0; bits &= bits - 1) {
        int v = first_voice + std::countr_zero(bits);
        if (v >= spu_voice_count) break;
        spu_key_on(v);
    }
}

void control_written(u16 value) {
    if (!(value & ctrl_irq_enable)) spu.irq_flag = 0;
    u8 reverb = (value & ctrl_reverb_master) ? 1 : 0;
    if (reverb != reverb_logged) {
        reverb_logged = reverb;
        if (log_enabled(log_spu))
            log_line(log_spu, "reverb %s (work area %05X, EON %06X)", reverb ? "on" : "off",
                     u32(spu_reg(reg_reverb_start)) * 8, spu_reg_voice_bits(reg_reverb_on));
    }
}

}  // namespace

void spu_irq_check(u32 address) {
    if (!(spu_reg(reg_control) & ctrl_irq_enable) || spu.irq_flag) return;
    if ((address & 0x7FFF0) != ((u32(spu_reg(reg_irq_address)) * 8) & 0x7FFF0)) return;
    spu.irq_flag = 1;
    if (CpuContext* ctx = current_context()) raise_irq(ctx, irq_spu);
}

void spu_reset() {
    spu_tables_init();
    std::memset(spu.ram, 0, sizeof spu.ram);
    std::memset(spu.regs, 0, sizeof spu.regs);
    std::memset(&spu.voices, 0, sizeof spu.voices);
    spu.plans.valid = 0;
    sample_queue_clear(spu_cd_input.queue);
    sample_queue_clear(spu_voice_input.queue);
    spu_output.clear();
    spu_output.reserve(2 * (spu_second_samples + spu_chunk_max));
    spu.reverb_address = 0;
}

u16 spu_read(u32 addr) {
    spu_generate();
    u32 off = addr & 0x3FE;
    if (off < 0x180) {
        if ((off & 0xF) == 0xC) return u16(spu.voices.env_level[off >> 4]);
        return spu.regs[off >> 1];
    }
    if (off >= reg_voice_levels) {
        u32 v = (off - reg_voice_levels) >> 2;
        if (v >= u32(spu_voice_count)) return spu.regs[off >> 1];
        return u16(off & 2 ? spu.voices.volume_level_r[v] : spu.voices.volume_level_l[v]);
    }
    switch (off) {
        case reg_end_flags: return u16(spu.end_flags);
        case reg_end_flags_hi: return u16(spu.end_flags >> 16);
        case reg_data_port: return 0;
        case reg_status: {
            u16 control = spu_reg(reg_control);
            return u16((control & 0x3F) | (spu.irq_flag << 6) | (((control >> 5) & 1) << 7));
        }
        case reg_current_main_l: return u16(spu.main_level_l);
        case reg_current_main_r: return u16(spu.main_level_r);
        default: return spu.regs[off >> 1];
    }
}

void spu_write(CpuContext* ctx, u32 addr, u32 value) {
    spu_generate();
    if ((addr & 0x1FFFFC00) != 0x1F801C00) return;
    u32 off = addr & 0x3FE;
    if (off >= 0x200) return;
    u16 v = u16(value);
    spu.regs[off >> 1] = v;
    if (off < 0x180) {
        spu.plans.valid &= ~(1u << (off >> 4));
        if ((off & 0xF) == 0xE) spu.voices.repeat_address[off >> 4] = u32(v) * 8;
        return;
    }
    switch (off) {
        case reg_key_on: key_on(v, 0); break;
        case reg_key_on_hi: key_on(v & 0xFF, 16); break;
        case reg_key_off: key_off(v, 0); break;
        case reg_key_off_hi: key_off(v & 0xFF, 16); break;
        case reg_pitch_mod:
        case reg_pitch_mod + 2:
        case reg_noise_on:
        case reg_noise_on + 2:
        case reg_reverb_on:
        case reg_reverb_on + 2: spu.plans.valid = 0; break;
        case reg_reverb_start: spu.reverb_address = u32(v) * 8; break;
        case reg_transfer_address: spu.transfer_address = u32(v) * 8; break;
        case reg_data_port: transfer_store(v); break;
        case reg_control: control_written(v); break;
        default: break;
    }
}

void spu_dma_write(u32 word) {
    transfer_store(u16(word));
    transfer_store(u16(word >> 16));
}

void spu_dma_write_from_ram(u32 ram_offset, u32 words) {
    u32 from = ram_offset & ram_mask;
    u32 to = spu.transfer_address & spu_ram_mask;
    // Halfword by halfword the bytes go to sound RAM in RAM's order: copied in
    // runs up to the end of either memory. The address-match interrupt can only
    // rise once, at the first halfword on the interrupt line.
    for (u64 left = u64(words) * 4; left > 0;) {
        u32 run = u32(std::min<u64>({left, ram_size - from, spu_ram_size - to}));
        if (!spu.irq_flag && (spu_reg(reg_control) & ctrl_irq_enable)) {
            u32 line = (u32(spu_reg(reg_irq_address)) * 8) & 0x7FFF0;
            if (to < line + 16 && line < to + run) spu_irq_check(std::max(to, line));
        }
        std::memcpy(spu.ram + to, ram + from, run);
        from = (from + run) & ram_mask;
        to = (to + run) & spu_ram_mask;
        left -= run;
    }
    spu.transfer_address = to;
}

u32 spu_dma_read() {
    u32 word = 0;
    for (u32 i = 0; i < 4; i++) word |= u32(spu.ram[(spu.transfer_address + i) & spu_ram_mask]) << (8 * i);
    spu.transfer_address = (spu.transfer_address + 4) & spu_ram_mask;
    return word;
}
