#include "game/pad/pad_channel_machine.h"

#include "game/pad/pad_request_builders.h"
#include "game/pad/pad_tasks.h"
#include "game/pad/pad_vblank.h"
#include "game/pad/pad_words.h"

using namespace kit;

namespace {

constexpr u32 code_bad_answer = 0xfffffff7u;  // -9: bad identification or second byte

u32 rx_byte(CpuContext* ctx, u32 c, u32 i) { return lbu(ctx, lw(ctx, c + padw::ch_rx_buf) + i); }
u32 slot_of(CpuContext* ctx, u32 port, u32 k) { return lw(ctx, port + padw::ch_slots) + padw::channel_size * k; }
bool is_port(CpuContext* ctx, u32 c) { return lw(ctx, c + padw::ch_owner) == c; }

// Whether any of the port channel's four slot channels sent a request in the
// port's last frame.
bool slot_request_on_the_way(CpuContext* ctx, u32 port) {
    for (u32 k = 0; k < 4; k++) {
        charge(ctx, 5);
        if (lbu(ctx, slot_of(ctx, port, k) + padw::ch_req_sent) != 0) return true;
    }
    return false;
}

}  // namespace

FRAME_CHOSEN(pad_port_done, 32, s0, 16, s1, 20, ra, 24);

// a0 = the result code of the current port's frame. A complete frame leaves
// its channels to be processed later, a failed one counts against the port
// channel at once (-9 is ignored); then the next polled port is started, and
// a port that does not start counts as failed in its turn. v0 = 1 when no
// port is left, else the port start's non-zero result.
void pad_port_done(CpuContext* ctx) {
    prologue(ctx, pad_port_done_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    for (;;) {
        set(ctx, s1, lw(ctx, padw::cur_port));
        u32 c = padw::port_channels + padw::channel_size * ctx->r[s1];
        charge(ctx, 6);
        if (ctx->r[s0] == code_bad_answer) {
            charge(ctx, 1);
        } else if (ctx->r[s0] == 0) {
            u32 multitap = (rx_byte(ctx, c, 0) & 0xf0) == 0x80;
            sw(ctx, padw::slot_pending + 4 * ctx->r[s1], multitap ? 4 : 0);
            charge(ctx, 10);
        } else {
            set(ctx, a0, c);
            charge(ctx, 3);
            CALL(pad_frame_failed, CHOSEN(0x8009eb08));
            set(ctx, a0, padw::port_channels + padw::channel_size * ctx->r[s1]);
            charge(ctx, 3);
            CALL(pad_port_post, CHOSEN(0x8009eb18));
        }
        sw(ctx, padw::step, 0);
        sh(ctx, lw(ctx, padw::sio_regs_b) + padw::sio_ctrl, 0);
        u32 next = ctx->r[s1] + 1;
        sw(ctx, padw::cur_port, next);
        charge(ctx, 9);
        if (s32(lw(ctx, padw::last_port)) < s32(next)) {
            set(ctx, v0, 1);
            epilogue(ctx, pad_port_done_frame);
            charge(ctx, 6);
            return;
        }
        set(ctx, a0, padw::port_channels + padw::channel_size * next);
        charge(ctx, 3);
        CALL(pad_port_exchange_begin, CHOSEN(0x8009eb68));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) break;
        set(ctx, s0, 0xffff);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, pad_port_done_frame);
    charge(ctx, 4);
}

