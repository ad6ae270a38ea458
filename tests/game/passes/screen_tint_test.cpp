// The screen tint's state: starts with their priorities, the colour tint
// falling to its end, the fade to black rising to 255 and holding, and the
// reset.
#include <gtest/gtest.h>

#include "game/passes/screen_tint.h"
#include "tests/game/passes/overlay_machine.h"

using namespace overlay_test;
using namespace tint;

namespace {

// screen_tint_start with its two stack arguments.
void start(CpuContext* ctx, u32 r, u32 g, u32 b, u32 n, u32 prio, u32 index) {
    ctx->r[29] = 0x801ffe00;
    ram_write32(0x801ffe00 + 16, prio);
    ram_write32(0x801ffe00 + 20, index);
    run(ctx, screen_tint_start_addr, r, g, b, n);
}
void step(CpuContext* ctx) { run(ctx, screen_tint_step_addr); }
u32 colour_of(u32 i) { return ram_read32(colour + 4 * i); }

}  // namespace

TEST(ScreenTint, ARedTintOfEightStepsFallsAndEnds) {
    CpuContext* ctx = overlay_machine();
    run(ctx, screen_tint_reset_addr);
    start(ctx, 0x1ff, 0x100, 0, 8, 0x305, 9);  // only the low bytes count
    EXPECT_EQ(colour_of(0), 0xff0000u);
    EXPECT_EQ(colour_of(1), 0u);
    EXPECT_EQ(ram_read32(colour_step), 0x1fe000u);
    EXPECT_EQ(ram_read32(frames), 8u);
    EXPECT_EQ(ram_read8(priority), 5u);
    EXPECT_EQ(ram_read32(ot_index), 9u);
    for (int i = 0; i < 7; i++) step(ctx);
    EXPECT_EQ(colour_of(0), 0xff0000u - 7 * 0x1fe000u);  // 31.875
    EXPECT_EQ(ram_read32(frames), 1u);
    step(ctx);
    EXPECT_EQ(ram_read32(frames), 0u);
    EXPECT_EQ(ram_read8(priority), 0u);
    EXPECT_EQ(colour_of(0), 0xff0000u - 7 * 0x1fe000u);
    step(ctx);  // off: nothing moves
    EXPECT_EQ(colour_of(0), 0xff0000u - 7 * 0x1fe000u);
}

TEST(ScreenTint, PrioritiesAndZeroSteps) {
    struct Case {
        u32 prio;
        bool replaces;
    };
    for (Case c : {Case{2, false}, Case{3, true}, Case{200, true}}) {
        CpuContext* ctx = overlay_machine();
        run(ctx, screen_tint_reset_addr);
        start(ctx, 10, 20, 30, 5, 3, 1);
        step(ctx);
        start(ctx, 200, 0, 0, 4, c.prio, 7);
        EXPECT_EQ(colour_of(0), c.replaces ? 200u << 16 : (10u << 16) - (10u << 16) / 5) << c.prio;
        EXPECT_EQ(ram_read32(frames), c.replaces ? 4u : 4u) << c.prio;
        EXPECT_EQ(ram_read8(priority), c.replaces ? c.prio : 3u) << c.prio;
        EXPECT_EQ(ram_read32(ot_index), c.replaces ? 7u : 1u) << c.prio;
    }
    // No steps: nothing at all changes, priority and index included.
    CpuContext* ctx = overlay_machine();
    run(ctx, screen_tint_reset_addr);
    start(ctx, 10, 20, 30, 5, 3, 1);
    start(ctx, 99, 99, 99, 0, 9, 4);
    EXPECT_EQ(colour_of(0), 10u << 16);
    EXPECT_EQ(ram_read8(priority), 3u);
    EXPECT_EQ(ram_read32(ot_index), 1u);
    EXPECT_EQ(ram_read32(frames), 5u);
}

TEST(ScreenTint, TheFadeToBlackRisesToFullAndHoldsUntilReset) {
    CpuContext* ctx = overlay_machine();
    run(ctx, screen_tint_reset_addr);
    EXPECT_EQ(run(ctx, screen_tint_flash_done_addr), 1u);  // none started yet
    ram_write32(frames, 3);
    run(ctx, screen_tint_flash_addr, 32, 1);
    EXPECT_EQ(ram_read32(colour_step), 0x7f800u);
    EXPECT_EQ(ram_read8(priority), 255u);
    EXPECT_EQ(ram_read32(flash_active), 1u);
    EXPECT_EQ(ram_read32(frames), 3u);  // untouched
    EXPECT_EQ(run(ctx, screen_tint_flash_done_addr), 0u);
    for (int i = 0; i < 31; i++) step(ctx);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(colour_of(i), 0xf70800u) << i;
    EXPECT_EQ(ram_read32(frames), 3u);  // the colour tint does not step meanwhile
    step(ctx);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(colour_of(i), 0xff0000u) << i;
    EXPECT_EQ(run(ctx, screen_tint_flash_done_addr), 1u);
    step(ctx);
    EXPECT_EQ(colour_of(0), 0xff0000u);
    EXPECT_EQ(ram_read32(flash_active), 1u);
    run(ctx, screen_tint_reset_addr);
    EXPECT_EQ(ram_read32(flash_active), 0u);
    EXPECT_EQ(ram_read32(frames), 0u);
    EXPECT_EQ(ram_read8(priority), 0u);
    EXPECT_EQ(colour_of(0), 0xff0000u);
    // Zero steps: the step is the processor's -1 for a division by zero.
    run(ctx, screen_tint_flash_addr, 0, 0);
    EXPECT_EQ(ram_read32(colour_step), 0xffffffffu);
}
