#include "game/pad/pad_queries.h"

#include "game/pad/pad_words.h"

using namespace kit;

FRAME(pad_read, 24, ra, 16);

// a0 = port code; v0 = the slot's connection state 0-6, reported as 1 (for 2
// and 3) or 4 (for 6) while the slot is busy with a command or its reply.
void pad_read(CpuContext* ctx) {
    prologue(ctx, pad_read_frame);
    charge(ctx, 4);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009c874));
    u32 slot = ctx->r[v0];
    set(ctx, v1, lbu(ctx, slot + padw::ch_cfg_result));
    bool busy = (lw(ctx, slot + padw::ch_act_len) >> 16) != 0;
    charge(ctx, 5);
    if (!busy) {
        busy = lw(ctx, slot + padw::ch_owner) != slot && lbu(ctx, slot + padw::ch_req_sent_prev) != 0;
        charge(ctx, 5);
    }
    if (!busy) {
        busy = lbu(ctx, lw(ctx, slot + padw::ch_user_buf)) != 0;
        charge(ctx, 3);
    }
    u32 state = ctx->r[v1];
    if (busy && (state == 2 || state == 3)) state = 1;
    else if (busy && state == 6) state = 4;
    set(ctx, v0, state);
    epilogue(ctx, pad_read_frame);
    charge(ctx, 8);
}

FRAME(pad_mode_query, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = question, a2 = table index (signed).
void pad_mode_query_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, pad_mode_query_LABELS)
    prologue(ctx, pad_mode_query_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    charge(ctx, 7);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009c944));
    {
        u32 slot = ctx->r[v0];
        u32 answer = 0;
        switch (ctx->r[s0]) {
            case 1: answer = lbu(ctx, slot + padw::ch_kind); break;
            case 2: answer = lhu(ctx, slot + padw::ch_mode_id); break;
            case 3: answer = lbu(ctx, slot + padw::ch_mode_current); break;
            case 4: {
                u32 count = lbu(ctx, slot + padw::ch_mode_count);
                if (s32(ctx->r[s1]) < 0) answer = count;
                else if (s32(ctx->r[s1]) >= s32(count)) answer = 0;
                else answer = lhu(ctx, lw(ctx, slot + padw::ch_mode_table) + 2 * ctx->r[s1]);
                charge(ctx, 6);
                break;
            }
            case 100: answer = lw(ctx, slot + padw::ch_fail_count); break;
            default: break;
        }
        set(ctx, v0, answer);
    }
    epilogue(ctx, pad_mode_query_frame);
    charge(ctx, 12);
    return;
MIPS_LABEL(0x8009ca90)
    set(ctx, v0, lbu(ctx, ctx->r[v1] + 0));
    goto done;
MIPS_LABEL(0x8009ca9c)
    set(ctx, v0, lbu(ctx, ctx->r[v1] + 1));
    goto done;
MIPS_LABEL(0x8009caa8)
    set(ctx, v0, lbu(ctx, ctx->r[v1] + 2));
    goto done;
MIPS_LABEL(0x8009cab4)
    set(ctx, v0, lbu(ctx, ctx->r[v1] + 3));
    goto done;
MIPS_LABEL(0x8009cac0)
    set(ctx, v0, lbu(ctx, ctx->r[v1] + 4));
done:
    epilogue(ctx, pad_mode_query_frame);
    charge(ctx, 8);
}
void pad_mode_query(CpuContext* ctx) { pad_mode_query_body(ctx, pad_mode_query_addr); }
MIPS_ENTRY_COPIES(pad_mode_query_LABELS)

FRAME(pad_act_group_query, 32, s0, 16, s1, 20, ra, 24);

// a0 = port code, a1 = group (signed), a2 = member (signed). A negative index
// asks for a count; an index at or past the count answers 0.
void pad_act_group_query(CpuContext* ctx) {
    prologue(ctx, pad_act_group_query_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    charge(ctx, 7);
    call_reg(ctx, lw(ctx, padw::channel_find_fn), CHOSEN(0x8009cb10));
    u32 slot = ctx->r[v0];
    u32 groups = lbu(ctx, slot + padw::ch_comb_count);
    u32 answer;
    charge(ctx, 3);
    if (s32(ctx->r[s0]) < 0) {
        answer = groups;
    } else if (s32(ctx->r[s0]) >= s32(groups)) {
        answer = 0;
    } else {
        u32 group = lw(ctx, slot + padw::ch_comb_table) + 8 * ctx->r[s0];
        u32 members = lbu(ctx, group);
        charge(ctx, 6);
        if (s32(ctx->r[s1]) < 0) answer = members;
        else if (s32(ctx->r[s1]) >= s32(members)) answer = 0;
        else answer = lbu(ctx, lw(ctx, group + 4) + ctx->r[s1]);
    }
    set(ctx, v0, answer);
    epilogue(ctx, pad_act_group_query_frame);
    charge(ctx, 9);
}
