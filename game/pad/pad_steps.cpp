#include "game/pad/pad_steps.h"

#include "game/pad/pad_exchange.h"
#include "game/pad/pad_words.h"

using namespace kit;

namespace {

u32 pending_command(CpuContext* ctx) { return lbu(ctx, ctx->r[s0] + padw::ch_req_cmd); }

bool tap_reply(CpuContext* ctx) { return (lbu(ctx, lw(ctx, ctx->r[s0] + padw::ch_rx_buf)) >> 4) == 8; }

}  // namespace

FRAME_CHOSEN(pad_step_select, 24, s0, 16, ra, 20);

// a0 = port channel. Asks the prepare routine whether the slot channels need
// preparing, then sends the start byte after the settle time.
void pad_step_select(CpuContext* ctx) {
    prologue(ctx, pad_step_select_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    call_reg(ctx, lw(ctx, padw::prepare_fn), CHOSEN(0x8009e1d8));
    sw(ctx, padw::slots_prepare, ctx->r[v0]);
    move(ctx, a0, s0);
    set(ctx, a1, 0xfffffffeu);
    charge(ctx, 4);
    CALL(pad_xfer_byte, CHOSEN(0x8009e1ec));
    epilogue(ctx, pad_step_select_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_step_command, 24, s0, 16, ra, 20);

// a0 = port channel. The game's frame routines (first port only), slot
// channels 0 and 1 prepared, then the command byte: the pending request's or
// 0x42 to read.
void pad_step_command(CpuContext* ctx) {
    prologue(ctx, pad_step_command_frame);
    move(ctx, s0, a0);
    charge(ctx, 9);
    if (lw(ctx, padw::cur_port) == lw(ctx, padw::first_port) && lw(ctx, padw::frame_fn_enable) != 0) {
        charge(ctx, 3);
        call_reg(ctx, lw(ctx, padw::frame_fn_a), CHOSEN(0x8009e240));
        charge(ctx, 3);
        call_reg(ctx, lw(ctx, padw::frame_fn_b), CHOSEN(0x8009e250));
    }
    charge(ctx, 3);
    if (lw(ctx, padw::slots_prepare) != 0) {
        set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots));
        charge(ctx, 4);
        call_reg(ctx, lw(ctx, padw::prepare_fn), CHOSEN(0x8009e274));
        set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + padw::channel_size);
        charge(ctx, 5);
        call_reg(ctx, lw(ctx, padw::prepare_fn), CHOSEN(0x8009e28c));
    }
    {
        u32 cmd = pending_command(ctx);
        move(ctx, a0, s0);
        set(ctx, a1, cmd ? cmd : 0x42);
        charge(ctx, 6);
    }
    CALL(pad_xfer_header_byte, CHOSEN(0x8009e2b8));
    epilogue(ctx, pad_step_command_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_step_id, 24, s0, 16, ra, 20);

// a0 = port channel. Slot channels 2 and 3 prepared, then the tap byte (0
// under a request); the answer is the id: high nibble 0 gives -9, the low
// nibble the payload's halfwords (0 for 16).
void pad_step_id(CpuContext* ctx) {
    prologue(ctx, pad_step_id_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    if (lw(ctx, padw::slots_prepare) != 0) {
        set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + 2 * padw::channel_size);
        charge(ctx, 4);
        call_reg(ctx, lw(ctx, padw::prepare_fn), CHOSEN(0x8009e304));
        set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + 3 * padw::channel_size);
        charge(ctx, 5);
        call_reg(ctx, lw(ctx, padw::prepare_fn), CHOSEN(0x8009e31c));
    }
    move(ctx, a0, s0);
    set(ctx, a1, pending_command(ctx) ? 0 : lw(ctx, padw::tap_enabled));
    charge(ctx, 6);
    CALL(pad_xfer_header_byte, CHOSEN(0x8009e344));
    {
        u32 r = ctx->r[v0];
        charge(ctx, 3);
        if (s32(r) >= 0) {
            if ((r & 0xf0) == 0) {
                set(ctx, v0, 0xfffffff7u);  // -9
                charge(ctx, 2);
            } else {
                u32 halfwords = r & 0x0f;
                sw(ctx, padw::bytes_left, halfwords ? 2 * halfwords : 32);
                set(ctx, v0, 0);
                charge(ctx, 6);
            }
        }
    }
    epilogue(ctx, pad_step_id_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_step_ready, 24, s0, 16, ra, 20);

