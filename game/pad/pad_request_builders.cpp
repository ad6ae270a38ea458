#include "game/pad/pad_request_builders.h"

#include "game/pad/pad_words.h"

using namespace kit;

namespace {

// The command with its one parameter byte kept in the channel.
void one_byte_request(CpuContext* ctx, u32 command) {
    u32 c = ctx->r[a0];
    sb(ctx, c + padw::ch_req_param, ctx->r[a1]);
    sw(ctx, c + padw::ch_req_data, c + padw::ch_req_param);
    sb(ctx, c + padw::ch_req_len, 1);
    sb(ctx, c + padw::ch_req_cmd, command);
    charge(ctx, 8);
}

void bare_request(CpuContext* ctx, u32 command) {
    u32 c = ctx->r[a0];
    sw(ctx, c + padw::ch_req_data, 0);
    sb(ctx, c + padw::ch_req_len, 0);
    sb(ctx, c + padw::ch_req_cmd, command);
    charge(ctx, 5);
}

}  // namespace

// a1 = command, a2 = parameter bytes, a3 = their number.
void pad_request_set(CpuContext* ctx) {
    u32 c = ctx->r[a0];
    sb(ctx, c + padw::ch_req_cmd, ctx->r[a1]);
    sw(ctx, c + padw::ch_req_data, ctx->r[a2]);
    sb(ctx, c + padw::ch_req_len, ctx->r[a3]);
    charge(ctx, 4);
}

// a1 = 1 enters the configuration mode, 0 leaves it.
void pad_req_config(CpuContext* ctx) { one_byte_request(ctx, 0x43); }

// The controller's description: modes, current mode, actuators, combinations.
void pad_req_info(CpuContext* ctx) { bare_request(ctx, 0x45); }

// a1 = mode index.
void pad_req_mode_info(CpuContext* ctx) { one_byte_request(ctx, 0x4c); }

// a1 = actuator index.
void pad_req_act_info(CpuContext* ctx) { one_byte_request(ctx, 0x46); }

// a1 = combination index.
void pad_req_comb_info(CpuContext* ctx) { one_byte_request(ctx, 0x47); }

// The rest of the current combination's bytes.
void pad_req_4b(CpuContext* ctx) { bare_request(ctx, 0x4b); }
