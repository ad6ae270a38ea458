// The counter driver of the sequencer tick on the machine's real root
// counter 2 and the game's interrupt library: over one emulated second the
// tick routine runs as often as the rate asks.
#include <gtest/gtest.h>

#include "game/sound/seq_tick_drivers.h"
#include "game/sound/seq_words.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 tick_counter = 0x80050000;  // stands for the tick routine
constexpr u64 one_second = 33868800;

CpuContext* driver_machine() {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    ram_write32(seq::counter_registers, 0x1f801100);
    ram_write32(seq::irq_registers, 0x1f801070);
    for (u32 i = 0; i < 3; i++) ram_write32(seq::counter_irq_bits + 4 * i, 0x10u << i);
    ram_write32(seq::tick_routine, tick_counter);
    ram_write32(seq::no_tick_flag, 0);
    ram_write32(seq::tick_half_phase, 0);
    return ctx;
}

}  // namespace

TEST(SeqTickDrivers, CounterTicksAtTheRateOverOneSecond) {
    for (u32 rate : {60u, 69u, 70u, 2u, 3u}) {
        CpuContext* ctx = driver_machine();
        u32 ticks = 0;
        seam_replace(tick_counter, [&](CpuContext*) { ticks++; });
        ram_write32(seq::tick_mode, rate);
        run(ctx, seq_tick_install_addr, 0);
        u64 end = ctx->cycles + one_second;
        while (ctx->cycles < end) {
            ctx->cycles += 1000;
            if (ctx->cycles >= ctx->deadline) check_events(ctx);
        }
        const u32 want = rate == 2 ? 240 : rate == 3 ? 120 : rate;
        EXPECT_NEAR(double(ticks), double(want), 1.0) << rate;

        run(ctx, seq_tick_remove_addr);  // the handler goes, the counter runs on
        ticks = 0;
        end = ctx->cycles + one_second / 4;
        while (ctx->cycles < end) {
            ctx->cycles += 1000;
            if (ctx->cycles >= ctx->deadline) check_events(ctx);
        }
        EXPECT_EQ(ticks, 0u) << rate;
    }
}