// a0 = port channel. Its requests age one frame: the port's pending command
// becomes the one sent; each slot channel's sent one becomes the one sent a
// frame earlier and its pending one the one sent.
void pad_port_post(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    sb(ctx, c + padw::ch_req_sent, lbu(ctx, c + padw::ch_req_cmd));
    sb(ctx, c + padw::ch_req_cmd, 0);
    charge(ctx, 6);
    for (u32 k = 0; k < 4; k++) {
        u32 t = slot_of(ctx, c, k);
        sb(ctx, t + padw::ch_req_sent_prev, lbu(ctx, t + padw::ch_req_sent));
        sb(ctx, t + padw::ch_req_sent, lbu(ctx, t + padw::ch_req_cmd));
        sb(ctx, t + padw::ch_req_cmd, 0);
        charge(ctx, 10);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

FRAME_CHOSEN(pad_prepare, 32, s0, 16, s1, 20, ra, 24);

// a0 = channel, before its frame: the request its configuration state asks
// for (entering or leaving the configuration mode, or the running task's),
// or none. A slot channel waits while its own request or a slot's entering
// of the configuration mode is on the way. v0 = 1 only for a multitap port at
// rest whose slot channels all want preparing.
void pad_prepare(CpuContext* ctx) {
    prologue(ctx, pad_prepare_frame);
    move(ctx, s0, a0);
    u32 c = ctx->r[s0];
    charge(ctx, 6);
    if (!is_port(ctx, c)) {
        charge(ctx, 3);
        if (lbu(ctx, c + padw::ch_req_sent) != 0) {
            set(ctx, v0, 0);
            epilogue(ctx, pad_prepare_frame);
            charge(ctx, 5);
            return;
        }
        u32 owner = lw(ctx, c + padw::ch_owner);
        for (u32 k = 0; k < 4; k++) {
            u32 t = slot_of(ctx, owner, k);
            u32 cmd = lbu(ctx, t + padw::ch_req_cmd);
            u32 sent = lbu(ctx, t + padw::ch_req_sent);
            charge(ctx, 9);
            if ((cmd == 0x43 || sent == 0x43) && lbu(ctx, lw(ctx, t + padw::ch_req_data)) == 1) {
                set(ctx, v0, 0);
                epilogue(ctx, pad_prepare_frame);
                charge(ctx, 8);
                return;
            }
            loop_edge(ctx);
        }
    }
    charge(ctx, 6);
    if (rx_byte(ctx, c, 0) == 0xf3 && lbu(ctx, c + padw::ch_kind) == 0) {
        move(ctx, a0, s0);
        set(ctx, a1, 0);
        charge(ctx, 2);
        CALL(pad_req_config, CHOSEN(0x8009f160));
        set(ctx, v0, 0);
        epilogue(ctx, pad_prepare_frame);
        charge(ctx, 5);
        return;
    }
    u32 s = lbu(ctx, c + padw::ch_cfg_state);
    charge(ctx, 4);
    if (s == 0) {
        set(ctx, v0, 0);
    } else if (s == 1 || s == 254) {
        move(ctx, a0, s0);
        set(ctx, a1, s == 1 ? 1 : 0);
        charge(ctx, 4);
        if (s == 1) CALL(pad_req_config, CHOSEN(0x8009f18c));
        else CALL(pad_req_config, CHOSEN(0x8009f1a0));
        set(ctx, v0, 0);
    } else if (s != 255) {
        u32 fn = lw(ctx, c + padw::ch_req_fn);
        move(ctx, a0, s0);
        charge(ctx, 4);
        if (fn != 0) call_reg(ctx, fn, CHOSEN(0x8009f1c0));
        else CALL(pad_probe_request, CHOSEN(0x8009f1d0));
        set(ctx, v0, 0);
    } else {
        charge(ctx, 5);
        if (lbu(ctx, c + padw::ch_kind) != 8 || lw(ctx, c + padw::ch_slots) == 0) {
            set(ctx, v0, 0);
        } else {
            set(ctx, s1, 0);
            set(ctx, v0, 1);
            for (;;) {
                u32 t = slot_of(ctx, ctx->r[s0], ctx->r[s1]);
                charge(ctx, 7);
                if (lbu(ctx, t + padw::ch_cfg_state) == 1) {
                    set(ctx, a0, t);
                    charge(ctx, 1);
                    CALL(pad_prepare, CHOSEN(0x8009f220));
                    set(ctx, v0, 0);
                    break;
                }
                set(ctx, s1, ctx->r[s1] + 1);
                if (s32(ctx->r[s1]) >= 4) break;
                loop_edge(ctx);
            }
        }
    }
    epilogue(ctx, pad_prepare_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(pad_slot_done, 32, s0, 16, s1, 20, ra, 24);

// a0 = channel whose received frame is taken. Publishes it to the caller's
// result buffer (not a configuration-mode answer), resets the channel when
// the controller changed or answered with a second byte 0, and moves the
// configuration state on: identification, entering configuration mode, the
// running task's reply, leaving it. A slot's answer whose second byte is
// neither 0 nor 0x5A counts as a failed frame.
void pad_slot_done(CpuContext* ctx) {
    prologue(ctx, pad_slot_done_frame);
    move(ctx, s0, a0);
    bool slot = !is_port(ctx, ctx->r[s0]);
    charge(ctx, 6);
    if (slot) {
        u32 second = rx_byte(ctx, ctx->r[s0], 1);
        charge(ctx, 5);
        if (second != 0 && second != 0x5a) {
            charge(ctx, 1);
            CALL(pad_frame_failed, CHOSEN(0x8009f290));
            epilogue(ctx, pad_slot_done_frame);
            charge(ctx, 4);
            return;
        }
    }

    // The answer published.
    {
        u32 c = ctx->r[s0];
        u32 rx = lw(ctx, c + padw::ch_rx_buf);
        u32 u = lw(ctx, c + padw::ch_user_buf);
        set(ctx, s1, lbu(ctx, c + padw::ch_kind));
        charge(ctx, 6);
        if (ctx->r[s1] == 8) {
            sb(ctx, u, 0);
            charge(ctx, 2);
        } else if ((lbu(ctx, rx) >> 4) != 0xf) {
            u32 id = lbu(ctx, rx);
            u32 kind = id >> 4;
            sb(ctx, c + padw::ch_kind, kind);
            sb(ctx, u + 0, 0);
            sb(ctx, u + 1, id);
            charge(ctx, 10);
            if (slot) {
                sb(ctx, c + padw::ch_rx_index, 8);
                for (u32 i = 2; i < 8; i++) {
                    sb(ctx, u + i, lbu(ctx, rx + i));
                    charge(ctx, 6);
                    loop_edge(ctx);
                }
            } else if (kind == 8) {
                sb(ctx, c + padw::ch_rx_index, 2);
                charge(ctx, 2);
            } else {
                u32 end = lbu(ctx, c + padw::ch_rx_index);
                for (u32 i = 2; i < end; i++) {
                    sb(ctx, u + i, lbu(ctx, rx + i));
                    charge(ctx, 6);
                    loop_edge(ctx);
                }
            }
        }
    }

    // A second byte 0 resets the channel unless it is about to enter the
    // configuration mode for the probe, or a request is held.
    bool reset_done = false;
    {
        u32 c = ctx->r[s0];
        charge(ctx, 4);
        if (rx_byte(ctx, c, 1) == 0 &&
            !(lbu(ctx, c + padw::ch_cfg_state) == 1 && lw(ctx, c + padw::ch_req_fn) == 0)) {
            charge(ctx, 3);
            if (lbu(ctx, c + padw::ch_req_hold) == 0) {
                move(ctx, a0, s0);
                charge(ctx, 2);
                call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009f3c8));
                reset_done = true;
            }
        }
    }
    // Another controller, nothing on the way: the channel starts over.
    if (!reset_done) {
        u32 c = ctx->r[s0];
        charge(ctx, 5);
        if (lbu(ctx, c + padw::ch_kind) != ctx->r[s1] && lbu(ctx, c + padw::ch_retry_count) == 0) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(pad_task_check, CHOSEN(0x8009f404));
            c = ctx->r[s0];
            u32 last = lbu(ctx, c + (slot ? padw::ch_req_sent_prev : padw::ch_req_sent));
            charge(ctx, 6);
            if (ctx->r[v0] == 0 && last == 0) {
                move(ctx, a0, s0);
                charge(ctx, 2);
                call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009f438));
            }
        }
    }

    // The configuration state.
    u32 c = ctx->r[s0];
    u32 s = lbu(ctx, c + padw::ch_cfg_state);
    sb(ctx, c + padw::ch_retry_count, 0);
    charge(ctx, 5);
    if (s == 255) {
        epilogue(ctx, pad_slot_done_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 5);
    if (s >= 2 && s <= 253 && rx_byte(ctx, c, 0) != 0xf3) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009f48c));
    }
    c = ctx->r[s0];
    s = lbu(ctx, c + padw::ch_cfg_state);
    charge(ctx, 5);
    if (s != 0 && s != 255) {
        u32 answered = lbu(ctx, c + (slot ? padw::ch_req_sent : padw::ch_req_cmd));
        charge(ctx, 4);
        if (answered == 0) {
            epilogue(ctx, pad_slot_done_frame);
            charge(ctx, 4);
            return;
        }
    }
    charge(ctx, 3);
    if (s == 1) {
        sb(ctx, c + padw::ch_query_index, 0);
        sb(ctx, c + padw::ch_cfg_state, 2);
        charge(ctx, 3);
    } else if (s == 254) {
        sb(ctx, c + padw::ch_cfg_state, 255);
        charge(ctx, 2);
    } else if (s == 255) {
        charge(ctx, 1);
    } else if (s == 0) {
        charge(ctx, 3);
        u32 kind = lbu(ctx, c + padw::ch_kind);
        if (kind != 0 && !(slot && lbu(ctx, c + padw::ch_req_cmd) != 0)) {
            bool tap_empty = kind == 8 && rx_byte(ctx, lw(ctx, c + padw::ch_slots), 0) == 0xff;
            sb(ctx, c + padw::ch_cfg_result, tap_empty ? 2 : 1);
            sb(ctx, c + padw::ch_cfg_state, tap_empty ? 255 : 1);
            charge(ctx, 12);
        }
    } else {
        u32 fn = lw(ctx, c + padw::ch_reply_fn);
        move(ctx, a0, s0);
        charge(ctx, 3);
        if (fn != 0) call_reg(ctx, fn, CHOSEN(0x8009f560));
        else CALL(pad_probe_reply, CHOSEN(0x8009f570));
        u32 ch = ctx->r[s0];
        sb(ctx, ch + padw::ch_cfg_state, lbu(ctx, ch + padw::ch_cfg_state) + ctx->r[v0]);
        charge(ctx, 5);
    }
    epilogue(ctx, pad_slot_done_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_frame_failed, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = channel whose frame failed. An adaptor's failure is also each slot's.
// While another channel's request may have caused it, it is only noted.
// Otherwise it counts: entering the configuration mode is given up after the
// third (the controller is still read), a task step drops the controller
// after the fifth, an unconfigured channel at once. A dropped controller's
// result shows "none" and its channel is reset; an adaptor that still
// answered stays known.
void pad_frame_failed(CpuContext* ctx) {
    prologue(ctx, pad_frame_failed_frame);
    move(ctx, s0, a0);
    set(ctx, s1, rx_byte(ctx, ctx->r[s0], 0) >> 4);
    bool multitap = false;
    {
        u32 c = ctx->r[s0];
        charge(ctx, 9);
        if (lbu(ctx, c + padw::ch_kind) == 8) {
            multitap = true;
        } else if (ctx->r[s1] == 8) {
            u32 u = lw(ctx, c + padw::ch_user_buf);
            sb(ctx, c + padw::ch_kind, 8);
            sb(ctx, u + 0, 0xff);
            sb(ctx, u + 1, 0x80);
            sb(ctx, c + padw::ch_rx_index, 2);
            charge(ctx, 9);
            multitap = true;
        }
    }
    if (multitap) {
        set(ctx, s2, 0);
        for (;;) {
            set(ctx, a0, slot_of(ctx, ctx->r[s0], ctx->r[s2]));
            charge(ctx, 4);
            CALL(pad_frame_failed, CHOSEN(0x8009f678));
            set(ctx, s2, ctx->r[s2] + 1);
            charge(ctx, 3);
            if (s32(ctx->r[s2]) >= 4) break;
            loop_edge(ctx);
        }
    }

    // Whose request was on the way?
    u32 c = ctx->r[s0];
    u32 o = lw(ctx, c + padw::ch_owner);
    bool other;
    charge(ctx, 5);
    if (o == c) {
        other = lbu(ctx, c + padw::ch_req_cmd) == 0 && slot_request_on_the_way(ctx, c);
    } else if (lbu(ctx, c + padw::ch_req_sent) != 0) {
        other = false;
    } else {
        charge(ctx, 3);
        other = lbu(ctx, o + padw::ch_req_cmd) != 0 || slot_request_on_the_way(ctx, o);
    }
    if (other) {
        charge(ctx, 3);
        if (lbu(ctx, c + padw::ch_retry_count) == 0) sb(ctx, c + padw::ch_retry_count, 1);
        epilogue(ctx, pad_frame_failed_frame);
        charge(ctx, 5);
        return;
    }

    sw(ctx, c + padw::ch_fail_count, lw(ctx, c + padw::ch_fail_count) + 1);
    u32 s = lbu(ctx, c + padw::ch_cfg_state);
    u32 r = lbu(ctx, c + padw::ch_retry_count);
    charge(ctx, 8);
    if (s == 1) {
        charge(ctx, 4);
        if (r > 1 || lbu(ctx, o + padw::ch_kind) == 8) {
            sb(ctx, c + padw::ch_cfg_result, 2);
            sb(ctx, c + padw::ch_cfg_state, 255);
        } else {
            sb(ctx, c + padw::ch_retry_count, r + 1);
        }
        epilogue(ctx, pad_frame_failed_frame);
        charge(ctx, 6);
        return;
    }
    if (s != 0 && r <= 3) {
        sb(ctx, c + padw::ch_retry_count, r + 1);
        epilogue(ctx, pad_frame_failed_frame);
        charge(ctx, 7);
        return;
    }

    // The controller is gone.
    charge(ctx, 3);
    if (lbu(ctx, c + padw::ch_cfg_result) != 0) {
        u32 u = lw(ctx, c + padw::ch_user_buf);
        sb(ctx, u + 0, 0xff);
        sb(ctx, u + 1, 0);
        sb(ctx, c + padw::ch_kind, 0);
        sb(ctx, c + padw::ch_rx_index, 0);
        move(ctx, a0, s0);
        charge(ctx, 9);
        call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009f7f8));
    }
    c = ctx->r[s0];
    charge(ctx, 3);
    if (ctx->r[s1] == 0) {
        sb(ctx, c + padw::ch_kind, 0);
        sb(ctx, lw(ctx, c + padw::ch_user_buf) + 1, 0);
        charge(ctx, 4);
    } else if (ctx->r[s1] == 8 && lw(ctx, c + padw::ch_slots) != 0) {
        sb(ctx, c + padw::ch_kind, 8);
        sb(ctx, lw(ctx, c + padw::ch_user_buf) + 1, 0x80);
        charge(ctx, 7);
    }
    epilogue(ctx, pad_frame_failed_frame);
    charge(ctx, 5);
}

// a0 = channel; v0 = 0 when its configuration is finished with a mode
// identification (and, for a port, none of its slots is configuring), so
// that a task may be installed; else 1.
void pad_task_check(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    charge(ctx, 3);
    if (lhu(ctx, c + padw::ch_mode_id) == 0) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    u32 o = lw(ctx, c + padw::ch_owner);
    charge(ctx, 3);
    if (o != c) {
        set(ctx, v0, lbu(ctx, o + padw::ch_cfg_state) == 255 && lbu(ctx, c + padw::ch_cfg_state) == 255 ? 0 : 1);
        charge(ctx, 8);
        return;
    }
    charge(ctx, 3);
    if (lbu(ctx, c + padw::ch_cfg_state) != 255) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    for (u32 k = 0; k < 4; k++) {
        u32 s = lbu(ctx, slot_of(ctx, c, k) + padw::ch_cfg_state);
        charge(ctx, 7);
        if (s != 0 && s != 255) {
            set(ctx, v0, 1);
            charge(ctx, 2);
            return;
        }
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}
