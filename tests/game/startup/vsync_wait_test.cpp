// The vertical-blank wait, on vertical blanks that the scanline clock makes
// and the game's own interrupt library counts.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/bus.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 vsync_wait_addr = 0x8008632c;
constexpr u32 vsync_wait_until_addr = 0x800864a4;
constexpr u32 vsync_callback_slot_set = 0x80086620;

CpuContext* vsync_machine() {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    bus_write(ctx, 0x1f801114, 0x100, 4);  // root counter 1 counts lines
    return ctx;
}

u32 vsync_wait(CpuContext* ctx, s32 mode) { return run(ctx, vsync_wait_addr, u32(mode)); }
u32 vsync_count() { return ram_read32(intr::vsync_count); }
u32 line_counter(CpuContext* ctx) { return bus_read(ctx, 0x1f801110, 4) & 0xffff; }

// Lets emulated time pass frame by frame, each vertical blank taken.
void frames_pass(CpuContext* ctx, int frames) {
    for (int i = 0; i < frames; i++) {
        ctx->cycles += frame_cycles;
        check_events(ctx);
    }
}

}  // namespace

TEST(VsyncWait, ModeZeroReturnsAfterTheNextVerticalBlankEachTime) {
    CpuContext* ctx = vsync_machine();
    vsync_wait(ctx, 0);
    EXPECT_EQ(vsync_count(), 1u);
    EXPECT_EQ(sched.scanline, vblank_scanline);
    u64 first = ctx->cycles;
    vsync_wait(ctx, 0);
    EXPECT_EQ(vsync_count(), 2u);
    EXPECT_EQ(sched.scanline, vblank_scanline);
    EXPECT_GE(ctx->cycles - first, frame_cycles - 100);
    EXPECT_LE(ctx->cycles - first, frame_cycles + 100);
    // Each waiting call records where it ended.
    EXPECT_EQ(ram_read32(intr::vsync_last_count), 2u);
    EXPECT_EQ(ram_read32(intr::vsync_last_lines), line_counter(ctx));
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(VsyncWait, ModeNWaitsForNMinusOneBlanksSinceTheLastWaitingCallThenOneMore) {
    CpuContext* ctx = vsync_machine();
    vsync_wait(ctx, 0);
    u32 c = vsync_count();
    vsync_wait(ctx, 3);
    EXPECT_EQ(vsync_count(), c + 3);
    // Two blanks have passed already: only one more is waited for.
    frames_pass(ctx, 2);
    EXPECT_EQ(vsync_count(), c + 5);
    vsync_wait(ctx, 3);
    EXPECT_EQ(vsync_count(), c + 6);
}

TEST(VsyncWait, NegativeModeAndModeOneAnswerAtOnce) {
    CpuContext* ctx = vsync_machine();
    vsync_wait(ctx, 0);
    u32 last_count = ram_read32(intr::vsync_last_count);
    u32 last_lines = ram_read32(intr::vsync_last_lines);
    ctx->cycles += 10 * scanline_cycles;
    check_events(ctx);
    u64 before = ctx->cycles;
    EXPECT_EQ(vsync_wait(ctx, 1), 10u);  // lines since the last waiting call
    EXPECT_EQ(vsync_wait(ctx, -1), vsync_count());
    EXPECT_EQ(vsync_wait(ctx, -5), vsync_count());
    EXPECT_LT(ctx->cycles - before, scanline_cycles);
    EXPECT_EQ(ram_read32(intr::vsync_last_count), last_count);
    EXPECT_EQ(ram_read32(intr::vsync_last_lines), last_lines);
}

TEST(VsyncWait, HostServicesRunFirstInEveryCallWithTheCallersRegisters) {
    CpuContext* ctx = vsync_machine();
    std::vector<u32> modes;
    frame_services_seen.probe = [&](CpuContext* c) {
        modes.push_back(c->r[4]);
        EXPECT_EQ(c->r[29], 0x801fff00u);
        EXPECT_EQ(c->r[31], test_return);
        EXPECT_EQ(frame_services_seen.last_site, vsync_wait_addr);
    };
    vsync_wait(ctx, -1);
    vsync_wait(ctx, 1);
    vsync_wait(ctx, 0);
    EXPECT_EQ(modes, (std::vector<u32>{0xffffffffu, 1, 0}));
}

TEST(VsyncWait, InterlacedDisplayAlsoWaitsForTheFieldToChange) {
    // The status word the library reads comes through a pointer of the game's
    // data; here it is a RAM word whose field bit a vertical-blank callback
    // flips at every second blank.
    for (bool interlaced : {false, true}) {
        CpuContext* ctx = vsync_machine();
        constexpr u32 status = 0x800a3f50;
        ram_write32(intr::vsync_status_ptr, status);
        ram_write32(status, interlaced ? 1u << 22 : 0);
        seam_replace(0x80050000, [](CpuContext*) {
            if (ram_read32(intr::vsync_count) % 2 == 0) ram_write32(status, ram_read32(status) ^ 0x80000000u);
        });
        run(ctx, vsync_callback_slot_set, 1, 0x80050000);
        vsync_wait(ctx, 0);
        EXPECT_EQ(vsync_count(), interlaced ? 2u : 1u) << interlaced;
    }
}

TEST(VsyncWaitUntil, TimesOutAfterItsPollsAndSwitchesTheAutomaticAcknowledgesOff) {
    CpuContext* ctx = vsync_machine();
    // Factor 0 gives up at the first poll.
    run(ctx, vsync_wait_until_addr, vsync_count() + 5, 0);
    ASSERT_EQ(game_texts_seen.size(), 1u);
    EXPECT_EQ(game_texts_seen[0], "VSync: timeout\n");
    auto calls = bios_calls_seen();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], (BiosCallSeen{'B', 0x3F, intr::text_vsync_timeout, 0, 0x800864f8}));
    EXPECT_EQ(calls[calls.size() - 2], (BiosCallSeen{'B', 0x5B, 0, 0, 0x80086500}));
    EXPECT_EQ(calls[calls.size() - 1], (BiosCallSeen{'C', 0x0A, 3, 0, 0x8008650c}));
    EXPECT_EQ(bios.autoack[3], 0u);
    EXPECT_EQ(vsync_count(), 0u);

    // Factor 1 without vertical blanks: 524,288 polls, then the same.
    ctx = startup_reset();
    u64 before = ctx->cycles;
    run(ctx, vsync_wait_until_addr, 1, 1);
    EXPECT_EQ(game_texts_seen.size(), 1u);
    EXPECT_GT(ctx->cycles - before, 524288u * 8);
    // A target already reached returns at once without a print.
    ram_write32(intr::vsync_count, 7);
    run(ctx, vsync_wait_until_addr, 7, 0);
    EXPECT_EQ(game_texts_seen.size(), 1u);
}
