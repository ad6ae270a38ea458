#include "game/pad/pad_lib_state.h"

#include "game/pad/pad_vblank.h"
#include "game/pad/pad_words.h"
#include "game/startup/bios_stubs.h"

using namespace kit;

FRAME_CHOSEN(pad_lib_start, 24, ra, 16);

// Returns the inner routine's 1.
void pad_lib_start(CpuContext* ctx) {
    prologue(ctx, pad_lib_start_frame);
    charge(ctx, 3);
    CALL(pad_lib_start_inner, CHOSEN(0x8009c7dc));
    epilogue(ctx, pad_lib_start_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(pad_lib_stop, 24, ra, 16);

void pad_lib_stop(CpuContext* ctx) {
    prologue(ctx, pad_lib_stop_frame);
    charge(ctx, 3);
    CALL(pad_lib_stop_inner, CHOSEN(0x8009c7fc));
    epilogue(ctx, pad_lib_stop_frame);
    charge(ctx, 3);
}

// a0 = port code. 1 when multitap frames are on and the port's record (read
// directly) is an adaptor's.
void pad_port_is_multitap(CpuContext* ctx) {
    if (lw(ctx, padw::tap_enabled) == 0) {
        set(ctx, v0, 0);
        charge(ctx, 5);
        return;
    }
    u32 record = lw(ctx, padw::channels) + sra(ctx->r[a0], 4) * padw::channel_size;
    set(ctx, v0, lbu(ctx, record + padw::ch_kind) == 8 ? 1 : 0);
    charge(ctx, 14);
}

FRAME_CHOSEN(pad_ports_enable, 32, s0, 16, s1, 20, ra, 24);

// a0 = mask (bit 0 port 1, bit 1 port 2); returns the mask in force before.
// A port polled again after 150 idle vertical blanks or more starts from a
// reset record.
void pad_ports_enable(CpuContext* ctx) {
    prologue(ctx, pad_ports_enable_frame);
    set(ctx, v0, (lw(ctx, padw::last_port) << 1) | (lw(ctx, padw::first_port) == 0 ? 1 : 0));
    charge(ctx, 8);
    if (ctx->r[a0] == ctx->r[v0]) {
        epilogue(ctx, pad_ports_enable_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, s0, a0);
    move(ctx, s1, v0);
    sw(ctx, padw::started, 0);
    charge(ctx, 5);
    if (ctx->r[s0] & 1) {
        sw(ctx, padw::first_port, 0);
        charge(ctx, 4);
        if (s32(lw(ctx, padw::idle_count)) >= s32(padw::idle_limit)) {
            set(ctx, a0, lw(ctx, padw::channels));
            charge(ctx, 3);
            call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009ccd0));
        }
        sw(ctx, padw::idle_count, 0);
        charge(ctx, 2);
    } else {
        sw(ctx, padw::first_port, 1);
        charge(ctx, 3);
    }
    if (ctx->r[s0] & 2) {
        sw(ctx, padw::last_port, 1);
        charge(ctx, 4);
        if (s32(lw(ctx, padw::idle_count + 4)) >= s32(padw::idle_limit)) {
            set(ctx, a0, lw(ctx, padw::channels) + padw::channel_size);
            charge(ctx, 4);
            call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009cd2c));
        }
        sw(ctx, padw::idle_count + 4, 0);
        charge(ctx, 2);
    } else {
        sw(ctx, padw::last_port, 0);
        charge(ctx, 3);
    }
    sw(ctx, padw::started, 1);
    move(ctx, v0, s1);
    epilogue(ctx, pad_ports_enable_frame);
    charge(ctx, 7);
}

// The record the BIOS chains: next 0, the handler, the check, a spare word.
void pad_handler_record_init(CpuContext* ctx) {
    sw(ctx, padw::handler_record + 4, pad_vblank_handler_addr);
    sw(ctx, padw::handler_record + 8, pad_vblank_check_addr);
    sw(ctx, padw::handler_record + 0, 0);
    sw(ctx, padw::handler_record + 12, 0);
    charge(ctx, 11);
}

FRAME_CHOSEN(pad_lib_start_inner, 24, ra, 16);

// Chains the handler record at priority 2 (taken out first, so never twice),
// enables the vertical-blank interrupt, turns the counter-3 auto-acknowledge
// off, resets both port records and clears the idle counters. Returns 1.
void pad_lib_start_inner(CpuContext* ctx) {
    prologue(ctx, pad_lib_start_inner_frame);
    sw(ctx, padw::started, 0);
    charge(ctx, 3);
    CALL(critical_enter, CHOSEN(0x8009cfa0));
    set(ctx, a0, 2);
    set(ctx, a1, padw::handler_record);
    charge(ctx, 3);
    bios_call(ctx, 0xC0, 0x03, CHOSEN(0x8009cfb8));
    set(ctx, a0, 2);
    set(ctx, a1, padw::handler_record);
    charge(ctx, 3);
    bios_call(ctx, 0xC0, 0x02, CHOSEN(0x8009cfd0));
    {
        u32 r = lw(ctx, padw::irq_regs);
        sw(ctx, r, 0xfffffffeu);
        sw(ctx, r + 4, lw(ctx, r + 4) | 1);
    }
    set(ctx, a0, 3);
    set(ctx, a1, 0);
    charge(ctx, 10);
    CALL(bios_rcnt_autoack_set, CHOSEN(0x8009cff8));
    charge(ctx, 1);
    CALL(critical_leave, CHOSEN(0x8009d000));
    set(ctx, a0, lw(ctx, padw::channels));
    charge(ctx, 3);
    call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009d014));
    set(ctx, a0, lw(ctx, padw::channels) + padw::channel_size);
    charge(ctx, 4);
    call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009d02c));
    sw(ctx, padw::idle_count + 4, 0);
    sw(ctx, padw::idle_count, 0);
    set(ctx, v0, 1);
    sw(ctx, padw::started, ctx->r[v0]);
    epilogue(ctx, pad_lib_start_inner_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(pad_lib_stop_inner, 24, ra, 16);

// Counter-3 auto-acknowledge back on and the handler record unchained; the
// started flag stays as it is.
void pad_lib_stop_inner(CpuContext* ctx) {
    prologue(ctx, pad_lib_stop_inner_frame);
    charge(ctx, 2);
    CALL(critical_enter, CHOSEN(0x8009d060));
    set(ctx, a0, 3);
    set(ctx, a1, 1);
    charge(ctx, 3);
    CALL(bios_rcnt_autoack_set, CHOSEN(0x8009d06c));
    set(ctx, a0, 2);
    set(ctx, a1, padw::handler_record);
    charge(ctx, 3);
    bios_call(ctx, 0xC0, 0x03, CHOSEN(0x8009d080));
    charge(ctx, 1);
    CALL(critical_leave, CHOSEN(0x8009d088));
    epilogue(ctx, pad_lib_stop_inner_frame);
    charge(ctx, 4);
}
