#include "game/spu_lib1/spu_reverb.h"

#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"
#include "runtime/log.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 type_delay = 7, type_delay_echo = 8;  // the two types with delay and feedback
constexpr u32 delay_regs = 0x0C011C00;              // registers 10, 11, 12, 16, 26 and 27
constexpr u32 feedback_reg = 0x80;                  // register 7
constexpr u32 buffer_offset = 16;                   // the preset copy in the frame
constexpr u32 clear_chunk = 1024;
constexpr u32 area_end_units = 0x10000;
constexpr u32 type0_area_units = 0xFFF0, type0_area_size_units = 16;
constexpr u32 start_gave_up = 0xFFFFFFFE;

bool selected(u32 mask, u32 bit) { return mask == 0 || (mask & bit) != 0; }
u32 preset_of(u32 type) { return spu_reverb_presets + reverb_preset::bytes * type; }
u32 preset_reg(u32 preset, u32 k) { return preset + reverb_preset::regs + 2 * k; }
bool has_delay(u32 type) { return s32(type) == s32(type_delay) || s32(type) == s32(type_delay_echo); }

// The preset of `type` into the frame's buffer, one byte at a time.
void preset_copy(CpuContext* ctx, u32 buffer, u32 type) {
    u32 from = preset_of(type);
    charge(ctx, 4);
    for (u32 i = 0; i < reverb_preset::bytes; i++) {
        sb(ctx, buffer + i, lbu(ctx, from + i));
        charge(ctx, 6);
        loop_edge(ctx);
    }
}

// Register `k` of the buffer = `value` plus or minus register `from`, low 16 bits.
void buffer_derive(CpuContext* ctx, u32 buffer, u32 k, u32 value, u32 from, bool subtract) {
    u32 source = lhu(ctx, preset_reg(buffer, from));
    sh(ctx, preset_reg(buffer, k), subtract ? value - source : value + source);
    charge(ctx, 3);
}

}  // namespace

// a0 = address of a SpuReverbAttr. Returns 0; -1 when a type is asked for
// that is 10 or more (after bit 8) or whose work area holds an allocated
// block, and then nothing at all has changed. Setting a type switches the
// master off around the configuration writes (back on when it was on) and
// zeroes the depth; bit 8 of the type clears its work area.
FRAME_CHOSEN(spu_reverb_attr_set, 120, ra, 116, s6, 112, s5, 108, s4, 104, s3, 100, s2, 96, s1, 92, s0, 88);

