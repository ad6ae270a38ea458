#include <gtest/gtest.h>

#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/timers.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 counter_reg(int n) { return 0x1F801100 + 16 * n; }
constexpr u32 mode_reg(int n) { return 0x1F801104 + 16 * n; }
constexpr u32 target_reg(int n) { return 0x1F801108 + 16 * n; }

// The machine's scanline clock, armed as start-up arms it.
CpuContext* machine_with_scanlines() {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;  // a stack pointer the event check accepts
    schedule_event(ctx, slot_scanline, scanline_cycles);
    return ctx;
}

void scanlines(CpuContext* ctx, u32 n) {
    for (u32 i = 0; i < n; i++) {
        ctx->cycles = sched.deadline[slot_scanline];
        check_events(ctx);
    }
}

}  // namespace

TEST(RootCounters, DividedClocksCarryTheirRemainder) {
    CpuContext* ctx = machine_with_scanlines();
    bus_write(ctx, mode_reg(0), 0x100, 4);  // dot clock
    bus_write(ctx, mode_reg(2), 0x200, 4);  // system clock / 8
    bus_write(ctx, mode_reg(1), 0x000, 4);  // system clock
    scanlines(ctx, 1);
    EXPECT_EQ(root_counters[0].counter, 421u);
    EXPECT_EQ(root_counters[0].remainder, 30u);
    EXPECT_EQ(root_counters[2].counter, 268u);
    EXPECT_EQ(root_counters[2].remainder, 2u);
    EXPECT_EQ(root_counters[1].counter, 2146u);
    scanlines(ctx, 1);
    EXPECT_EQ(root_counters[0].counter, 421u + 422);
    EXPECT_EQ(root_counters[0].remainder, 4u);

    // A register read between scanlines catches up on the spot.
    ctx->cycles += 100;
    EXPECT_EQ(bus_read(ctx, counter_reg(1), 4), 2146u * 2 + 100);
    EXPECT_EQ(bus_read(ctx, counter_reg(2), 2), 536u + 13);  // 100 cycles and the 4 carried
}

TEST(RootCounters, HblankCounterInterruptsAtTargetOnceWithoutRepeat) {
    CpuContext* ctx = machine_with_scanlines();
    bus_write(ctx, target_reg(1), 240, 4);
    bus_write(ctx, mode_reg(1), 0x118, 4);  // hblank clock, reset at target, interrupt at target
    scanlines(ctx, 239);
    EXPECT_EQ(root_counters[1].counter, 239u);
    EXPECT_EQ(i_stat & irq_timer1, 0u);
    scanlines(ctx, 1);
    EXPECT_EQ(root_counters[1].counter, 0u);
    EXPECT_EQ(i_stat & irq_timer1, u32(irq_timer1));
    u32 mode = bus_read(ctx, mode_reg(1), 4);
    EXPECT_EQ(mode, 0x918u);  // reached target; interrupt request bit now clear
    EXPECT_EQ(bus_read(ctx, mode_reg(1), 4), 0x118u);  // the read cleared the reached bits

    i_stat = 0;
    scanlines(ctx, 240);
    EXPECT_EQ(root_counters[1].mode & 0x800, 0x800u);
    EXPECT_EQ(i_stat & irq_timer1, 0u);  // not re-armed until the mode is written

    bus_write(ctx, mode_reg(1), 0x158, 4);  // the same with repeat
    scanlines(ctx, 480);
    EXPECT_EQ(i_stat & irq_timer1, u32(irq_timer1));
    EXPECT_EQ(root_counters[1].armed, 1);
}

TEST(RootCounters, AdvanceRules) {
    struct Case {
        const char* what;
        u32 mode, target, counter;
        u64 ticks;
        u8 armed;
        u32 counter_after, mode_after;
        bool irq;
    };
    const Case cases[] = {
        {"wrap through target 0 with irq at wrap", 0x420, 0, 0xFFF0, 0x20, 1, 0x0010, 0x1820, true},
        {"wrap with irq at target and wrap", 0x430, 0, 0xFFF0, 0x20, 1, 0x0010, 0x1830, true},
        {"target reached, irq at target", 0x410, 0x100, 0xF0, 0x20, 1, 0x110, 0x810, true},
        {"target reached, no irq bits", 0x400, 0x100, 0xF0, 0x20, 1, 0x110, 0xC00, false},
        {"counter already past target", 0x410, 0x100, 0x200, 0x10, 1, 0x210, 0x410, false},
        {"wrap past a lower target", 0x420, 0x100, 0x200, 0xFE10, 1, 0x0010, 0x1420 & ~0x400, true},
        {"reset at target", 0x418, 0x100, 0xF0, 0x120, 1, 0x10, 0x818, true},
        {"reset at target 0 means 0x10000", 0x408, 0, 0xFFFF, 1, 1, 0, 0xC08, false},
        {"below target", 0x418, 0x100, 0xF0, 0x0F, 1, 0xFF, 0x418, false},
        {"disarmed", 0x410, 0x100, 0xF0, 0x20, 0, 0x110, 0xC10, false},
        {"no ticks", 0x418, 0x100, 0x100, 0, 1, 0x100, 0x418, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        RootCounter& t = root_counters[2];
        t.mode = c.mode;
        t.target = c.target;
        t.counter = c.counter;
        t.armed = c.armed;
        timer_advance(ctx, 2, c.ticks);
        EXPECT_EQ(t.counter, c.counter_after) << c.what;
        EXPECT_EQ(t.mode, c.mode_after) << c.what;
        EXPECT_EQ(i_stat == irq_timer2, c.irq) << c.what;
        EXPECT_EQ(t.armed, c.irq ? 0 : c.armed) << c.what;  // no repeat: one interrupt disarms
    }
}

TEST(RootCounters, WritesSetCounterModeAndTarget) {
    CpuContext* ctx = test_machine_reset();
    ctx->cycles = 500;
    bus_write(ctx, counter_reg(0), 0x12345, 4);
    EXPECT_EQ(root_counters[0].counter, 0x2345u);
    EXPECT_EQ(root_counters[0].last_update, 500u);
    root_counters[0].armed = 0;
    bus_write(ctx, mode_reg(0), 0xFFFF, 4);  // bits 10-15 are not writable; bit 10 comes back set
    EXPECT_EQ(root_counters[0].mode, 0x7FFu);
    EXPECT_EQ(root_counters[0].counter, 0u);
    EXPECT_EQ(root_counters[0].armed, 1);
    bus_write(ctx, target_reg(0), 0xABCDE, 4);
    EXPECT_EQ(bus_read(ctx, target_reg(0), 4), 0xBCDEu);
    EXPECT_EQ(bus_read(ctx, 0x1F80110C, 4), 0u);  // no register there
    EXPECT_EQ(bus_read(ctx, 0x1F801124, 4), 0x400u);
}
