#include "game/pad/pad_tasks.h"

#include "game/pad/pad_request_builders.h"
#include "game/pad/pad_words.h"

using namespace kit;

namespace {

u32 state(CpuContext* ctx, u32 c) { return lbu(ctx, c + padw::ch_cfg_state); }
u32 reply_byte(CpuContext* ctx, u32 c, u32 i) { return lbu(ctx, lw(ctx, c + padw::ch_rx_buf) + i); }

// The next combination data byte, while any is missing. A byte that would
// land past the channel's description area (a controller whose description
// answers give more bytes than its probe answers did) is counted but not
// stored, so that it cannot overwrite the channel's other fields.
void comb_byte(CpuContext* ctx, u32 c, u32 b) {
    u32 cursor = lw(ctx, padw::comb_cursor);
    if (cursor < c + padw::ch_desc_area + padw::desc_area_size) sb(ctx, cursor, b);
    sw(ctx, padw::comb_cursor, cursor + 1);
    sb(ctx, c + padw::ch_query_flag, lbu(ctx, c + padw::ch_query_flag) - 1);
    charge(ctx, 8);
}

}  // namespace

FRAME_CHOSEN(pad_probe_request, 24, ra, 16);

// a0 = channel. State 2 asks for the controller's information, 3 for the
// current mode's identification, 4 for combination `query_index`.
void pad_probe_request(CpuContext* ctx) {
    prologue(ctx, pad_probe_request_frame);
    u32 c = ctx->r[a0];
    u32 s = state(ctx, c);
    charge(ctx, 6);
    if (s == 2) {
        charge(ctx, 1);
        CALL(pad_req_info, CHOSEN(0x8009d8b0));
    } else if (s == 3) {
        set(ctx, a1, lbu(ctx, c + padw::ch_mode_current));
        charge(ctx, 3);
        CALL(pad_req_mode_info, CHOSEN(0x8009d8c8));
    } else if (s == 4) {
        set(ctx, a1, lbu(ctx, c + padw::ch_query_index));
        charge(ctx, 4);
        CALL(pad_req_comb_info, CHOSEN(0x8009d8e4));
    }
    epilogue(ctx, pad_probe_request_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(pad_probe_reply, 24, s0, 16, ra, 20);

// a0 = channel. Takes the counts from the information answer, the mode
// identification, then sums the combination sizes; after the last one sets
// the description up in the channel's own area when it fits (state 2 with
// the description task), else ends configuration (254, result 2). v0 = the
// state's advance.
void pad_probe_reply(CpuContext* ctx) {
    prologue(ctx, pad_probe_reply_frame);
    move(ctx, s0, a0);
    u32 c = ctx->r[s0];
    u32 s = state(ctx, c);
    charge(ctx, 8);
    if (s == 2) {
        sb(ctx, c + padw::ch_mode_count, reply_byte(ctx, c, 3));
        sb(ctx, c + padw::ch_mode_current, reply_byte(ctx, c, 4));
        sb(ctx, c + padw::ch_act_count, reply_byte(ctx, c, 5));
        sb(ctx, c + padw::ch_comb_count, reply_byte(ctx, c, 6));
        sh(ctx, c + padw::ch_mode_id, 0);
        sw(ctx, c + padw::ch_comb_bytes, 0);
        set(ctx, v0, 1);
        charge(ctx, 16);
    } else if (s == 3) {
        sb(ctx, c + padw::ch_query_index, 0);
        sh(ctx, c + padw::ch_mode_id, (reply_byte(ctx, c, 4) << 8) + reply_byte(ctx, c, 5));
        set(ctx, v0, 1);
        charge(ctx, 9);
    } else if (s == 4) {
        u32 n = reply_byte(ctx, c, 4);
        sw(ctx, c + padw::ch_comb_bytes, lw(ctx, c + padw::ch_comb_bytes) + 8 + ((n + 3) & 0x1fc));
        u32 q = (lbu(ctx, c + padw::ch_query_index) + 1) & 0xff;
        sb(ctx, c + padw::ch_query_index, q);
        charge(ctx, 14);
        if (q < lbu(ctx, c + padw::ch_comb_count)) {
            set(ctx, v0, 0);
            epilogue(ctx, pad_probe_reply_frame);
            charge(ctx, 4);
            return;
        }
        charge(ctx, 1);
        CALL(pad_desc_size, CHOSEN(0x8009d9c8));
        charge(ctx, 2);
        if (ctx->r[v0] > padw::desc_area_size) {
            sb(ctx, ctx->r[s0] + padw::ch_cfg_state, 254);
            sb(ctx, ctx->r[s0] + padw::ch_cfg_result, 2);
            charge(ctx, 5);
        } else {
            sb(ctx, ctx->r[s0] + padw::ch_cfg_state, 255);
            move(ctx, a0, s0);
            set(ctx, a1, ctx->r[s0] + padw::ch_desc_area);
            charge(ctx, 4);
            CALL(pad_desc_setup, CHOSEN(0x8009da20));
            sb(ctx, ctx->r[s0] + padw::ch_cfg_state, 2);
            charge(ctx, 2);
        }
        set(ctx, v0, 0);
    } else {
        set(ctx, v0, 1);
        charge(ctx, 2);
    }
    epilogue(ctx, pad_probe_reply_frame);
    charge(ctx, 4);
}

// a0 = channel; v0 = the bytes its description needs: the mode table, the
// actuator table, four spare bytes and the combination table.
void pad_desc_size(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    u32 modes = (2 * lbu(ctx, c + padw::ch_mode_count) + 2) & ~3u;
    u32 acts = (5 * lbu(ctx, c + padw::ch_act_count) + 3) & 0xffc;
    set(ctx, v0, modes + acts + 4 + lw(ctx, c + padw::ch_comb_bytes));
    charge(ctx, 14);
}

FRAME_CHOSEN(pad_desc_setup, 32, s0, 16, s1, 20, ra, 24);

// a0 = channel, a1 = area. Unless there is no area, the tables are set up
// already or the channel is busy: lays the three tables out from the area's
// first word boundary and installs the description task (result 4). v0 = 1
// installed, else 0.
void pad_desc_setup(CpuContext* ctx) {
    prologue(ctx, pad_desc_setup_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 8);
    if (ctx->r[s1] == 0 || lw(ctx, ctx->r[s0] + padw::ch_act_table) != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_desc_setup_frame);
        charge(ctx, 5);
        return;
    }
    charge(ctx, 2);
    call_reg(ctx, lw(ctx, padw::task_check_fn), CHOSEN(0x8009dabc));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_desc_setup_frame);
        charge(ctx, 5);
        return;
    }
    u32 c = ctx->r[s0];
    u32 base = sll(sra(ctx->r[s1] + 3, 2), 2);
    sb(ctx, c + padw::ch_cfg_result, 4);
    sb(ctx, c + padw::ch_cfg_state, 1);
    sw(ctx, c + padw::ch_req_fn, pad_desc_request_addr);
    sw(ctx, c + padw::ch_reply_fn, pad_desc_reply_addr);
    sw(ctx, c + padw::ch_mode_table, base);
    sb(ctx, c + padw::ch_query_index, 0);
    u32 acts = base + ((2 * lbu(ctx, c + padw::ch_mode_count) + 2) & ~3u);
    sw(ctx, c + padw::ch_act_table, acts);
    sw(ctx, c + padw::ch_comb_table, acts + ((5 * lbu(ctx, c + padw::ch_act_count) + 3) & 0xffc));
    set(ctx, v0, 1);
    epilogue(ctx, pad_desc_setup_frame);
    charge(ctx, 36);
}