void spu_reverb_attr_set(CpuContext* ctx) {
    const Frame& f = spu_reverb_attr_set_frame;
    prologue(ctx, f);
    u32 buffer = ctx->r[sp] + buffer_offset;
    move(ctx, s0, a0);
    set(ctx, s1, 0);  // a type was set
    set(ctx, s2, 0);  // the delay was applied
    set(ctx, s3, 0);  // the feedback was applied
    set(ctx, s4, 0);  // the master was on
    set(ctx, s5, 0);  // clear the work area
    charge(ctx, 16);

    if (selected(lw(ctx, ctx->r[s0] + reverb_attr::mask), reverb_attr::mask_type)) {
        set(ctx, s6, lw(ctx, ctx->r[s0] + reverb_attr::type));
        charge(ctx, 6);
        if (ctx->r[s6] & reverb_attr::type_clear) {
            set(ctx, s6, ctx->r[s6] & ~reverb_attr::type_clear);
            set(ctx, s5, 1);
            charge(ctx, 3);
        }
        charge(ctx, 2);
        if (ctx->r[s6] >= reverb_attr::types) {
            set(ctx, v0, 0xFFFFFFFFu);
            epilogue(ctx, f);
            charge(ctx, 11);
            return;
        }
        set(ctx, a0, lw(ctx, spu_reverb_area_table + 4 * ctx->r[s6]));
        charge(ctx, 5);
        CALL(spu_ram_in_use_from, CHOSEN(0x80095f5c));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, 0xFFFFFFFFu);
            epilogue(ctx, f);
            charge(ctx, 11);
            return;
        }
        set(ctx, s1, 1);
        sw(ctx, reverb_state::type, ctx->r[s6]);
        sw(ctx, spu_reverb_area_start, lw(ctx, spu_reverb_area_table + 4 * ctx->r[s6]));
        charge(ctx, 8);
        preset_copy(ctx, buffer, ctx->r[s6]);
        u32 delay = ctx->r[s6] == type_delay || ctx->r[s6] == type_delay_echo ? 127 : 0;
        u32 feedback = ctx->r[s6] == type_delay ? 127 : 0;
        sw(ctx, reverb_state::delay, delay);
        sw(ctx, reverb_state::feedback, feedback);
        charge(ctx, 10);
    }

    charge(ctx, 4);
    if (selected(lw(ctx, ctx->r[s0] + reverb_attr::mask), reverb_attr::mask_delay) &&
        has_delay(lw(ctx, reverb_state::type))) {
        charge(ctx, 2);
        if (ctx->r[s1] == 0) {
            preset_copy(ctx, buffer, lw(ctx, reverb_state::type));
            sw(ctx, buffer + reverb_preset::mask, delay_regs);
            charge(ctx, 4);
        }
        set(ctx, v0, lw(ctx, ctx->r[s0] + reverb_attr::delay));
        sw(ctx, reverb_state::delay, ctx->r[v0]);
        div(ctx, ctx->r[v0] << 13, 127);
        set(ctx, t0, ctx->lo);  // 8,192 per 127
        div(ctx, ctx->r[v0] << 12, 127);
        set(ctx, t1, ctx->lo);  // 4,096 per 127
        charge(ctx, 12);
        buffer_derive(ctx, buffer, 10, ctx->r[t0], 0, true);
        buffer_derive(ctx, buffer, 11, ctx->r[t1], 1, true);
        buffer_derive(ctx, buffer, 16, ctx->r[t1], 17, false);
        buffer_derive(ctx, buffer, 12, ctx->r[t1], 13, false);
        buffer_derive(ctx, buffer, 27, ctx->r[t1], 29, false);
        buffer_derive(ctx, buffer, 26, ctx->r[t1], 28, false);
        set(ctx, s2, 1);
        charge(ctx, 1);
    }

    charge(ctx, 4);
    if (selected(lw(ctx, ctx->r[s0] + reverb_attr::mask), reverb_attr::mask_feedback) &&
        has_delay(lw(ctx, reverb_state::type))) {
        charge(ctx, 2);
        if (ctx->r[s1] == 0) {
            charge(ctx, 2);
            if (ctx->r[s2] != 0) {
                sw(ctx, buffer + reverb_preset::mask, lw(ctx, buffer + reverb_preset::mask) | feedback_reg);
                charge(ctx, 4);
            } else {
                preset_copy(ctx, buffer, lw(ctx, reverb_state::type));
                sw(ctx, buffer + reverb_preset::mask, feedback_reg);
                charge(ctx, 4);
            }
        }
        set(ctx, v0, lw(ctx, ctx->r[s0] + reverb_attr::feedback));
        sw(ctx, reverb_state::feedback, ctx->r[v0]);
        div(ctx, ctx->r[v0] * 33024, 127);
        sh(ctx, preset_reg(buffer, 7), ctx->lo);
        set(ctx, s3, 1);
        charge(ctx, 10);
    }

    charge(ctx, 2);
    if (ctx->r[s1] != 0) {
        set(ctx, v0, reg_read(ctx, reg::control));
        charge(ctx, 5);
        if (ctx->r[v0] & reg::control_reverb_master) {
            set(ctx, s4, 1);
            reg_write(ctx, reg::control, ctx->r[v0] & 0xFF7F);
            charge(ctx, 5);
        }
        reg_write(ctx, reg::reverb_volume_l, 0);
        reg_write(ctx, reg::reverb_volume_r, 0);
        sh(ctx, reverb_state::depth_l, 0);
        sh(ctx, reverb_state::depth_r, 0);
        charge(ctx, 8);
    } else {
        charge(ctx, 3);
        if (selected(lw(ctx, ctx->r[s0] + reverb_attr::mask), reverb_attr::mask_depth_l)) {
            set(ctx, v0, lhu(ctx, ctx->r[s0] + reverb_attr::depth_l));
            reg_write(ctx, reg::reverb_volume_l, ctx->r[v0]);
            sh(ctx, reverb_state::depth_l, ctx->r[v0]);
            charge(ctx, 6);
        }
        charge(ctx, 3);
        if (selected(lw(ctx, ctx->r[s0] + reverb_attr::mask), reverb_attr::mask_depth_r)) {
            set(ctx, v0, lhu(ctx, ctx->r[s0] + reverb_attr::depth_r));
            reg_write(ctx, reg::reverb_volume_r, ctx->r[v0]);
            sh(ctx, reverb_state::depth_r, ctx->r[v0]);
            charge(ctx, 6);
        }
    }

    charge(ctx, 4);
    if (ctx->r[s1] != 0 || ctx->r[s2] != 0 || ctx->r[s3] != 0) {
        set(ctx, a0, buffer);
        charge(ctx, 1);
        CALL(spu_reverb_regs_write, CHOSEN(0x80096334));
    }
    charge(ctx, 2);
    if (ctx->r[s5] != 0) {
        set(ctx, a0, lw(ctx, reverb_state::type));
        charge(ctx, 3);
        CALL(spu_reverb_area_clear, CHOSEN(0x80096350));
    }
    charge(ctx, 2);
    if (ctx->r[s1] != 0) {
        set(ctx, a0, reg::index_reverb_start);
        set(ctx, a1, lw(ctx, spu_reverb_area_start));
        set(ctx, a2, 0);
        charge(ctx, 5);
        CALL(spu_reg_set, CHOSEN(0x80096370));
        charge(ctx, 2);
        if (ctx->r[s4] != 0) {
            reg_write(ctx, reg::control, reg_read(ctx, reg::control) | reg::control_reverb_master);
            charge(ctx, 7);
        }
    }
    set(ctx, v0, 0);
    epilogue(ctx, f);
    charge(ctx, 11);
}

