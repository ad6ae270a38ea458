#include "game/pad/pad_payload.h"

#include "game/pad/pad_words.h"
#include "game/startup/bios_stubs.h"

using namespace kit;

// a0 = port channel, a1 = 1 for a multitap frame (eight bytes per slot: its
// command, a 0, six data bytes). The byte at the frame's next payload
// position: a slot's command (0x42 to read), a request's parameters (then 0xFF
// after a 0x4D, else 0), or an actuator value its gate lets through.
void pad_next_byte(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    s32 p = s32(lbu(ctx, c + padw::ch_tx_count)) - 3;
    s32 r = p;
    u32 ch = c;
    charge(ctx, 5);
    if (ctx->r[a1] == 1) {
        s32 q = p < 0 ? (p + 7) >> 3 : p >> 3;
        r = p - 8 * q - 2;
        ch = lw(ctx, c + padw::ch_slots) + padw::channel_size * u32(q);
        charge(ctx, 12);
    }
    u32 cmd = lbu(ctx, ch + padw::ch_req_cmd);
    u32 byte;
    charge(ctx, 3);
    if (r < 0) {
        byte = r == -2 ? (cmd ? cmd : 0x42) : 0;
        charge(ctx, 4);
    } else if (cmd == 0) {
        charge(ctx, 4);
        if (r < 6 && lbu(ctx, ch + padw::ch_act_gate + u32(r)) == 0) byte = 0;
        else if (u32(r) >= lbu(ctx, ch + padw::ch_act_len)) byte = 0;
        else byte = lbu(ctx, lw(ctx, ch + padw::ch_act_buf) + u32(r));
        charge(ctx, 6);
    } else {
        charge(ctx, 4);
        if (u32(r) < lbu(ctx, ch + padw::ch_req_len)) byte = lbu(ctx, lw(ctx, ch + padw::ch_req_data) + u32(r));
        else byte = cmd == 0x4d ? 0xff : 0;
        charge(ctx, 4);
    }
    set(ctx, v0, byte);
    charge(ctx, 2);
}

FRAME_CHOSEN(pad_channel_begin, 24, s0, 16, ra, 20);

// a0 = channel whose payload begins. Opens the payload positions whose values
// may go out in this frame: with a mode id and a buffer, the positions of
// every wanted actuator whose draw still fits the vertical blank's 60 units;
// an old two-byte motor pad's pair for 10 units; else every position of a
// controller without a mode id (only the first of kind 3).
void pad_channel_begin(CpuContext* ctx) {
    prologue(ctx, pad_channel_begin_frame);
    move(ctx, s0, a0);
    set(ctx, a0, ctx->r[s0] + padw::ch_act_gate);
    set(ctx, a1, 6);
    charge(ctx, 6);
    CALL(bios_bzero, CHOSEN(0x8009ed04));
    u32 c = ctx->r[s0];
    u32 mode_id = lhu(ctx, c + padw::ch_mode_id);
    u32 buf = lw(ctx, c + padw::ch_act_buf);
    charge(ctx, 6);
    if (mode_id != 0 && buf != 0) {
        u32 n = lbu(ctx, c + padw::ch_act_len);
        if (n > 6) n = 6;
        u32 count = lbu(ctx, c + padw::ch_act_count);
        charge(ctx, 6);
        for (u32 t = 0; t < count; t++) {
            u32 e = lw(ctx, c + padw::ch_act_table) + 5 * t;
            u32 mask = lbu(ctx, e + 2) ? 0xff : 1;
            bool wanted = false;
            charge(ctx, 8);
            for (u32 v = 0; v < n && !wanted; v++) {
                wanted = lbu(ctx, c + padw::ch_act_map + v) == t && (lbu(ctx, buf + v) & mask) != 0;
                charge(ctx, 7);
            }
            if (wanted) {
                u32 total = lw(ctx, padw::act_power) + lbu(ctx, e + 3);
                charge(ctx, 5);
                if (s32(total) <= s32(padw::power_budget)) {
                    sw(ctx, padw::act_power, total);
                    for (u32 v = 0; v < n; v++) {
                        if (lbu(ctx, c + padw::ch_act_map + v) == t) sb(ctx, c + padw::ch_act_gate + v, 1);
                        charge(ctx, 5);
                    }
                }
            }
            loop_edge(ctx);
        }
        epilogue(ctx, pad_channel_begin_frame);
        charge(ctx, 4);
        return;
    }
    u32 kind = lbu(ctx, c + padw::ch_kind);
    charge(ctx, 8);
    if ((kind == 4 || kind == 5 || kind == 7) && mode_id == 0 && lbu(ctx, c + padw::ch_act_len) >= 2) {
        charge(ctx, 8);
        if ((lbu(ctx, buf) & 0xc0) == 0x40 && (lbu(ctx, buf + 1) & 1) &&
            s32(lw(ctx, padw::act_power) + 10) <= s32(padw::power_budget)) {
            sb(ctx, c + padw::ch_act_gate + 1, 1);
            sb(ctx, c + padw::ch_act_gate + 0, 1);
            sw(ctx, padw::act_power, lw(ctx, padw::act_power) + 10);
            charge(ctx, 7);
        }
        epilogue(ctx, pad_channel_begin_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 3);
    if (kind == 3) {
        sb(ctx, c + padw::ch_act_gate, 1);
        charge(ctx, 2);
    } else if (mode_id == 0) {
        for (u32 v = 0; v < 6; v++) sb(ctx, c + padw::ch_act_gate + v, 1);
        charge(ctx, 8);
    }
    epilogue(ctx, pad_channel_begin_frame);
    charge(ctx, 4);
}
