#include "game/pad/pad_requests.h"

#include "game/pad/pad_tasks.h"
#include "game/pad/pad_words.h"

using namespace kit;

FRAME_CHOSEN(pad_act_align_request, 24, s0, 16, ra, 20);

// a0 = port code, a1 = six mapping bytes; v0 = 1 queued, 0 the slot is busy.
void pad_act_align_request(CpuContext* ctx) {
    prologue(ctx, pad_act_align_request_frame);
    move(ctx, s0, a1);
    charge(ctx, 6);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cba8));
    move(ctx, a0, v0);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(pad_act_align_queue, CHOSEN(0x8009cbb4));
    epilogue(ctx, pad_act_align_request_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_mode_request, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = mode index, a2 = lock byte (each cut to a byte); v0 =
// 1 queued, 0 busy.
void pad_mode_request(CpuContext* ctx) {
    prologue(ctx, pad_mode_request_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    charge(ctx, 8);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cbe4));
    move(ctx, a0, v0);
    set(ctx, a1, ctx->r[s0] & 0xff);
    set(ctx, a2, ctx->r[s1] & 0xff);
    charge(ctx, 3);
    CALL(pad_mode_queue, CHOSEN(0x8009cbf4));
    epilogue(ctx, pad_mode_request_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(pad_act_buffer_set, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = the actuator bytes, a2 = their number.
void pad_act_buffer_set(CpuContext* ctx) {
    prologue(ctx, pad_act_buffer_set_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    charge(ctx, 8);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cc2c));
    move(ctx, a0, v0);
    move(ctx, a1, s0);
    move(ctx, a2, s1);
    charge(ctx, 3);
    CALL(pad_act_buffer_store, CHOSEN(0x8009cc3c));
    epilogue(ctx, pad_act_buffer_set_frame);
    charge(ctx, 5);
}

// a0 = slot, a1 = buffer, a2 = number of bytes (stored as a byte). Neither the
// slot's state nor the bytes are looked at.
void pad_act_buffer_store(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + padw::ch_act_buf, ctx->r[a1]);
    sb(ctx, ctx->r[a0] + padw::ch_act_len, ctx->r[a2]);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_act_align_queue, 32, s0, 16, s1, 20, ra, 24);

// a0 = slot, a1 = six mapping bytes. Unless the slot is busy, installs the
// actuator-map task to start with the next frame. v0 = 1 queued, 0 busy.
void pad_act_align_queue(CpuContext* ctx) {
    prologue(ctx, pad_act_align_queue_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 8);
    call_reg(ctx, lw(ctx, padw::task_check_fn), CHOSEN(0x8009de90));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_act_align_queue_frame);
        charge(ctx, 6);
        return;
    }
    u32 c = ctx->r[s0];
    sb(ctx, c + padw::ch_cfg_state, 1);
    sw(ctx, c + padw::ch_req_fn, pad_req_act_map_addr);
    sw(ctx, c + padw::ch_act_map_src, ctx->r[s1]);
    sw(ctx, c + padw::ch_reply_fn, pad_act_map_build_addr);
    set(ctx, v0, 1);
    epilogue(ctx, pad_act_align_queue_frame);
    charge(ctx, 14);
}

FRAME_CHOSEN(pad_mode_queue, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = slot, a1 = mode index, a2 = lock byte. Unless the slot is busy,
// installs the mode-set task, noting whether the mode stays the same. v0 = 1
// queued, 0 busy.
void pad_mode_queue(CpuContext* ctx) {
    prologue(ctx, pad_mode_queue_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 10);
    call_reg(ctx, lw(ctx, padw::task_check_fn), CHOSEN(0x8009dfe4));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, pad_mode_queue_frame);
        charge(ctx, 7);
        return;
    }
    u32 c = ctx->r[s0];
    u32 cur = lbu(ctx, c + padw::ch_mode_current);
    sb(ctx, c + padw::ch_cfg_state, 1);
    sw(ctx, c + padw::ch_req_fn, pad_req_mode_set_addr);
    sw(ctx, c + padw::ch_reply_fn, pad_mode_set_reply_addr);
    sb(ctx, c + padw::ch_mode_req, ctx->r[s1]);
    sb(ctx, c + padw::ch_lock_req, ctx->r[s2]);
    sb(ctx, c + padw::ch_mode_same, ctx->r[s1] == cur ? 1 : 0);
    set(ctx, v0, 1);
    epilogue(ctx, pad_mode_queue_frame);
    charge(ctx, 20);
}