// a0 = 1 switches the reverb master on (off instead while an allocated block
// lies in the work area), 0 off, any other value nothing. Returns
// spu_reverb_on.
FRAME_CHOSEN(spu_reverb_enable, 24, ra, 16);

void spu_reverb_enable(CpuContext* ctx) {
    prologue(ctx, spu_reverb_enable_frame);
    charge(ctx, 4);
    bool on = false;
    if (ctx->r[a0] == 1) {
        set(ctx, a0, lw(ctx, spu_reverb_area_start));
        charge(ctx, 3);
        CALL(spu_ram_in_use_from, CHOSEN(0x80095d74));
        on = ctx->r[v0] == 0;
        charge(ctx, 2);
    } else if (ctx->r[a0] != 0) {
        set(ctx, v0, lw(ctx, spu_reverb_on));
        epilogue(ctx, spu_reverb_enable_frame);
        charge(ctx, 6);
        return;
    }
    set(ctx, v1, reg_read(ctx, reg::control));
    sw(ctx, spu_reverb_on, on ? 1 : 0);
    reg_write(ctx, reg::control, on ? ctx->r[v1] | reg::control_reverb_master : ctx->r[v1] & 0xFF7F);
    set(ctx, v0, lw(ctx, spu_reverb_on));
    epilogue(ctx, spu_reverb_enable_frame);
    charge(ctx, 14);
}

