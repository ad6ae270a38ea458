#include "game/spu_lib1/spu_init.h"

#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace spulib;

FRAME_CHOSEN(spu_init, 24, ra, 16);

void spu_init(CpuContext* ctx) {
    prologue(ctx, spu_init_frame);
    set(ctx, a0, 0);
    charge(ctx, 4);
    CALL(spu_init_mode, CHOSEN(0x800945ac));
    epilogue(ctx, spu_init_frame);
    charge(ctx, 3);
}

// a0 = mode: 0 the full start-up; any other value leaves the voices, their
// sample notes, sound RAM and the input volumes as they are.
FRAME_CHOSEN(spu_init_mode, 24, ra, 20, s0, 16);

void spu_init_mode(CpuContext* ctx) {
    prologue(ctx, spu_init_mode_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    CALL(intr_callbacks_init, CHOSEN(0x800945d4));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(spu_hw_reset, CHOSEN(0x800945dc));
    charge(ctx, 2);
    if (ctx->r[s0] == 0) {
        // The 24 sample notes, from the last down to the first.
        set(ctx, v1, 0xC000);
        set(ctx, v0, spu_voice_sample_note + 2 * 23);
        charge(ctx, 3);
        for (;;) {
            sh(ctx, ctx->r[v0], ctx->r[v1]);
            set(ctx, v0, ctx->r[v0] - 2);
            charge(ctx, 4);
            if (s32(ctx->r[v0]) < s32(spu_voice_sample_note)) break;
            loop_edge(ctx);
        }
    }
    CALL(spu_events_open, CHOSEN(0x80094608));
    sw(ctx, spu_reverb_on, 0);
    sw(ctx, reverb_state::type, 0);
    sh(ctx, reverb_state::depth_l, 0);
    sh(ctx, reverb_state::depth_r, 0);
    sw(ctx, reverb_state::delay, 0);
    sw(ctx, reverb_state::feedback, 0);
    set(ctx, a1, lw(ctx, spu_reverb_area_table));
    sw(ctx, spu_reverb_area_start, ctx->r[a1]);
    set(ctx, a0, reg::index_reverb_start);
    set(ctx, a2, 0);
    charge(ctx, 14);
    CALL(spu_reg_set, CHOSEN(0x80094640));
    sw(ctx, spu_ram_table_limit, 0);
    sw(ctx, spu_ram_table_last, 0);
    sw(ctx, spu_ram_table, 0);
    sw(ctx, spu_transfer_mode_arg, 0);
    sw(ctx, spu_transfer_mode, 0);
    sw(ctx, spu_keyed_on_mask, 0);
    epilogue(ctx, spu_init_mode_frame);
    charge(ctx, 10);
}

// Installs spu_dma_complete for DMA channel 4 and opens and enables the
// transfer-end event, once: only while spu_events_installed is 0.
FRAME_CHOSEN(spu_events_open, 24, ra, 16);

void spu_events_open(CpuContext* ctx) {
    prologue(ctx, spu_events_open_frame);
    set(ctx, v0, lw(ctx, spu_events_installed));
    charge(ctx, 5);
    if (ctx->r[v0] != 0) {
        epilogue(ctx, spu_events_open_frame);
        charge(ctx, 3);
        return;
    }
    set(ctx, v0, 1);
    sw(ctx, spu_events_installed, ctx->r[v0]);
    charge(ctx, 3);
    CALL(critical_enter, CHOSEN(0x800946cc));
    set(ctx, a0, spu_dma_complete_addr);
    charge(ctx, 3);
    CALL(spu_dma_callback_set, CHOSEN(0x800946dc));
    set(ctx, a0, transfer_event_class);
    set(ctx, a1, transfer_event_spec);
    set(ctx, a2, transfer_event_mode);
    set(ctx, a3, 0);
    charge(ctx, 6);
    CALL(bios_event_open, CHOSEN(0x800946f4));
    sw(ctx, spu_transfer_event, ctx->r[v0]);
    move(ctx, a0, v0);
    charge(ctx, 3);
    CALL(bios_event_enable, CHOSEN(0x80094700));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x80094708));
    epilogue(ctx, spu_events_open_frame);
    charge(ctx, 3);
}

// a0 = mode, as spu_init_mode's. Every register write is a halfword.
FRAME_CHOSEN(spu_hw_reset, 32, ra, 24, s1, 20, s0, 16);

