// The controller library's time-out on root counter 2: units of eight cycles
// at both clock rates, across the counter's wrap at 0x10000 or at its target.
#include <gtest/gtest.h>

#include "game/pad/pad_words.h"
#include "tests/game/pad/pad_machine.h"

using namespace padt;

namespace {

constexpr u32 timeout_start = 0x8009f92c, timeout_expired = 0x8009f94c;

}  // namespace

TEST(PadTimeout, CountsUnitsOfEightCyclesAcrossTheCountersWrap) {
    struct Case {
        const char* what;
        u32 mode, target, count;  // the counter's set-up and its value at the start
        u32 limit;
    } cases[] = {
        {"full clock", 0x0000, 0, 0x1000, 60},
        {"one eighth of the clock", 0x0200, 0, 0x1000, 60},
        {"full clock across 0x10000", 0x0000, 0, 0xff00, 430},
        {"one eighth across 0x10000", 0x0200, 0, 0xfff0, 430},
        {"full clock across the target", 0x0008, 0x2000, 0x1ff0, 145},
        {"one eighth across the target", 0x0208, 0x0400, 0x03f8, 400},
    };
    for (const Case& c : cases) {
        for (bool expire : {false, true}) {
            CpuContext* ctx = pad_reset();
            bus_write(ctx, padw::rcnt2_mode, c.mode, 2);
            bus_write(ctx, padw::rcnt2_target, c.target, 2);
            bus_write(ctx, padw::rcnt2_count, c.count, 2);
            run(ctx, timeout_start, c.limit);
            u64 t0 = ctx->cycles;
            EXPECT_EQ(ram_read32(padw::timeout_limit), c.limit);
            EXPECT_EQ(ram_read32(padw::timeout_t0), c.count) << c.what;
            // Two units either side of the limit's wall-clock time.
            ctx->cycles = t0 + 8 * u64(c.limit) + (expire ? 16 : -16);
            EXPECT_EQ(run(ctx, timeout_expired), expire ? 1u : 0u) << c.what;
        }
    }
}