FRAME_CHOSEN(pad_desc_request, 24, ra, 16);

// a0 = channel. State 2 asks mode by mode, 3 actuator by actuator, 4 for each
// combination and then for the rest of its bytes.
void pad_desc_request(CpuContext* ctx) {
    prologue(ctx, pad_desc_request_frame);
    u32 c = ctx->r[a0];
    u32 s = state(ctx, c);
    charge(ctx, 6);
    if (s == 2) {
        set(ctx, a1, lbu(ctx, c + padw::ch_query_index));
        charge(ctx, 2);
        CALL(pad_req_mode_info, CHOSEN(0x8009db98));
    } else if (s == 3) {
        set(ctx, a1, lbu(ctx, c + padw::ch_query_index));
        charge(ctx, 3);
        CALL(pad_req_act_info, CHOSEN(0x8009dbb0));
    } else if (s == 4) {
        charge(ctx, 3);
        if (lbu(ctx, c + padw::ch_query_flag) != 0) {
            charge(ctx, 1);
            CALL(pad_req_4b, CHOSEN(0x8009dbcc));
        } else {
            set(ctx, a1, lbu(ctx, c + padw::ch_query_index));
            charge(ctx, 2);
            CALL(pad_req_comb_info, CHOSEN(0x8009dbe4));
        }
    }
    epilogue(ctx, pad_desc_request_frame);
    charge(ctx, 3);
}