void spu_hw_reset(CpuContext* ctx) {
    prologue(ctx, spu_hw_reset_frame);
    move(ctx, s0, a0);
    // DMA channel 4: priority bits 16 and 17 and the enable bit 19.
    set(ctx, v1, lw(ctx, spu_dma_ctrl_reg_ptr));
    set(ctx, v0, lw(ctx, ctx->r[v1]) | 0xB0000);
    sw(ctx, ctx->r[v1], ctx->r[v0]);
    sw(ctx, spu_transfer_mode, 0);
    sh(ctx, spu_transfer_addr, 0);
    reg_write(ctx, reg::main_volume_l, 0);
    reg_write(ctx, reg::main_volume_r, 0);
    reg_write(ctx, reg::control, 0);
    charge(ctx, 20);
    CALL(spu_delay, CHOSEN(0x80094774));
    reg_write(ctx, reg::main_volume_l, 0);
    reg_write(ctx, reg::main_volume_r, 0);
    u32 status = reg_read(ctx, reg::status);
    charge(ctx, 8);
    if (!reg_wait(ctx, reg::status, reg::status_low_bits, 0, status)) {
        set(ctx, a0, text_wait_gave_up);
        set(ctx, a1, text_reset_wait);
        charge(ctx, 4);
        CALL(bios_printf, CHOSEN(0x800947b8));
    }
    sw(ctx, spu_addr_round, 2);
    sw(ctx, spu_addr_shift, 3);
    sw(ctx, spu_addr_unit, 8);
    sw(ctx, spu_addr_mask, 7);
    reg_write(ctx, reg::transfer_control, 4);
    reg_write(ctx, reg::reverb_volume_l, 0);
    reg_write(ctx, reg::reverb_volume_r, 0);
    reg_write(ctx, reg::key_off, 0xFFFF);
    reg_write(ctx, reg::key_off_hi, 0xFFFF);
    reg_write(ctx, reg::reverb_on, 0);
    reg_write(ctx, reg::reverb_on_hi, 0);
    charge(ctx, 30);
    if (ctx->r[s0] == 0) {
        sh(ctx, spu_transfer_addr, 0x200);  // byte 0x1000
        reg_write(ctx, reg::pitch_mod, 0);
        reg_write(ctx, reg::pitch_mod_hi, 0);
        reg_write(ctx, reg::noise_on, 0);
        reg_write(ctx, reg::noise_on_hi, 0);
        reg_write(ctx, reg::cd_volume_l, 0);
        reg_write(ctx, reg::cd_volume_r, 0);
        reg_write(ctx, reg::ext_volume_l, 0);
        reg_write(ctx, reg::ext_volume_r, 0);
        set(ctx, a0, spu_reset_block);
        set(ctx, a1, 16);
        charge(ctx, 24);
        CALL(spu_dataport_write, CHOSEN(0x80094850));
        // Every voice silent, at full pitch, on the reset block.
        set(ctx, s1, 0);
        charge(ctx, 1);
        for (;;) {
            u32 voice = reg::voice(ctx->r[s1]);
            reg_write(ctx, voice + reg::voice_volume_l, 0);
            reg_write(ctx, voice + reg::voice_volume_r, 0);
            reg_write(ctx, voice + reg::voice_pitch, 0x3FFF);
            reg_write(ctx, voice + reg::voice_start, 0x200);
            reg_write(ctx, voice + reg::voice_adsr_low, 0);
            reg_write(ctx, voice + reg::voice_adsr_high, 0);
            set(ctx, s1, ctx->r[s1] + 1);
            charge(ctx, 18);
            if (!slt(ctx->r[s1], 24)) break;
            loop_edge(ctx);
        }
        reg_write(ctx, reg::key_on, 0xFFFF);
        reg_write(ctx, reg::key_on_hi, 0xFF);
        charge(ctx, 6);
        CALL(spu_delay, CHOSEN(0x800948a8));
        CALL(spu_delay, CHOSEN(0x800948b0));
        CALL(spu_delay, CHOSEN(0x800948b8));
        CALL(spu_delay, CHOSEN(0x800948c0));
        reg_write(ctx, reg::key_off, 0xFFFF);
        reg_write(ctx, reg::key_off_hi, 0xFF);
        charge(ctx, 6);
        CALL(spu_delay, CHOSEN(0x800948d8));
        CALL(spu_delay, CHOSEN(0x800948e0));
        CALL(spu_delay, CHOSEN(0x800948e8));
        CALL(spu_delay, CHOSEN(0x800948f0));
    }
    sw(ctx, spu_transfer_idle, 1);
    reg_write(ctx, reg::control, 0xC000);
    epilogue(ctx, spu_hw_reset_frame);
    charge(ctx, 10);
}

// Removes the completion routine and closes the event, once: only while
// spu_events_installed is 1. No SPU register is written.
FRAME_CHOSEN(spu_quit, 24, ra, 16);

void spu_quit(CpuContext* ctx) {
    prologue(ctx, spu_quit_frame);
    set(ctx, v1, lw(ctx, spu_events_installed));
    charge(ctx, 5);
    if (ctx->r[v1] != 1) {
        epilogue(ctx, spu_quit_frame);
        charge(ctx, 3);
        return;
    }
    sw(ctx, spu_events_installed, 0);
    charge(ctx, 2);
    CALL(critical_enter, CHOSEN(0x800952c8));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(spu_dma_callback_set, CHOSEN(0x800952d0));
    set(ctx, a0, lw(ctx, spu_transfer_event));
    charge(ctx, 3);
    CALL(bios_event_close, CHOSEN(0x800952dc));
    set(ctx, a0, lw(ctx, spu_transfer_event));
    charge(ctx, 3);
    CALL(bios_event_disable, CHOSEN(0x800952e8));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x800952f0));
    epilogue(ctx, spu_quit_frame);
    charge(ctx, 3);
}
