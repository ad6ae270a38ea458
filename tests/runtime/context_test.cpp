#include <gtest/gtest.h>

#include "runtime/cpu_context.h"
#include "tests/support/machine.h"

TEST(CycleCharge, QuarterCyclesCarryThroughTheRemainder) {
    struct Case {
        u32 factor, remainder_in, n;
        u64 cycles_added;
        u32 remainder_out;
    };
    const Case cases[] = {
        {8, 0, 3, 6, 0},  // two cycles an instruction
        {1, 0, 3, 0, 3},  // a quarter cycle an instruction, carried
        {1, 3, 1, 1, 0},  // the carried quarters make a whole cycle
        {8, 3, 1, 2, 3},  // the remainder survives factor 8
        {1, 2, 7, 2, 1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        cycle_factor = c.factor;
        cycle_remainder = c.remainder_in;
        ctx->cycles = 100;
        charge_instructions(ctx, c.n);
        EXPECT_EQ(ctx->cycles, 100 + c.cycles_added) << c.factor << " " << c.remainder_in << " " << c.n;
        EXPECT_EQ(cycle_remainder, c.remainder_out);
    }
    cycle_factor = 8;
    cycle_remainder = 0;
}
