#include "game/pad/pad_lib_init.h"

#include "game/pad/pad_channel_machine.h"
#include "game/pad/pad_lib_state.h"
#include "game/pad/pad_payload.h"
#include "game/pad/pad_words.h"
#include "game/startup/bios_stubs.h"

using namespace kit;

namespace {

void map_unset(CpuContext* ctx, u32 c) {
    for (u32 v = 0; v < 6; v++) sb(ctx, c + padw::ch_act_map + v, 0xff);
    charge(ctx, 6);
}

}  // namespace

FRAME_CHOSEN(pad_lib_init, 32, s0, 16, s1, 20, ra, 24);

// a0, a1 = the result buffers of ports 1 and 2. With the library stopped:
// the routine words, both ports' channels and their four slot channels
// cleared and linked to their buffers (every result marked "no controller"),
// the handler record filled; then the library is marked started.
void pad_lib_init(CpuContext* ctx) {
    prologue(ctx, pad_lib_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, padw::started, 0);
    sw(ctx, padw::tap_enabled, 1);
    charge(ctx, 8);
    CALL(pad_task_words_init, CHOSEN(0x8009e7c8));
    sw(ctx, padw::port_done_fn, pad_port_done_addr);
    sw(ctx, padw::channel_reset_fn, pad_channel_reset_addr);
    sw(ctx, padw::next_byte_fn, pad_next_byte_addr);
    sw(ctx, padw::channel_begin_fn, pad_channel_begin_addr);
    sw(ctx, padw::channel_address_fn, pad_channel_address_addr);
    sw(ctx, padw::channel_find_fn, pad_channel_find_addr);
    sw(ctx, padw::channels, padw::port_channels);
    sw(ctx, padw::port_post_fn, pad_port_post_addr);
    set(ctx, a0, padw::port_channels);
    set(ctx, a1, 2 * padw::channel_size);
    charge(ctx, 26);
    CALL(bios_bzero, CHOSEN(0x8009e834));
    set(ctx, a0, padw::slot_channels);
    set(ctx, a1, 8 * padw::channel_size);
    charge(ctx, 3);
    CALL(bios_bzero, CHOSEN(0x8009e844));
    sw(ctx, padw::port_channels + padw::ch_user_buf, ctx->r[s0]);
    sw(ctx, padw::port_channels + padw::channel_size + padw::ch_user_buf, ctx->r[s1]);
    charge(ctx, 4);
    for (u32 p = 0; p < 2; p++) {
        u32 c = padw::port_channels + padw::channel_size * p;
        u32 b = lw(ctx, c + padw::ch_user_buf);
        u32 s = padw::slot_channels + 4 * padw::channel_size * p;
        sw(ctx, c + padw::ch_slots, s);
        sw(ctx, c + padw::ch_owner, c);
        sb(ctx, b + 0, 0xff);
        sb(ctx, b + 1, 0);
        sw(ctx, c + padw::ch_rx_buf, padw::rx_areas + 35 * p);
        sw(ctx, c + padw::ch_tx_buf, padw::tx_areas + 35 * p);
        charge(ctx, 14);
        map_unset(ctx, c);
        for (u32 k = 0; k < 4; k++) {
            u32 t = s + padw::channel_size * k;
            sw(ctx, t + padw::ch_owner, c);
            sw(ctx, t + padw::ch_user_buf, b + 2 + 8 * k);
            sb(ctx, t + padw::ch_req_sent, 0xff);
            sb(ctx, t + padw::ch_req_len, 0);
            sb(ctx, t + padw::ch_act_len, 0);
            sb(ctx, b + 2 + 8 * k, 0xff);
            sb(ctx, b + 3 + 8 * k, 0);
            sw(ctx, t + padw::ch_rx_buf, padw::rx_areas + 2 + 35 * p + 8 * k);
            sw(ctx, t + padw::ch_tx_buf, padw::tx_areas + 3 + 35 * p + 8 * k);
            charge(ctx, 16);
            map_unset(ctx, t);
            loop_edge(ctx);
        }
        loop_edge(ctx);
    }
    charge(ctx, 1);
    CALL(pad_handler_record_init, CHOSEN(0x8009e990));
    sw(ctx, padw::started, 1);
    epilogue(ctx, pad_lib_init_frame);
    charge(ctx, 7);
}

