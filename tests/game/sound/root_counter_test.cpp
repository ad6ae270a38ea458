// The root-counter routines on the machine's real counters and interrupt mask.
#include <gtest/gtest.h>

#include "game/sound/root_counter.h"
#include "game/sound/seq_words.h"
#include "runtime/bus.h"
#include "runtime/timers.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 irq_mask = 0x1F801074;

// The library's pointer words as the game's data holds them.
CpuContext* counter_machine() {
    CpuContext* ctx = startup_reset();
    ram_write32(seq::counter_registers, 0x1f801100);
    ram_write32(seq::irq_registers, 0x1f801070);
    for (u32 i = 0; i < 3; i++) ram_write32(seq::counter_irq_bits + 4 * i, 0x10u << i);
    return ctx;
}

}  // namespace

TEST(RootCounterSet, ProgramsTheTargetAndTheModeOfTheFlags) {
    struct Case {
        u32 id, target, flags, mode;
    };
    const Case cases[] = {
        {0xf2000002, 17640, 0x1000, 0x258}, {0, 100, 0x1011, 0x59}, {1, 200, 0, 0x148}, {2, 300, 1, 0x48}};
    for (const Case& c : cases) {
        CpuContext* ctx = counter_machine();
        const RootCounter& t = root_counters[c.id & 0xFFFF];
        EXPECT_EQ(run(ctx, root_counter_set_addr, c.id, c.target, c.flags), 1u);
        EXPECT_EQ(t.mode & 0x3FF, c.mode) << std::hex << c.mode;
        EXPECT_EQ(t.target, c.target) << std::hex << c.mode;
    }
    // Counter 3 does not exist: 0, and no counter changes.
    CpuContext* ctx = counter_machine();
    RootCounter before[3];
    std::copy(root_counters, root_counters + 3, before);
    EXPECT_EQ(run(ctx, root_counter_set_addr, 0xf2000003, 5, 0), 0u);
    EXPECT_EQ(run(ctx, root_counter_reset_addr, 0xf2000003), 0u);
    EXPECT_EQ(run(ctx, root_counter_get_addr, 3), 0u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(root_counters[i].mode, before[i].mode);
        EXPECT_EQ(root_counters[i].target, before[i].target);
    }
}

TEST(RootCounter, ResetGetAndTheInterruptMaskBits) {
    CpuContext* ctx = counter_machine();
    run(ctx, root_counter_set_addr, 1, 0xFFFF, 1);  // the system clock
    ctx->cycles += 5000;
    EXPECT_GT(run(ctx, root_counter_get_addr, 1), 4000u);
    EXPECT_EQ(run(ctx, root_counter_reset_addr, 0x10001), 1u);
    EXPECT_LT(run(ctx, root_counter_get_addr, 1), 100u);

    bus_write(ctx, irq_mask, 0x1, 4);
    EXPECT_EQ(run(ctx, root_counter_irq_enable_addr, 2), 1u);
    EXPECT_EQ(bus_read(ctx, irq_mask, 4), 0x41u);
    EXPECT_EQ(run(ctx, root_counter_irq_disable_addr, 2), 1u);
    EXPECT_EQ(bus_read(ctx, irq_mask, 4), 0x1u);
}
