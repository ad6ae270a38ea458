#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/test_seam.h"
#include "tests/runtime/bios_test_machine.h"

namespace {

constexpr u32 exit_buffer = 0x800F720C;
constexpr u32 resume_point = 0x80086758;
constexpr u32 dispatcher_stack = 0x800F81EC;
constexpr u32 record0 = 0x80001000;
constexpr u32 record2 = 0x80001100;
constexpr u32 first0 = 0x80050000, second0 = 0x80050100, first2 = 0x80050200, second2 = 0x80050300;

// Interrupted code: every register holds a value of its own.
void fill_registers(CpuContext* ctx) {
    for (u32 i = 1; i < 32; i++) ctx->r[i] = 0x80100000 + i * 0x111;
    ctx->r[29] = 0x801FFE00;
    ctx->hi = 0x4949;
    ctx->lo = 0x1010;
}

void scramble_registers(CpuContext* c) {
    for (u32 i = 1; i < 32; i++) c->r[i] = 0xDEAD0000 + i;
    c->hi = c->lo = 0xDEADDEAD;
}

// The game's interrupt library: a register buffer from its setjmp and the exit
// hook naming it.
void install_exit_hook(CpuContext* ctx) {
    const u32 words[12] = {resume_point, dispatcher_stack, 0x800F81F0, 0x16, 0x17, 0x18, 0x19, 0x20,
                           0x21,         0x22,             0x23,       0x800FEEBC};
    for (u32 i = 0; i < 12; i++) ram_write32(exit_buffer + 4 * i, words[i]);
    bios_call(ctx, 0xB0, 0x19, exit_buffer);
}

void add_record(CpuContext* ctx, u32 priority, u32 record, u32 first, u32 second) {
    ram_write32(record + 4, second);
    ram_write32(record + 8, first);
    bios_call(ctx, 0xC0, 0x02, priority, record);
}

void pend_vblank_interrupt() {
    i_stat = 1;
    i_mask = 1;
}

bool recent_events_contain(const std::string& needle) {
    char entry[256];
    for (int i = 0; i < 128; i++)
        if (recent_event_at(i, entry, sizeof entry) && std::string(entry).find(needle) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// The whole path: the event check finds the interrupt, the handler queues run
// in priority order, the exit hook resumes the game's dispatcher, which
// returns from the interrupt; the interrupted code finds its registers again.
TEST(BiosInterrupt, HandlersRunThenTheExitHookReturnsToTheInterruptedCode) {
    CpuContext* ctx = bios_test_reset();
    recent_events_clear();
    std::vector<std::string> calls;
    seam_replace(first0, [&](CpuContext* c) {
        calls.push_back("first0");
        EXPECT_EQ(c->r[29], 0x801FFE00u - 256);
        EXPECT_EQ(c->r[4], 0u);
        EXPECT_EQ(c->r[31], 0u);
        EXPECT_EQ(c->cop0[12], 0x40000404u);  // exception state: interrupts off
        c->r[2] = 0;                          // nothing to do: the second function is skipped
    });
    seam_replace(second0, [&](CpuContext*) { calls.push_back("second0"); });
    seam_replace(first2, [&](CpuContext* c) {
        calls.push_back("first2");
        c->r[2] = 5;
    });
    seam_replace(second2, [&](CpuContext* c) {
        calls.push_back("second2 a0=" + std::to_string(c->r[4]));
        EXPECT_EQ(c->r[31], 0u);
    });
    seam_replace(resume_point, [&](CpuContext* c) {
        calls.push_back("dispatcher");
        EXPECT_EQ(c->r[2], 1u);
        EXPECT_EQ(c->r[29], dispatcher_stack);
        EXPECT_EQ(c->r[30], 0x800F81F0u);
        EXPECT_EQ(c->r[16], 0x16u);
        EXPECT_EQ(c->r[23], 0x23u);
        EXPECT_EQ(c->r[28], 0x800FEEBCu);
        EXPECT_TRUE(in_irq_handler());
        i_stat = 0;  // acknowledged
        scramble_registers(c);
        bios_call(c, 0xB0, 0x17);
        calls.push_back("after return");  // never reached
    });
    install_exit_hook(ctx);
    add_record(ctx, 2, record2, first2, second2);
    add_record(ctx, 0, record0, first0, second0);
    pend_vblank_interrupt();
    fill_registers(ctx);
    CpuContext before = *ctx;

    check_events(ctx);

    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "first2", "second2 a0=5", "dispatcher"}));
    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
    EXPECT_EQ(ctx->hi, before.hi);
    EXPECT_EQ(ctx->lo, before.lo);
    EXPECT_EQ(ctx->cop0[12], 0x40000401u);
    EXPECT_EQ(ctx->cop0[14], 0u);
    EXPECT_FALSE(in_irq_handler());
    EXPECT_EQ(sched.check_depth, 0u);
    EXPECT_TRUE(recent_events_contain("IRQ enter stat=001 mask=001 sp=801FFE00"));
    EXPECT_TRUE(recent_events_contain("IRQ exit sp=801FFE00"));
}

