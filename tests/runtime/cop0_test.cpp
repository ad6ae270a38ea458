#include <gtest/gtest.h>

#include "runtime/cop0.h"
#include "runtime/events.h"
#include "runtime/kit.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

constexpr u64 far_away = 1'000'000;

// A machine whose next event is far away, so a forced check shows as deadline 0.
CpuContext* machine_with_idle_deadline() {
    CpuContext* ctx = test_machine_reset();
    schedule_event(ctx, slot_scanline, far_away);
    return ctx;
}

}  // namespace

TEST(CriticalSection, EnterReportsAndMasksThenLeaveTakesThePendingInterrupt) {
    CpuContext* ctx = machine_with_idle_deadline();
    ctx->cop0[cop0_sr] = 0x401;
    i_stat = 1;
    i_mask = 1;
    ctx->r[kit::a0] = 1;
    mips_syscall(ctx, 0x80086000);
    EXPECT_EQ(ctx->r[kit::v0], 1u);
    EXPECT_EQ(ctx->cop0[cop0_sr], 0u);
    EXPECT_EQ(ctx->deadline, far_away);

    // A second entry finds interrupts already off.
    mips_syscall(ctx, 0x80086000);
    EXPECT_EQ(ctx->r[kit::v0], 0u);

    ctx->r[kit::a0] = 2;
    mips_syscall(ctx, 0x80086010);
    EXPECT_EQ(ctx->cop0[cop0_sr], 0x401u);
    EXPECT_EQ(ctx->deadline, 0u);
}

TEST(CriticalSection, UnknownCodeChangesNothing) {
    CpuContext* ctx = machine_with_idle_deadline();
    ctx->cop0[cop0_sr] = 0x401;
    i_stat = i_mask = 1;
    ctx->r[kit::a0] = 7;
    ctx->r[kit::v0] = 0x1234;
    mips_syscall(ctx, 0x80086000);
    EXPECT_EQ(ctx->r[kit::v0], 0x1234u);
    EXPECT_EQ(ctx->cop0[cop0_sr], 0x401u);
    EXPECT_EQ(ctx->deadline, far_away);
    mips_break(ctx, 0x80086004, 7);  // logged only; execution goes on
    EXPECT_EQ(ctx->deadline, far_away);
}

TEST(Cop0, RfePopsTheEnableStackAndTakesAnInterruptItEnables) {
    struct Case {
        u32 sr_before, sr_after;
        bool forced;
    };
    const Case cases[] = {
        {0x0000040C, 0x00000403, true},   // previous pair enables interrupts
        {0x00000408, 0x00000402, false},  // IEc stays off
        {0x4000043C, 0x4000043F, true},   // old pair moves to previous, upper bits kept
    };
    for (const Case& c : cases) {
        CpuContext* ctx = machine_with_idle_deadline();
        i_stat = i_mask = 1;
        ctx->cop0[cop0_sr] = c.sr_before;
        cop0_rfe(ctx);
        EXPECT_EQ(ctx->cop0[cop0_sr], c.sr_after) << std::hex << c.sr_before;
        EXPECT_EQ(ctx->deadline == 0, c.forced) << std::hex << c.sr_before;
    }
}

TEST(Cop0, CausePendingBitFollowsTheInterruptRegisters) {
    CpuContext* ctx = test_machine_reset();
    ctx->cop0[cop0_cause] = 0x400;
    EXPECT_EQ(cop0_read(ctx, cop0_cause), 0u);
    ctx->cop0[cop0_cause] = 0x24;
    i_stat = 0x10;
    i_mask = 0x10;
    EXPECT_EQ(cop0_read(ctx, cop0_cause), 0x424u);
    i_mask = 0x01;
    EXPECT_EQ(cop0_read(ctx, cop0_cause), 0x24u);
    EXPECT_EQ(cop0_read(ctx, cop0_prid), 2u);
}

TEST(Cop0, SrWriteForcesACheckOnlyOutsideASpeculativeRun) {
    CpuContext* ctx = machine_with_idle_deadline();
    ctx->cop0[cop0_sr] = 0;
    i_stat = i_mask = 4;
    cop0_write(ctx, cop0_sr, 0x401);
    EXPECT_EQ(ctx->deadline, 0u);

    ctx = machine_with_idle_deadline();
    ctx->cop0[cop0_sr] = 0;
    i_stat = i_mask = 4;
    speculative_run_begin(ctx, 500);
    cop0_write(ctx, cop0_sr, 0x401);
    EXPECT_EQ(ctx->deadline, 500u);
    speculative_run_end(ctx);
}

TEST(Cop0, IsolatedCacheDropsEveryStoreUntilCleared) {
    CpuContext* ctx = test_machine_reset();
    ram_write32(0x80010000, 0x11111111);
    scratchpad[8] = 0x22;
    i_mask = 0x005;

    cop0_write(ctx, cop0_sr, 0x00010000);
    EXPECT_EQ(slow_path_flags, u32(slow_cache_isolated));
    kit::sw(ctx, 0x80010000, 0xDEADBEEF);
    kit::sh(ctx, 0xA0010000, 0xBEEF);
    kit::sb(ctx, 0x1F800008, 0x99);
    kit::sw(ctx, 0x1F801074, 0x7FF);  // a device register is not reached either
    EXPECT_EQ(ram_read32(0x80010000), 0x11111111u);
    EXPECT_EQ(scratchpad[8], 0x22);
    EXPECT_EQ(i_mask, 0x005u);

    // Clearing the bit keeps the journal bit and brings the stores back.
    slow_path_flags |= slow_journal;
    cop0_write(ctx, cop0_sr, 0);
    EXPECT_EQ(slow_path_flags, u32(slow_journal));
    slow_path_flags = 0;
    kit::sw(ctx, 0x80010000, 0xDEADBEEF);
    EXPECT_EQ(ram_read32(0x80010000), 0xDEADBEEFu);
}
