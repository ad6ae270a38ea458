#include "game/pad/pad_vblank.h"

#include "game/pad/pad_exchange.h"
#include "game/pad/pad_words.h"

using namespace kit;

FRAME_CHOSEN(pad_handler_ran, 24, ra, 16);

void pad_handler_ran(CpuContext* ctx) {
    prologue(ctx, pad_handler_ran_frame);
    charge(ctx, 3);
    CALL(pad_handler_ran_inner, CHOSEN(0x8009c7bc));
    epilogue(ctx, pad_handler_ran_frame);
    charge(ctx, 3);
}

// v0 = the handler-ran flag, which becomes 0.
void pad_handler_ran_inner(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, padw::handler_ran));
    sw(ctx, padw::handler_ran, 0);
    charge(ctx, 5);
}

FRAME_CHOSEN(pad_vblank_check, 24, ra, 16);

// 1 when the vertical blank is both enabled and pending, after the hook word's
// routine when there is one; else 0.
void pad_vblank_check(CpuContext* ctx) {
    prologue(ctx, pad_vblank_check_frame);
    u32 r = lw(ctx, padw::irq_regs);
    charge(ctx, 6);
    if (!(lw(ctx, r + 4) & 1) || !(lw(ctx, r) & 1)) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_vblank_check_frame);
        charge(ctx, 5);
        return;
    }
    u32 hook = lw(ctx, padw::vblank_fn);
    charge(ctx, 3);
    if (hook) {
        charge(ctx, 1);
        call_reg(ctx, hook, CHOSEN(0x8009cdec));
    }
    set(ctx, v0, 1);
    epilogue(ctx, pad_vblank_check_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_vblank_handler, 24, ra, 16);

