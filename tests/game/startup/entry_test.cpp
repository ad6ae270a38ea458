// The entry point and the initialiser and finaliser lists.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/test_seam.h"
#include "tests/support/call_trace.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 sdk_entry = 0x8008619c;
constexpr u32 init_list_run = 0x80086244;
constexpr u32 fini_list_run = 0x800862b4;
constexpr u32 game_main = 0x80030d74;
constexpr u32 init_list_done = 0x800f7130;

// The executable's data words that sdk_entry reads.
void entry_data(u32 ram_size, u32 stack_size) {
    ram_write32(0x800f7158, ram_size);
    ram_write32(0x800f7154, stack_size);
}

// Ten initialisers at addresses of the test's choosing, each recording its call.
std::vector<u32> initialisers_laid_out(std::vector<u32>& calls) {
    std::vector<u32> list;
    for (u32 i = 0; i < 10; i++) {
        u32 addr = 0x80040000 + 0x100 * i;
        list.push_back(addr);
        ram_write32(0x80010000 + 4 * i, addr);
        seam_replace(addr, [&calls, addr](CpuContext* c) {
            EXPECT_EQ(c->r[31], 0x80086294u);
            calls.push_back(addr);
        });
    }
    return list;
}

}  // namespace

TEST(SdkEntry, ClearsItsRangeSetsStackGpHeapAndReachesGameMain) {
    CpuContext* ctx = startup_reset();
    entry_data(0x00200000, 0x8000);
    for (u32 a = 0x800ffb40; a < 0x80108750; a += 4) ram_write32(a, 0xdeadbeef);
    ctx->r[28] = 0x12345678;
    ctx->r[30] = 0;
    bool reached = false;
    seam_replace(game_main, [&](CpuContext* c) {
        reached = true;
        EXPECT_EQ(c->r[29], 0x801ffff8u);  // sp
        EXPECT_EQ(c->r[30], 0x801ffff8u);  // fp
        EXPECT_EQ(c->r[28], 0x800feebcu);  // gp
        EXPECT_EQ(c->r[31], 0x80086240u);
        EXPECT_EQ(ram_read32(0x800f7138), 0x000ef8b8u);  // heap size
        EXPECT_EQ(ram_read32(0x800f7134), 0x80108740u);  // heap base
        EXPECT_EQ(ram_read32(0x800ffd2c), test_return);   // entry ra kept
        EXPECT_EQ(bios.heap_base, 0x80108744u);
        EXPECT_EQ(bios.heap_size, 0x000ef8b8u);
        // The list has run before, so the fall-through after game_main calls nothing.
        ram_write32(init_list_done, 1);
    });
    run(ctx, sdk_entry);
    ASSERT_TRUE(reached);
    for (u32 a = 0x800ffb50; a < 0x80108740; a += 4) {
        if (a == 0x800ffd2c) continue;  // the entry's kept ra lies in the range
        ASSERT_EQ(ram_read32(a), 0u) << std::hex << a;
    }
    EXPECT_EQ(ram_read32(0x800ffb4c), 0xdeadbeefu);
    EXPECT_EQ(ram_read32(0x80108740), 0xdeadbeefu);
    // The heap call was the inline A0h 39h with its own return address.
    auto calls = bios_calls_seen();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (BiosCallSeen{'A', 0x39, 0x80108744, 0x000ef8b8, 0x8008622c}));
}

TEST(SdkEntry, GameMainReturningEndsInTheHostAfterTheBreak) {
    // A game_main that returns at once (the game's never does): the entry
    // point then logs the BREAK, runs on through the list walk and returns
    // to its host caller.
    CpuContext* ctx = startup_reset();
    entry_data(0x00200000, 0x8000);
    std::vector<u32> calls;
    std::vector<u32> list = initialisers_laid_out(calls);
    seam_replace(game_main, [](CpuContext*) {});
    u32 log_before = log_mask;
    log_mask = 1u << log_core;
    testing::internal::CaptureStderr();
    run(ctx, sdk_entry);
    std::string log = testing::internal::GetCapturedStderr();
    log_mask = log_before;
    EXPECT_EQ(calls, list);
    EXPECT_NE(log.find("break 1 at 80086240"), std::string::npos) << log;
    EXPECT_EQ(ctx->r[29], 0x801ffff8u);  // the fall-through's frame is released
}

TEST(SdkEntry, MakesItsCallsWithTheirReturnAddresses) {
    CpuContext* ctx = startup_reset();
    entry_data(0x00200000, 0x8000);
    std::vector<u32> calls;
    std::vector<u32> list = initialisers_laid_out(calls);
    seam_replace(game_main, [](CpuContext*) {});  // returns at once: the list runs in the fall-through
    call_trace_start();
    run(ctx, sdk_entry);
    CallTrace expected = {
        traced_call_by_address(sdk_entry, test_return),
        traced_bios('A', 0x39, 0x8008622c, {0x80108744, 0x000ef8b8}),
        traced_call(game_main, 0x80086240),
    };
    for (u32 addr : list) expected.push_back(traced_call_by_address(addr, 0x80086294));
    EXPECT_EQ(call_trace(), expected);
}

TEST(InitListRun, CallsEachInitialiserOnceInAddressOrder) {
    CpuContext* ctx = startup_reset();
    std::vector<u32> calls;
    std::vector<u32> list = initialisers_laid_out(calls);
    ctx->r[16] = 0x11111111;
    ctx->r[17] = 0x22222222;
    run(ctx, init_list_run);
    run(ctx, init_list_run);
    EXPECT_EQ(calls, list);
    EXPECT_EQ(ram_read32(init_list_done), 1u);
    EXPECT_EQ(ctx->r[16], 0x11111111u);
    EXPECT_EQ(ctx->r[17], 0x22222222u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(InitListRun, NullEntryIsSkipped) {
    CpuContext* ctx = startup_reset();
    std::vector<u32> calls;
    initialisers_laid_out(calls);
    ram_write32(0x80010000 + 4 * 3, 0);
    run(ctx, init_list_run);
    EXPECT_EQ(calls.size(), 9u);
}

TEST(FiniListRun, CallsNothingBeforeOrAfterTheInitialisers) {
    CpuContext* ctx = startup_reset();
    std::vector<u32> calls;
    initialisers_laid_out(calls);
    ram_write32(0x80010028, 0x80040000);  // what lies after the list is never called
    for (u32 done : {0u, 1u}) {
        ram_write32(init_list_done, done);
        run(ctx, fini_list_run);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(ram_read32(init_list_done), done);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}