// a0 = address of a SpuReverbPreset: writes the configuration registers its
// mask selects (0 = all 32), in ascending order, each once.
void spu_reverb_regs_write(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, ctx->r[a0] + reverb_preset::mask));
    charge(ctx, 2);
    for (u32 k = 0; k < 32; k++) {
        charge(ctx, 4);
        if (ctx->r[t0] == 0 || (ctx->r[t0] & (1u << k)) != 0) {
            set(ctx, v0, lhu(ctx, preset_reg(ctx->r[a0], k)));
            reg_write(ctx, reg::reverb_config + 2 * k, ctx->r[v0]);
            charge(ctx, 5);
        }
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = reverb type: clears its work area (type 0: the last 128 bytes of sound
// RAM) from the 1,024-byte clear block by DMA, 1,024 bytes a transfer, each
// waited for until its completion delivers the transfer-end event; the
// transfer mode is DMA meanwhile and restored after. Returns 0; -1 for a type
// of 10 or more or a work area that holds an allocated block (nothing done);
// -2 when a transfer did not start: the clear ends there with a log line
// rather than wait for an event that cannot come.
FRAME_CHOSEN(spu_reverb_area_clear, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void spu_reverb_area_clear(CpuContext* ctx) {
    const Frame& f = spu_reverb_area_clear_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    charge(ctx, 8);
    if (ctx->r[s0] >= reverb_attr::types) {
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, f);
        charge(ctx, 7);
        return;
    }
    set(ctx, a0, lw(ctx, spu_reverb_area_table + 4 * ctx->r[s0]));
    charge(ctx, 4);
    CALL(spu_ram_in_use_from, CHOSEN(0x80096920));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, f);
        charge(ctx, 7);
        return;
    }
    u32 shift = lw(ctx, spu_addr_shift);
    if (ctx->r[s0] == 0) {
        set(ctx, s1, sll(type0_area_units, shift));
        set(ctx, s2, sll(type0_area_size_units, shift));
        charge(ctx, 7);
    } else {
        u32 start = lw(ctx, spu_reverb_area_table + 4 * ctx->r[s0]);
        set(ctx, s1, sll(start, shift));
        set(ctx, s2, sll(area_end_units - start, shift));
        charge(ctx, 9);
    }
    set(ctx, s3, 0);  // the transfer mode to restore
    charge(ctx, 4);
    if (lw(ctx, spu_transfer_mode) == 1) {
        sw(ctx, spu_transfer_mode, 0);
        set(ctx, s3, 1);
        charge(ctx, 2);
    }
    for (;;) {
        set(ctx, a0, 2);
        move(ctx, a1, s1);
        charge(ctx, 4);
        CALL(spu_dma_control, CHOSEN(0x800969b0));
        set(ctx, a0, 1);
        charge(ctx, 2);
        CALL(spu_dma_control, CHOSEN(0x800969bc));
        set(ctx, a0, 3);
        set(ctx, a1, spu_reverb_clear_block);
        set(ctx, a2, s32(ctx->r[s2]) > s32(clear_chunk) ? clear_chunk : ctx->r[s2]);
        charge(ctx, 7);
        CALL(spu_dma_control, CHOSEN(0x800969d4));
        charge(ctx, 2);
        if (ctx->r[v0] == start_gave_up) {
            log_line(log_spu, "reverb work-area clear: the transfer to %05X did not start; the clear ends",
                     ctx->r[s1]);
            break;
        }
        set(ctx, s2, ctx->r[s2] - clear_chunk);
        set(ctx, s1, ctx->r[s1] + clear_chunk);
        set(ctx, a0, lw(ctx, spu_transfer_event));
        charge(ctx, 5);
        CALL(bios_event_wait, CHOSEN(0x800969f4));
        charge(ctx, 2);
        if (s32(ctx->r[s2]) <= 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
    if (ctx->r[s3] != 0) {
        sw(ctx, spu_transfer_mode, 1);
        charge(ctx, 2);
    }
    set(ctx, v0, s32(ctx->r[s2]) <= 0 ? 0 : start_gave_up);
    epilogue(ctx, f);
    charge(ctx, 8);
}