// a0 = port channel. Sends the first payload byte; its answer must be 0x5A (or
// 0): anything else gives -9.
void pad_step_ready(CpuContext* ctx) {
    prologue(ctx, pad_step_ready_frame);
    move(ctx, s0, a0);
    set(ctx, a1, tap_reply(ctx) && pending_command(ctx) == 0 ? 1 : 0);
    move(ctx, a0, s0);
    charge(ctx, 14);
    call_reg(ctx, lw(ctx, padw::next_byte_fn), CHOSEN(0x8009e3e0));
    move(ctx, a0, s0);
    set(ctx, a1, ctx->r[v0] & 0xff);
    charge(ctx, 3);
    CALL(pad_xfer_header_byte, CHOSEN(0x8009e3f0));
    u32 r = ctx->r[v0];
    if (r != 0x5a && r != 0 && s32(r) >= 0) set(ctx, v0, 0xfffffff7u);  // -9
    epilogue(ctx, pad_step_ready_frame);
    charge(ctx, 9);
}

FRAME_CHOSEN(pad_step_data, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

// a0 = port channel. The whole payload in one call: the begin routine, for a
// multitap frame the five slot-header bytes with each slot channel's begin,
// the other port's pending replies processed in the byte gaps, then the plain
// bytes; the last byte is read without an acknowledge and ends the port with
// code 0. Returns 0, or the first failing transfer's code.
void pad_step_data(CpuContext* ctx) {
    prologue(ctx, pad_step_data_frame);
    move(ctx, s0, a0);
    charge(ctx, 9);
    call_reg(ctx, lw(ctx, padw::channel_begin_fn), CHOSEN(0x8009e448));
    set(ctx, s1, lw(ctx, padw::tap_enabled) != 0 && tap_reply(ctx) && pending_command(ctx) == 0 ? 1 : 0);
    charge(ctx, 14);

    // Slot headers: s2 = slot (-1 first), s3 = its offset.
    if (ctx->r[s1] == 1) {
        set(ctx, s2, 0xffffffffu);
        set(ctx, s3, u32(-s32(padw::channel_size)));
        charge(ctx, 3);
        for (;;) {
            u32 left = lw(ctx, padw::bytes_left) - 1;
            sw(ctx, padw::bytes_left, left);
            charge(ctx, 5);
            if (s32(left) <= 0) break;
            if (s32(ctx->r[s2]) >= 0) {
                set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + ctx->r[s3]);
                charge(ctx, 4);
                call_reg(ctx, lw(ctx, padw::channel_begin_fn), CHOSEN(0x8009e4d0));
            }
            move(ctx, a0, s0);
            set(ctx, a1, 1);
            charge(ctx, 4);
            call_reg(ctx, lw(ctx, padw::next_byte_fn), CHOSEN(0x8009e4e8));
            move(ctx, a0, s0);
            set(ctx, a1, ctx->r[v0] & 0xff);
            charge(ctx, 3);
            CALL(pad_xfer_header_byte, CHOSEN(0x8009e4f8));
            charge(ctx, 2);
            if (s32(ctx->r[v0]) < 0) {
                epilogue(ctx, pad_step_data_frame);
                charge(ctx, 7);
                return;
            }
            set(ctx, a0, 60);
            charge(ctx, 2);
            CALL(pad_timeout_start, CHOSEN(0x8009e510));
            charge(ctx, 1);
            CALL(pad_ack_wait_release, CHOSEN(0x8009e518));
            set(ctx, s2, ctx->r[s2] + 1);
            charge(ctx, 3);
            if (ctx->r[v0] == 0) {
                set(ctx, v0, pad_code_timeout);
                epilogue(ctx, pad_step_data_frame);
                charge(ctx, 7);
                return;
            }
            set(ctx, s3, ctx->r[s3] + padw::channel_size);
            charge(ctx, 3);
            if (ctx->r[s2] == 4) break;
            loop_edge(ctx);
        }
    }

    // The other port's pending replies, one or two channels per byte gap,
    // counted down in its pending word: s2 = that word, s3 = its port record.
    charge(ctx, 4);
    if (s32(lw(ctx, padw::bytes_left)) >= 2) {
        u32 other = 1 - lw(ctx, padw::cur_port);
        set(ctx, s2, padw::slot_pending + 4 * other);
        set(ctx, s3, lw(ctx, padw::channels) + padw::channel_size * other);
        charge(ctx, 12);
        for (;;) {
            u32 n = lw(ctx, ctx->r[s2]);
            charge(ctx, 2);
            if (s32(n) < 0) break;
            if (n != 0) {
                set(ctx, a0, lw(ctx, ctx->r[s3] + padw::ch_slots) + padw::channel_size * (n - 1));
                charge(ctx, 8);
                call_reg(ctx, lw(ctx, padw::slot_done_fn), CHOSEN(0x8009e5a0));
            }
            n = lw(ctx, ctx->r[s2]);
            charge(ctx, 4);
            if (n == 3) {
                set(ctx, a0, lw(ctx, ctx->r[s3] + padw::ch_slots) + padw::channel_size);
                charge(ctx, 5);
                call_reg(ctx, lw(ctx, padw::slot_done_fn), CHOSEN(0x8009e5c8));
                sw(ctx, ctx->r[s2], 1);
            } else if (n == 4) {
                sw(ctx, ctx->r[s2], 3);
                charge(ctx, 2);
            } else if (n == 0 || n == 1) {
                move(ctx, a0, s3);
                charge(ctx, 3);
                call_reg(ctx, lw(ctx, padw::slot_done_fn), CHOSEN(0x8009e600));
                move(ctx, a0, s3);
                charge(ctx, 3);
                call_reg(ctx, lw(ctx, padw::port_post_fn), CHOSEN(0x8009e610));
                sw(ctx, ctx->r[s2], 0xffffffffu);
            }
            move(ctx, a0, s0);
            move(ctx, a1, s1);
            charge(ctx, 4);
            call_reg(ctx, lw(ctx, padw::next_byte_fn), CHOSEN(0x8009e630));
            move(ctx, a0, s0);
            set(ctx, a1, ctx->r[v0] & 0xff);
            charge(ctx, 3);
            CALL(pad_xfer_byte, CHOSEN(0x8009e640));
            charge(ctx, 2);
            if (s32(ctx->r[v0]) < 0) {
                epilogue(ctx, pad_step_data_frame);
                charge(ctx, 7);
                return;
            }
            set(ctx, a0, 60);
            charge(ctx, 2);
            CALL(pad_timeout_start, CHOSEN(0x8009e658));
            charge(ctx, 1);
            CALL(pad_ack_wait_release, CHOSEN(0x8009e660));
            charge(ctx, 2);
            if (ctx->r[v0] == 0) {
                set(ctx, v0, pad_code_timeout);
                epilogue(ctx, pad_step_data_frame);
                charge(ctx, 7);
                return;
            }
            u32 left = lw(ctx, padw::bytes_left) - 1;
            sw(ctx, padw::bytes_left, left);
            charge(ctx, 5);
            if (s32(left) < 2) break;
            loop_edge(ctx);
        }
    }

    // The plain payload.
    for (;;) {
        u32 left = lw(ctx, padw::bytes_left) - 1;
        sw(ctx, padw::bytes_left, left);
        charge(ctx, 5);
        if (s32(left) <= 0) {
            charge(ctx, 1);
            CALL(pad_wait_rx, CHOSEN(0x8009e6bc));
            if (ctx->r[v0] == pad_code_timeout) {
                epilogue(ctx, pad_step_data_frame);
                charge(ctx, 7);
                return;
            }
            {
                u32 c = ctx->r[s0];
                u32 index = lbu(ctx, c + padw::ch_rx_index);
                sb(ctx, c + padw::ch_rx_index, index + 1);
                sb(ctx, lw(ctx, c + padw::ch_rx_buf) + index, lbu(ctx, lw(ctx, padw::sio_data_reg)));
            }
            set(ctx, a0, 0);
            charge(ctx, 12);
            call_reg(ctx, lw(ctx, padw::port_done_fn), CHOSEN(0x8009e6f4));
            set(ctx, v0, 0);
            epilogue(ctx, pad_step_data_frame);
            charge(ctx, 8);
            return;
        }
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 4);
        call_reg(ctx, lw(ctx, padw::next_byte_fn), CHOSEN(0x8009e720));
        move(ctx, a0, s0);
        set(ctx, a1, ctx->r[v0] & 0xff);
        charge(ctx, 3);
        CALL(pad_xfer_byte, CHOSEN(0x8009e730));
        charge(ctx, 2);
        if (s32(ctx->r[v0]) < 0) {
            epilogue(ctx, pad_step_data_frame);
            charge(ctx, 7);
            return;
        }
        set(ctx, a0, 60);
        charge(ctx, 2);
        CALL(pad_timeout_start, CHOSEN(0x8009e748));
        charge(ctx, 1);
        CALL(pad_ack_wait_release, CHOSEN(0x8009e750));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, v0, pad_code_timeout);
            epilogue(ctx, pad_step_data_frame);
            charge(ctx, 7);
            return;
        }
        loop_edge(ctx);
    }
}
