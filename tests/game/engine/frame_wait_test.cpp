// The vertical-blank callback and the frame waits, on vertical blanks that
// the scanline clock makes and the game's interrupt library delivers.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/engine_words.h"
#include "game/engine/frame_records.h"
#include "game/engine/frame_wait.h"
#include "game/engine/voice_stream.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace engine;

constexpr u32 vsync_callback_set = 0x800865ec;

// The interrupt library started and the game's callback installed, as the
// init sequence leaves them.
CpuContext* vblank_machine() {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    run(ctx, vsync_callback_set, vblank_callback_addr);
    return ctx;
}

u32 counter() { return ram_read32(frame_counter); }

// The event checks since `from`, and the cycle counts they ran at (the last
// 64 at most).
struct Checks {
    u32 count;
    std::vector<u64> cycles;
};
Checks checks_since(u32 from) {
    Checks c{sched.history_index - from, {}};
    for (u32 i = std::max(from, sched.history_index - std::min(c.count, 64u)); i < sched.history_index; i++)
        c.cycles.push_back(sched.history[i & 63].cycles);
    return c;
}

// While the line counter stands at the vertical blank: the deadline of the
// line that raised it (the clock is re-armed a line further on).
u64 blank_line_deadline() { return sched.deadline[slot_scanline] - scanline_cycles; }

}  // namespace

TEST(FrameWait, ReturnsRightAfterTheNthVerticalBlankSkippingToEachDeadline) {
    for (u32 n : {1u, 3u}) {
        CpuContext* ctx = vblank_machine();
        run(ctx, frame_wait_addr, 1);  // now just after a vertical blank
        u32 before = counter();
        u32 blanks = ram_read32(intr::vsync_count);
        u32 from = sched.history_index;
        SCOPED_TRACE(n);
        EXPECT_EQ(run(ctx, frame_wait_addr, n), 0u);
        EXPECT_EQ(counter(), before + n);
        EXPECT_EQ(ram_read32(intr::vsync_count), blanks + n);
        EXPECT_EQ(sched.scanline, vblank_scanline);
        // Straight after the blank: only the interrupt's own work lies between.
        EXPECT_LT(ctx->cycles - blank_line_deadline(), 2000u);
        // One event check per scanline, each exactly at its line's deadline,
        // besides the one that the interrupt's return asks for at each blank.
        Checks checks = checks_since(from);
        EXPECT_GE(checks.count, n * scanlines_per_frame);
        EXPECT_LE(checks.count, n * (scanlines_per_frame + 1));
        u64 phase = sched.deadline[slot_scanline] % scanline_cycles;
        u32 off_deadline = 0;
        for (u64 c : checks.cycles) off_deadline += c % scanline_cycles != phase;
        EXPECT_LE(off_deadline, n);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(FrameWaitPlain, PollsInstructionByInstructionToTheSameBlank) {
    CpuContext* ctx = vblank_machine();
    run(ctx, frame_wait_plain_addr, 1);
    u32 before = counter();
    u32 from = sched.history_index;
    EXPECT_EQ(run(ctx, frame_wait_plain_addr, 2), 0u);
    EXPECT_EQ(counter(), before + 2);
    EXPECT_EQ(sched.scanline, vblank_scanline);
    EXPECT_LT(ctx->cycles - blank_line_deadline(), 2000u);
    // The polls overshoot the deadlines instead of landing on them.
    Checks checks = checks_since(from);
    EXPECT_GE(checks.count, 2 * scanlines_per_frame - 1);
    u64 phase = sched.deadline[slot_scanline] % scanline_cycles;
    size_t off_deadline = 0;
    for (u64 c : checks.cycles) off_deadline += c % scanline_cycles != phase;
    EXPECT_GT(off_deadline, checks.cycles.size() / 2);
}

TEST(FrameWait, NoWaitForZeroOrAWrappingTarget) {
    struct Case {
        u32 counter, n;
    };
    for (u32 routine : {frame_wait_addr, frame_wait_plain_addr}) {
        for (Case c : {Case{5, 0}, Case{0xfffffffe, 5}, Case{0xffffffff, 1}}) {
            CpuContext* ctx = vblank_machine();
            ram_write32(frame_counter, c.counter);
            u64 cycles = ctx->cycles;
            u32 checks = sched.history_index;
            ctx->r[2] = 0x5a5a5a5a;
            EXPECT_EQ(run(ctx, routine, c.n), 0u);
            EXPECT_EQ(ctx->cycles, cycles) << std::hex << routine << " " << c.counter << " " << c.n;
            EXPECT_EQ(sched.history_index, checks);
            EXPECT_EQ(counter(), c.counter);
        }
    }
}

TEST(VblankCallback, PlayTimeCountsOnlyWhileNeitherFlagHoldsIt) {
    struct Case {
        u32 update, camera;
        u32 play_blanks;
    };
    for (Case c : {Case{0, 0, 2}, Case{1, 0, 0}, Case{0, 7, 0}, Case{1, 1, 0}}) {
        CpuContext* ctx = vblank_machine();
        ram_write32(update_flag, c.update);
        ram_write32(camera_flag, c.camera);
        ram_write32(frame_counter, 40);
        ram_write32(play_counter, 1000);
        run(ctx, frame_wait_addr, 2);
        EXPECT_EQ(counter(), 42u);
        EXPECT_EQ(ram_read32(play_counter), 1000 + c.play_blanks) << c.update << " " << c.camera;
    }
}

TEST(VblankCallback, FlipsOnRequestOnceAndServesStreamsWhileEnabled) {
    CpuContext* ctx = startup_reset();
    std::vector<u32> flips, services;
    seam_replace(display_flip_vblank_addr, [&](CpuContext* c) {
        flips.push_back(c->r[31]);
        EXPECT_NE(ram_read32(vblank_flip_request), 0u);  // cleared only afterwards
    });
    seam_replace(voice_stream_service_addr, [&](CpuContext* c) { services.push_back(c->r[31]); });
    ram_write32(vblank_flip_request, 1);
    ram_write32(stream_service_enable, 1);
    run(ctx, vblank_callback_addr);
    run(ctx, vblank_callback_addr);
    EXPECT_EQ(flips, std::vector<u32>{0x800664b8});
    EXPECT_EQ(ram_read32(vblank_flip_request), 0u);
    EXPECT_EQ(services, (std::vector<u32>{0x800664d4, 0x800664d4}));
    ram_write32(stream_service_enable, 0);
    run(ctx, vblank_callback_addr);
    EXPECT_EQ(services.size(), 2u);
    EXPECT_EQ(counter(), 3u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}