// a0 = channel. Fills the mode table, the actuator table and the combination
// table with its data bytes from the answers; after the last combination the
// description is complete (result 6) and configuration ends (254). v0 = the
// state's advance.
void pad_desc_reply(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    u32 s = state(ctx, c);
    u32 q = lbu(ctx, c + padw::ch_query_index);
    charge(ctx, 8);
    if (s == 2) {
        sh(ctx, lw(ctx, c + padw::ch_mode_table) + 2 * q, (reply_byte(ctx, c, 4) << 8) + reply_byte(ctx, c, 5));
        q = (q + 1) & 0xff;
        sb(ctx, c + padw::ch_query_index, q);
        charge(ctx, 16);
        if (q < lbu(ctx, c + padw::ch_mode_count)) {
            set(ctx, v0, 0);
            charge(ctx, 2);
            return;
        }
        sb(ctx, c + padw::ch_query_index, 0);
        set(ctx, v0, 1);
        charge(ctx, 3);
        return;
    }
    if (s == 3) {
        u32 e = lw(ctx, c + padw::ch_act_table) + 5 * q;
        u32 b5 = reply_byte(ctx, c, 5);
        sb(ctx, e + 0, reply_byte(ctx, c, 4));
        sb(ctx, e + 1, b5 & 0x7f);
        sb(ctx, e + 2, reply_byte(ctx, c, 6));
        sb(ctx, e + 3, reply_byte(ctx, c, 7));
        sb(ctx, e + 4, b5 >> 7);
        q = (q + 1) & 0xff;
        sb(ctx, c + padw::ch_query_index, q);
        charge(ctx, 24);
        if (q < lbu(ctx, c + padw::ch_act_count)) {
            set(ctx, v0, 0);
            charge(ctx, 2);
            return;
        }
        sb(ctx, c + padw::ch_query_index, 0);
        sb(ctx, c + padw::ch_query_flag, 0);
        set(ctx, v0, 1);
        charge(ctx, 4);
        return;
    }
    if (s != 4) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    u32 table = lw(ctx, c + padw::ch_comb_table);
    u32 e = table + 8 * q;
    charge(ctx, 5);
    if (lbu(ctx, c + padw::ch_query_flag) == 0) {
        u32 n = reply_byte(ctx, c, 4);
        sb(ctx, c + padw::ch_query_flag, n);
        sb(ctx, e, n);
        u32 data;
        if (q == 0) {
            data = table + 8 * lbu(ctx, c + padw::ch_comb_count);
        } else {
            data = lw(ctx, e - 8 + 4) + ((lbu(ctx, e - 8) + 3) & 0x1fc);
        }
        sw(ctx, e + 4, data);
        sw(ctx, padw::comb_cursor, data);
        charge(ctx, 18);
        for (u32 i = 5; i < 8; i++) {
            charge(ctx, 3);
            if (lbu(ctx, c + padw::ch_query_flag) == 0) break;
            comb_byte(ctx, c, reply_byte(ctx, c, i));
            loop_edge(ctx);
        }
    } else {
        charge(ctx, 2);
        for (u32 i = 2; i < 8; i++) {
            charge(ctx, 3);
            if (lbu(ctx, c + padw::ch_query_flag) == 0) break;
            comb_byte(ctx, c, reply_byte(ctx, c, i));
            loop_edge(ctx);
        }
    }
    charge(ctx, 3);
    if (lbu(ctx, c + padw::ch_query_flag) != 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    q = (lbu(ctx, c + padw::ch_query_index) + 1) & 0xff;
    sb(ctx, c + padw::ch_query_index, q);
    charge(ctx, 5);
    if (q < lbu(ctx, c + padw::ch_comb_count)) {
        sb(ctx, c + padw::ch_query_flag, 0);
        set(ctx, v0, 0);
        charge(ctx, 3);
        return;
    }
    sb(ctx, c + padw::ch_cfg_result, 6);
    sb(ctx, c + padw::ch_cfg_state, 254);
    set(ctx, v0, 0);
    charge(ctx, 6);
}

// a0 = channel: the actuator-map command with the caller's six bytes.
void pad_req_act_map(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    sb(ctx, c + padw::ch_req_cmd, 0x4d);
    sb(ctx, c + padw::ch_req_len, 6);
    sw(ctx, c + padw::ch_req_data, lw(ctx, c + padw::ch_act_map_src));
    charge(ctx, 7);
}

// a0 = channel, after the controller took the caller's map. The channel's own
// map follows the caller's bytes, except that an actuator named at fewer
// positions than its table entry asks for gets none (0xFF there); positions
// naming no actuator keep their bytes. Configuration then ends. v0 = 0.
void pad_act_map_build(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    u32 src = lw(ctx, c + padw::ch_act_map_src);
    u32 count = lbu(ctx, c + padw::ch_act_count);
    charge(ctx, 6);
    for (u32 i = 0; i < count; i++) {
        s32 named = 0;
        for (u32 k = 0; k < 6; k++) {
            if (lbu(ctx, src + k) == i) named++;
            charge(ctx, 5);
        }
        s32 need = s32(lbu(ctx, lw(ctx, c + padw::ch_act_table) + 5 * i + 2));
        if (need == 0) need = 1;
        charge(ctx, 8);
        for (u32 k = 0; k < 6; k++) {
            if (lbu(ctx, src + k) == i) {
                if (named < need) {
                    sb(ctx, c + padw::ch_act_map + k, 0xff);
                    named--;
                } else {
                    sb(ctx, c + padw::ch_act_map + k, i);
                }
                charge(ctx, 4);
            }
            charge(ctx, 5);
        }
        loop_edge(ctx);
    }
    sb(ctx, c + padw::ch_cfg_state, 254);
    set(ctx, v0, 0);
    charge(ctx, 4);
}

// a0 = channel. State 2: the mode command with mode and lock; state 3: the
// actuator-map command with the channel's own map.
void pad_req_mode_set(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    u32 s = state(ctx, c);
    charge(ctx, 4);
    if (s == 2) {
        sb(ctx, c + padw::ch_req_cmd, 0x44);
        sb(ctx, c + padw::ch_req_len, 2);
        sw(ctx, c + padw::ch_req_data, c + padw::ch_mode_req);
        charge(ctx, 7);
    } else if (s == 3) {
        sb(ctx, c + padw::ch_req_cmd, 0x4d);
        sb(ctx, c + padw::ch_req_len, 6);
        sw(ctx, c + padw::ch_req_data, c + padw::ch_act_map);
        charge(ctx, 8);
    }
    charge(ctx, 2);
}

FRAME_CHOSEN(pad_mode_set_reply, 24, ra, 16);

// a0 = channel. The same mode: on to the map after the mode command, then
// configuration ends. Another mode: the channel is reset, so the controller
// is identified again in its new mode. v0 = the state's advance.
void pad_mode_set_reply(CpuContext* ctx) {
    prologue(ctx, pad_mode_set_reply_frame);
    u32 c = ctx->r[a0];
    charge(ctx, 5);
    if (lbu(ctx, c + padw::ch_mode_same) != 0) {
        charge(ctx, 3);
        if (state(ctx, c) == 2) {
            set(ctx, v0, 1);
        } else {
            sb(ctx, c + padw::ch_cfg_state, 254);
            set(ctx, v0, 0);
            charge(ctx, 2);
        }
        epilogue(ctx, pad_mode_set_reply_frame);
        charge(ctx, 3);
        return;
    }
    charge(ctx, 2);
    call_reg(ctx, lw(ctx, padw::channel_reset_fn), CHOSEN(0x8009e0f0));
    set(ctx, v0, 0);
    epilogue(ctx, pad_mode_set_reply_frame);
    charge(ctx, 4);
}
