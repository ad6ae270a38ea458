// The menu class's small methods on a menu record laid out by the test.
#include <gtest/gtest.h>

#include "tests/game/engine/progress_machine.h"

using namespace pm;

namespace {
constexpr u32 menu = 0x80185000;
constexpr u32 selected_text = 0x80018de8, selected_index = 0x80018e0c, byte8_set = 0x80018e18,
              byte9_set = 0x80018e20, byte7_clear = 0x80018e2c, byte7_set = 0x80018e34,
              destroy_copy = 0x80018e40;
}  // namespace

TEST(MenuMethods, SelectedLineAndHeaderBytes) {
    CpuContext* ctx = reset();
    for (u32 line = 0; line < 4; line++) ram_write32(menu + 24 + 28 * line, 0x80170100 + line);
    for (u32 line : {0u, 3u}) {
        ram_write8(menu + 6, u8(line));
        EXPECT_EQ(run(ctx, selected_text, menu), 0x80170100 + line);
        EXPECT_EQ(run(ctx, selected_index, menu), line);
    }
    ram_write32(menu + 4, 0);
    ram_write32(menu + 8, 0);
    ram_write8(menu + 6, 3);
    run(ctx, byte8_set, menu, 0x1234);
    EXPECT_EQ(ram_read8(menu + 8), 0x34);
    EXPECT_EQ(run(ctx, byte9_set, menu), 1u);
    EXPECT_EQ(ram_read8(menu + 9), 1);
    EXPECT_EQ(run(ctx, byte7_set, menu), 1u);
    EXPECT_EQ(ram_read8(menu + 7), 1);
    run(ctx, byte7_clear, menu);
    EXPECT_EQ(ram_read8(menu + 7), 0);
    EXPECT_EQ(ram_read8(menu + 10), 0);
    EXPECT_EQ(ram_read8(menu + 6), 3) << "the selection is not touched";
}

TEST(MenuMethods, DestroyCopyPutsTheClassBackAndFreesOnFlag1) {
    struct Case {
        u32 flags;
        bool freed;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
        CpuContext* ctx = reset();
        ram_write32(menu, 0x800a9999);
        call_trace_start();
        run(ctx, destroy_copy, menu, c.flags);
        EXPECT_EQ(ram_read32(menu), 0x800a05d4u);
        CallTrace want{traced_call_by_address(destroy_copy, test_return, {menu, c.flags})};
        if (c.freed) want.push_back(traced_call(game_free, 0x80018e68, {menu}));
        EXPECT_EQ(call_trace(), want) << c.flags;
        EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
        EXPECT_EQ(ctx->r[kit::ra], test_return);
    }
}