// A return from inside the first handler ends everything: no further record,
// queue or exit hook. The interrupt is still pending, so another check comes.
TEST(BiosInterrupt, ReturnFromAHandlerSkipsTheRest) {
    CpuContext* ctx = bios_test_reset();
    std::vector<std::string> calls;
    seam_replace(first0, [&](CpuContext* c) {
        calls.push_back("first0");
        scramble_registers(c);
        bios_call(c, 0xB0, 0x17);
    });
    seam_replace(first2, [&](CpuContext*) { calls.push_back("first2"); });
    seam_replace(resume_point, [&](CpuContext*) { calls.push_back("dispatcher"); });
    install_exit_hook(ctx);
    add_record(ctx, 2, record2, first2, 0);
    add_record(ctx, 0, record0, first0, 0);
    pend_vblank_interrupt();
    fill_registers(ctx);
    CpuContext before = *ctx;

    check_events(ctx);

    EXPECT_EQ(calls, (std::vector<std::string>{"first0"}));
    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
    EXPECT_FALSE(in_irq_handler());
    EXPECT_EQ(ctx->deadline, 0u);
}

// The return can come from game code inside an event check inside the
// handlers (here an event handler run by the vertical blank): the checks it
// leaves unfinished must not count as still running.
TEST(BiosInterrupt, ReturnFromANestedEventCheckLeavesNoCheckRunning) {
    CpuContext* ctx = bios_test_reset();
    memory_card(0).path = "present";
    u32 h = bios_call(ctx, 0xB0, 0x08, 0xF4000001, 4, 0x1000, 0x80050400);
    bios_call(ctx, 0xB0, 0x0C, h);
    seam_replace(0x80050400, [&](CpuContext* c) {
        i_stat = 0;
        bios_call(c, 0xB0, 0x17);
    });
    seam_replace(resume_point, [&](CpuContext* c) {
        sched.scanline = vblank_scanline - 1;
        schedule_event(c, slot_scanline, 0);
        check_events(c);  // the next line is the vertical blank
    });
    install_exit_hook(ctx);
    bios_call(ctx, 0xA0, 0xAB, 0);
    pend_vblank_interrupt();
    fill_registers(ctx);
    CpuContext before = *ctx;

    check_events(ctx);

    EXPECT_EQ(sched.check_depth, 0u);
    EXPECT_FALSE(in_irq_handler());
    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
}

TEST(BiosInterrupt, ReturnOutsideAnInterruptEndsTheRun) {
    EXPECT_DEATH(
        {
            CpuContext* ctx = bios_test_reset();
            ctx->r[31] = 0x80086978;
            bios_call(ctx, 0xB0, 0x17);
        },
        "ReturnFromException outside an exception \\(ra=80086978\\)");
}

TEST(BiosInterrupt, ExitHookSetAndClear) {
    CpuContext* ctx = bios_test_reset();
    ctx->r[2] = 0x77;
    bios_call(ctx, 0xB0, 0x19, exit_buffer);
    EXPECT_EQ(bios.exit_hook, exit_buffer);
    bios_call(ctx, 0xB0, 0x18);
    EXPECT_EQ(bios.exit_hook, 0u);
    EXPECT_EQ(ctx->r[2], 0x77u);
}
