// Stand-ins until the library's requests land: the actuator buffer stored in
// the slot, and the mapping request queued on a free slot as the library
// queues it (its steps run from the disc's code until then).
#include "game/pad/pad_requests.h"

#include "game/pad/pad_words.h"

using namespace kit;

namespace {

constexpr u32 req_state = 70;
constexpr u32 req_step1 = 20;
constexpr u32 req_step2 = 24;
constexpr u32 req_param = 32;

}  // namespace

FRAME_CHOSEN(pad_act_align_request, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = six mapping bytes; v0 = 1 queued, 0 busy.
void pad_act_align_request(CpuContext* ctx) {
    prologue(ctx, pad_act_align_request_frame);
    move(ctx, s1, a1);
    charge(ctx, 6);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cba4));
    move(ctx, s0, v0);
    move(ctx, a0, v0);
    charge(ctx, 3);
    call_reg(ctx, lw(ctx, padw::task_check_fn), CHOSEN(0x8009cbb0));
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0);
    } else {
        u32 slot = ctx->r[s0];
        sb(ctx, slot + req_state, 1);
        sw(ctx, slot + req_step1, 0x8009ded8);
        sw(ctx, slot + req_param, ctx->r[s1]);
        sw(ctx, slot + req_step2, 0x8009def4);
        set(ctx, v0, 1);
    }
    epilogue(ctx, pad_act_align_request_frame);
    charge(ctx, 12);
}

FRAME_CHOSEN(pad_act_buffer_set, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = the actuator bytes, a2 = their number.
void pad_act_buffer_set(CpuContext* ctx) {
    prologue(ctx, pad_act_buffer_set_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    charge(ctx, 6);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cc2c));
    sw(ctx, ctx->r[v0] + padw::ch_act_buf, ctx->r[s0]);
    sb(ctx, ctx->r[v0] + padw::ch_act_len, ctx->r[s1]);
    epilogue(ctx, pad_act_buffer_set_frame);
    charge(ctx, 8);
}