// Ages the idle counters of unpolled ports; while started, exchanges one frame
// with every polled port, in port order. Returns 0.
void pad_vblank_handler(CpuContext* ctx) {
    prologue(ctx, pad_vblank_handler_frame);
    sw(ctx, padw::handler_ran, 1);
    charge(ctx, 5);
    if (lw(ctx, padw::first_port) != 0 && s32(lw(ctx, padw::idle_count)) < s32(padw::idle_limit)) {
        sw(ctx, padw::idle_count, lw(ctx, padw::idle_count) + 1);
        charge(ctx, 3);
    }
    charge(ctx, 5);
    if (lw(ctx, padw::last_port) == 0 && s32(lw(ctx, padw::idle_count + 4)) < s32(padw::idle_limit)) {
        sw(ctx, padw::idle_count + 4, lw(ctx, padw::idle_count + 4) + 1);
        charge(ctx, 3);
    }
    charge(ctx, 5);
    if (lw(ctx, padw::started) == 0 || s32(lw(ctx, padw::last_port)) < s32(lw(ctx, padw::first_port))) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_vblank_handler_frame);
        charge(ctx, 7);
        return;
    }
    sw(ctx, padw::step, 0);
    sw(ctx, padw::cur_port, lw(ctx, padw::first_port));
    set(ctx, a0, lw(ctx, padw::channels) + padw::channel_size * lw(ctx, padw::first_port));
    charge(ctx, 10);
    CALL(pad_port_exchange_begin, CHOSEN(0x8009ceb0));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        set(ctx, a0, 0xffff);
        charge(ctx, 4);
        call_reg(ctx, lw(ctx, padw::port_done_fn), CHOSEN(0x8009cec8));
    }
    sw(ctx, padw::act_power, 0);
    charge(ctx, 2);
    for (;;) {
        u32 cur = lw(ctx, padw::cur_port);
        charge(ctx, 5);
        if (s32(cur) > s32(lw(ctx, padw::last_port))) break;
        set(ctx, a0, lw(ctx, padw::channels) + padw::channel_size * cur);
        charge(ctx, 6);
        CALL(pad_port_exchange_step, CHOSEN(0x8009cf1c));
        loop_edge(ctx);
    }
    sh(ctx, lw(ctx, padw::sio_regs) + padw::sio_baud, 0x88);
    set(ctx, v0, 0);
    epilogue(ctx, pad_vblank_handler_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(pad_port_exchange_begin, 24, s0, 16, ra, 20);

// a0 = the port record of the current port. Resets and selects the serial
// port with the settle time before the first byte, runs the slot updates the
// last reply left, clears a stale serial interrupt. Returns 1 when the
// exchange may go on, 0 when the port must be ended now.
void pad_port_exchange_begin(CpuContext* ctx) {
    prologue(ctx, pad_port_exchange_begin_frame);
    move(ctx, s0, a0);
    {
        u32 p = lw(ctx, padw::sio_regs);
        sh(ctx, p + padw::sio_ctrl, 0x40);
        sh(ctx, p + padw::sio_ctrl, 0);
        sh(ctx, p + padw::sio_mode, 0x0d);
        sh(ctx, p + padw::sio_baud, 0x88);
    }
    set(ctx, a0, lbu(ctx, ctx->r[s0] + padw::ch_kind) == 8 ? 80 : 145);
    charge(ctx, 16);
    CALL(pad_timeout_start, CHOSEN(0x8009d0f8));
    {
        u32 p = lw(ctx, padw::sio_regs);
        sh(ctx, p + padw::sio_ctrl, lw(ctx, padw::cur_port) == 0 ? 0x1003 : 0x3003);
    }
    charge(ctx, 8);
    // The slot updates of the last reply: multitap slots 3, 2, 1, 0, then the port.
    while (s32(lw(ctx, padw::slot_pending + 4 * lw(ctx, padw::cur_port))) > 0) {
        u32 word = padw::slot_pending + 4 * lw(ctx, padw::cur_port);
        u32 w = lw(ctx, word) - 1;
        sw(ctx, word, w);
        set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + padw::channel_size * w);
        charge(ctx, 14);
        call_reg(ctx, lw(ctx, padw::slot_done_fn), CHOSEN(0x8009d160));
        loop_edge(ctx);
    }
    charge(ctx, 6);
    if (lw(ctx, padw::slot_pending + 4 * lw(ctx, padw::cur_port)) == 0) {
        sw(ctx, padw::slot_pending + 4 * lw(ctx, padw::cur_port), 0xffffffffu);
        move(ctx, a0, s0);
        charge(ctx, 8);
        call_reg(ctx, lw(ctx, padw::slot_done_fn), CHOSEN(0x8009d1b0));
        move(ctx, a0, s0);
        charge(ctx, 3);
        call_reg(ctx, lw(ctx, padw::port_post_fn), CHOSEN(0x8009d1c0));
    }
    {
        u32 p = lw(ctx, padw::sio_regs);
        charge(ctx, 4);
        if (lhu(ctx, p + padw::sio_stat) & 0x200) {
            sh(ctx, p + padw::sio_ctrl, lhu(ctx, p + padw::sio_ctrl) | 0x10);
            charge(ctx, 7);
            if (lhu(ctx, p + padw::sio_stat) & 0x200) {
                sb(ctx, p, 0x01);
                charge(ctx, 2);
                CALL(pad_wait_rx, CHOSEN(0x8009d234));
                (void)lbu(ctx, lw(ctx, padw::sio_regs));  // dropped
                set(ctx, v0, 0);
                epilogue(ctx, pad_port_exchange_begin_frame);
                charge(ctx, 8);
                return;
            }
            sw(ctx, lw(ctx, padw::irq_regs), 0xffffff7fu);
            charge(ctx, 4);
        }
    }
    charge(ctx, 4);
    if (lbu(ctx, ctx->r[s0] + padw::ch_req_hold) != 0 && lbu(ctx, ctx->r[s0] + padw::ch_req_cmd) != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_port_exchange_begin_frame);
        charge(ctx, 6);
        return;
    }
    sb(ctx, lw(ctx, ctx->r[s0] + padw::ch_rx_buf), 0);
    set(ctx, v0, 1);
    epilogue(ctx, pad_port_exchange_begin_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(pad_port_exchange_step, 24, s0, 16, ra, 20);

// a0 = the current port record. Runs the step routine of the step index, then
// waits for the controller to release its acknowledge; steps 0-3 run once,
// the fifth again until a step or the port's end stops it.
void pad_port_exchange_step(CpuContext* ctx) {
    prologue(ctx, pad_port_exchange_step_frame);
    move(ctx, s0, a0);
    {
        u32 k = lw(ctx, padw::step);
        u32 routine = lw(ctx, padw::step_table + 4 * k);
        sw(ctx, padw::step, k + 1);
        charge(ctx, 12);
        call_reg(ctx, routine, CHOSEN(0x8009d2e4));
    }
    charge(ctx, 2);
    if (s32(ctx->r[v0]) < 0) {
        move(ctx, a0, v0);
        charge(ctx, 4);
        call_reg(ctx, lw(ctx, padw::port_done_fn), CHOSEN(0x8009d2fc));
        epilogue(ctx, pad_port_exchange_step_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 3);
    if (lw(ctx, padw::step) != 0) {
        set(ctx, a0, 60);
        charge(ctx, 2);
        CALL(pad_timeout_start, CHOSEN(0x8009d318));
        charge(ctx, 1);
        CALL(pad_ack_wait_release, CHOSEN(0x8009d320));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, 0xfffffffdu);
            charge(ctx, 4);
            call_reg(ctx, lw(ctx, padw::port_done_fn), CHOSEN(0x8009d338));
        }
    }
    u32 k = lw(ctx, padw::step);
    charge(ctx, 4);
    if (s32(k) >= 5) {
        sw(ctx, padw::step, k - 1);
        charge(ctx, 2);
    }
    epilogue(ctx, pad_port_exchange_step_frame);
    charge(ctx, 4);
}