// The words of the routines that prepare a channel, check it for a task and
// take its received frame.
void pad_task_words_init(CpuContext* ctx) {
    sw(ctx, padw::prepare_fn, pad_prepare_addr);
    sw(ctx, padw::task_check_fn, pad_task_check_addr);
    sw(ctx, padw::slot_done_fn, pad_slot_done_addr);
    charge(ctx, 11);
}

FRAME_CHOSEN(pad_channel_reset, 32, s0, 16, s1, 20, ra, 24);

// a0 = channel. Only a channel that had a controller (result non-zero): an
// adaptor's slot channels first, then the configuration, the task and the
// description are forgotten and the own actuator map unset. The kind, the
// counters, the requests and the result buffer stay.
void pad_channel_reset(CpuContext* ctx) {
    prologue(ctx, pad_channel_reset_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    if (lbu(ctx, ctx->r[s0] + padw::ch_cfg_result) == 0) {
        epilogue(ctx, pad_channel_reset_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + padw::ch_kind) == 8) {
        set(ctx, s1, 0);
        charge(ctx, 1);
        for (;;) {
            set(ctx, a0, lw(ctx, ctx->r[s0] + padw::ch_slots) + padw::channel_size * ctx->r[s1]);
            charge(ctx, 4);
            CALL(pad_channel_reset, CHOSEN(0x8009ea04));
            set(ctx, s1, ctx->r[s1] + 1);
            charge(ctx, 3);
            if (s32(ctx->r[s1]) >= 4) break;
            loop_edge(ctx);
        }
    }
    u32 c = ctx->r[s0];
    sb(ctx, c + padw::ch_cfg_result, 0);
    sb(ctx, c + padw::ch_cfg_state, 0);
    sh(ctx, c + padw::ch_mode_id, 0);
    sw(ctx, c + padw::ch_req_fn, 0);
    sw(ctx, c + padw::ch_reply_fn, 0);
    sb(ctx, c + padw::ch_mode_count, 0);
    sb(ctx, c + padw::ch_mode_current, 0);
    sb(ctx, c + padw::ch_act_count, 0);
    sb(ctx, c + padw::ch_comb_count, 0);
    sw(ctx, c + padw::ch_mode_table, 0);
    sw(ctx, c + padw::ch_act_table, 0);
    sw(ctx, c + padw::ch_comb_table, 0);
    charge(ctx, 12);
    map_unset(ctx, c);
    epilogue(ctx, pad_channel_reset_frame);
    charge(ctx, 5);
}

// a0 = channel; v0 = its controller code: 0x10 and 0x20 for the ports, for
// slot k of port n ((n + 1) << 4) | (k + 1), 0xFF for any other address.
void pad_channel_address(CpuContext* ctx) {
    u32 ch = ctx->r[a0];
    u32 code = 0xff;
    charge(ctx, 4);
    for (u32 n = 0; n < 2 && code == 0xff; n++) {
        u32 c = padw::port_channels + padw::channel_size * n;
        charge(ctx, 6);
        if (ch == c) {
            code = (n + 1) << 4;
            break;
        }
        for (u32 k = 0; k < 4; k++) {
            charge(ctx, 5);
            if (ch == padw::slot_channels + 4 * padw::channel_size * n + padw::channel_size * k) {
                code = ((n + 1) << 4) | (k + 1);
                break;
            }
        }
    }
    set(ctx, v0, code);
    charge(ctx, 2);
}

// a0 = controller code (bits 4-7 port 2, bits 0-1 the multitap slot); v0 = its
// channel. With multitap frames off, the port's; on an adaptor a code without
// a slot means slot 0.
void pad_channel_find(CpuContext* ctx) {
    u32 a = ctx->r[a0];
    u32 c = lw(ctx, padw::channels) + ((a & 0xf0) ? padw::channel_size : 0);
    charge(ctx, 8);
    if (lw(ctx, padw::tap_enabled) == 0) {
        set(ctx, v0, c);
        charge(ctx, 2);
        return;
    }
    charge(ctx, 4);
    if (lbu(ctx, c + padw::ch_kind) == 8 && (a & 0x0f) == 0) {
        set(ctx, v0, lw(ctx, c + padw::ch_slots));
        charge(ctx, 3);
        return;
    }
    charge(ctx, 2);
    if ((a & 3) == 0) {
        set(ctx, v0, c);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, lw(ctx, c + padw::ch_slots) + padw::channel_size * (a & 3));
    charge(ctx, 6);
}
