// A slot's reported state and the mode and actuator-group queries.
#include <gtest/gtest.h>

#include "game/pad/pad_words.h"
#include "tests/game/pad/pad_machine.h"

using namespace padt;

namespace {

constexpr u32 pad_read = 0x8009c858, mode_query = 0x8009c918, group_query = 0x8009cae4;

}  // namespace

TEST(PadQueries, ReadReportsTheStateAndItsBusyForms) {
    struct Case {
        const char* what;
        u32 code;  // port code
        u8 state, req_cmd, req_sent, sent_prev, status;
        u32 result;
    } cases[] = {
        {"identified, idle", 0x00, 6, 0, 0, 0, 0, 6},
        {"identified, receive buffer not valid", 0x00, 6, 0, 0, 0, 0xff, 4},
        {"state 3 with a pending 0x4D", 0x00, 3, 0x4d, 0, 0, 0, 1},
        {"state 2 with a latched command", 0x00, 2, 0, 0x43, 0, 0, 1},
        {"state 5 busy", 0x00, 5, 0x4d, 0, 0, 0, 5},
        {"state 5 idle", 0x00, 5, 0, 0, 0, 0, 5},
        {"a port record ignores +56", 0x00, 6, 0, 0, 1, 0, 6},
        {"a multitap slot with +56 set is busy", 0x12, 6, 0, 0, 1, 0, 4},
        {"a multitap slot idle", 0x12, 6, 0, 0, 0, 0, 6},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        u32 slot = c.code == 0x12 ? slot_channel(1, 2) : port1;
        ram_write8(slot + padw::ch_cfg_result, c.state);
        ram_write8(slot + padw::ch_req_cmd, c.req_cmd);
        ram_write8(slot + padw::ch_req_sent, c.req_sent);
        ram_write8(slot + padw::ch_req_sent_prev, c.sent_prev);
        ram_write8(ram_read32(slot + padw::ch_user_buf), c.status);
        EXPECT_EQ(run(ctx, pad_read, c.code), c.result) << c.what;
    }
}

TEST(PadQueries, ModeQueryAnswersByQuestion) {
    CpuContext* ctx = pad_reset();
    u32 slot = port2;
    ram_write8(slot + padw::ch_kind, 7);
    ram_write16(slot + padw::ch_mode_id, 0x8123);
    ram_write8(slot + padw::ch_mode_current, 1);
    ram_write8(slot + padw::ch_mode_count, 2);
    ram_write32(slot + padw::ch_mode_table, 0x80100000);
    ram_write16(0x80100000, 0x0004);
    ram_write16(0x80100002, 0xf007);
    ram_write32(slot + padw::ch_fail_count, 0x12345678);
    struct Case {
        u32 question, index, answer;
    } cases[] = {
        {1, 0, 7}, {2, 0, 0x8123}, {3, 0, 1}, {4, 0xffffffff, 2}, {4, 0, 4}, {4, 1, 0xf007},
        {4, 2, 0}, {4, 0x80000000, 2}, {100, 0, 0x12345678}, {5, 0, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(run(ctx, mode_query, 0x10, c.question, c.index), c.answer) << c.question;
}

TEST(PadQueries, ActuatorGroupQueryCountsGroupsAndMembers) {
    CpuContext* ctx = pad_reset();
    ram_write8(port1 + padw::ch_comb_count, 2);
    ram_write32(port1 + padw::ch_comb_table, 0x80100000);
    ram_write8(0x80100000, 1);
    ram_write32(0x80100004, 0x80100040);
    ram_write8(0x80100008, 3);
    ram_write32(0x8010000c, 0x80100050);
    ram_write8(0x80100040, 0x21);
    for (u32 i = 0; i < 3; i++) ram_write8(0x80100050 + i, u8(0x30 + i));
    struct Case {
        u32 group, member, answer;
    } cases[] = {
        {0xffffffff, 5, 2}, {2, 0, 0}, {0, 0xffffffff, 1}, {1, 0xffffffff, 3},
        {0, 0, 0x21}, {1, 2, 0x32}, {1, 3, 0}, {0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(run(ctx, group_query, 0, c.group, c.member), c.answer) << c.group;
    // A slot whose tables were never filled answers 0 to everything.
    EXPECT_EQ(run(ctx, group_query, 0x10, 0xffffffff, 0), 0u);
    EXPECT_EQ(run(ctx, mode_query, 0x10, 4, 0xffffffff), 0u);
}

TEST(PadQueries, ActuatorEntryLabelsLoadByteKAndCloseTheFrame) {
    CpuContext* ctx = pad_reset();
    for (u32 k = 0; k < 5; k++) ram_write8(0x80100000 + k, u8(0x60 + k));
    for (u32 k = 0; k < 5; k++) {
        // The frame the query opened: s0, s1, ra at sp+16, +20, +24 of 32 bytes.
        u32 sp = 0x801ffe00;
        ctx->r[29] = sp;
        ram_write32(sp + 16, 0x11110000 + k);
        ram_write32(sp + 20, 0x22220000 + k);
        ram_write32(sp + 24, 0x80012345);
        ctx->r[3] = 0x80100000;
        call_mips(ctx, 0x8009ca90 + 12 * k);
        EXPECT_EQ(ctx->r[2], 0x60 + k);
        EXPECT_EQ(ctx->r[16], 0x11110000 + k);
        EXPECT_EQ(ctx->r[17], 0x22220000 + k);
        EXPECT_EQ(ctx->r[31], 0x80012345u);
        EXPECT_EQ(ctx->r[29], sp + 32);
    }
}
