// The library's reset levels and mode entries, with their traces.
#include <vector>

#include "game/gpu_lib/mode_entries.h"
#include "game/startup/intr_callbacks.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

std::vector<u8> state_bytes() {
    return std::vector<u8>(ram + (video_mode & ram_mask), ram + ((timeout_polls + 4) & ram_mask));
}

void state_scribble() {
    ram_write8(trace_level, 2);
    ram_write8(queue_mode, 0);
    ram_write8(display_mode_extra, 1);
    ram_write32(done_callback, 0x80061000);
    ram_write32(done_pending, 1);
    for (u32 i = 0; i < 92; i++) ram_write8(current_draw_env + i, u8(i));
    for (u32 i = 0; i < 20; i++) ram_write8(current_display_env + i, u8(i));
    ram_write32(queue_head, 7);
    ram_write32(queue_tail, 3);
}

}  // namespace

TEST(GpuReset, FullLevelsClearTheStateAndTakeTheLimitsOfTheGpuKind) {
    struct Case {
        u32 level;
        bool prints;
        u32 kind;
        std::vector<PortWord> gp1;
    };
    const std::vector<Case> cases = {
        {0, true, 1, words('1', {0x00000000, 0x10000007})},
        {3, true, 0, words('1', {0x02000000, 0x01000000})},
        {5, false, 0, words('1', {0x00000000})},
        {8, true, 2, words('1', {0x00000000, 0x10000007, 0x09000001})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CpuContext* ctx = gpu_lib_machine();
        int inits = 0;
        seam_replace(0x8008655c, [&](CpuContext*) { inits++; });
        state_scribble();
        EXPECT_EQ(run(ctx, gpu_reset_addr, c.level), c.kind);
        EXPECT_EQ(words_of('1'), c.gp1);
        EXPECT_EQ(inits, 1);
        EXPECT_TRUE(trace_calls.empty());  // a full reset has no trace
        auto calls = bios_calls_seen();
        std::vector<BiosCallSeen> expected;
        if (c.prints) expected.push_back({'A', 0x3F, text_reset, lib_ident, 0x80088000});
        expected.push_back({'A', 0x49, driver_table_addr & 0x00ffffff, calls.back().a1, 0x80088034});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(game_texts_seen.size(), c.prints ? 1u : 0u);
        EXPECT_EQ(ram_read8(gpu_kind), c.kind);
        EXPECT_EQ(ram_read8(queue_mode), 1);
        EXPECT_EQ(ram_read8(trace_level), 0);
        EXPECT_EQ(ram_read8(display_mode_extra), 0);
        EXPECT_EQ(ram_read32(done_callback), 0u);
        EXPECT_EQ(ram_read32(done_pending), 0u);
        EXPECT_EQ(ram_read16(vram_width_limit), 1024);
        EXPECT_EQ(ram_read16(vram_height_limit), c.kind == 2 ? 1024 : 512);
        for (u32 i = 0; i < 92; i++) ASSERT_EQ(ram_read8(current_draw_env + i), 0xff) << i;
        for (u32 i = 0; i < 20; i++) ASSERT_EQ(ram_read8(current_display_env + i), 0xff) << i;
        EXPECT_EQ(ram_read32(driver_table), driver_table_addr);
        EXPECT_EQ(ram_read32(trace_print), trace_fn);
        EXPECT_EQ(queue_count(), 0u);
    }
}

TEST(GpuReset, OtherLevelsOnlyEmptyTheQueueThroughTheDriver) {
    for (u32 level : {1u, 2u, 4u, 6u, 7u}) {
        SCOPED_TRACE(level);
        CpuContext* ctx = gpu_lib_machine();
        state_scribble();
        std::vector<u8> before = state_bytes();
        EXPECT_EQ(run(ctx, gpu_reset_addr, level), 0u);
        EXPECT_EQ(trace_calls, (std::vector<TraceCall>{{text_soft_reset, level, 0, 0, trace_calls.at(0).stack}}));
        EXPECT_EQ(ram_read32(queue_head), 0u);
        EXPECT_EQ(ram_read32(queue_tail), 0u);
        // Nothing else in the record changes but the mask the driver kept.
        std::vector<u8> after = state_bytes();
        for (u32 a : {queue_head, queue_tail, mask_saved_reset})
            for (u32 i = 0; i < 4; i++) after[a - video_mode + i] = before[a - video_mode + i];
        EXPECT_EQ(after, before);
        // The driver reset runs at level 1 whatever the level given.
        EXPECT_EQ(words_of('1'), words('1', {0x02000000, 0x01000000}));
    }
}

TEST(GpuTraceLevel, StoresTheLowByteAndPrintsWheneverItIsNotZero) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    ram_write8(display_mode_extra, 1);
    EXPECT_EQ(run(ctx, gpu_set_trace_level_addr, 0x100), 2u);
    EXPECT_EQ(ram_read8(trace_level), 0);
    EXPECT_TRUE(trace_calls.empty());
    EXPECT_EQ(run(ctx, gpu_set_trace_level_addr, 1), 0u);
    EXPECT_EQ(trace_calls, (std::vector<TraceCall>{{text_trace_level, 1, 1, 1, trace_calls.at(0).stack}}));
    EXPECT_EQ(run(ctx, gpu_get_trace_level_addr), 1u);
}

TEST(GpuQueueMode, AChangeEmptiesTheQueueAndRemovesTheChannelCallback) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    run(ctx, dma_callback_set_addr, 2, gpu_queue_run_addr);
    ram_write32(queue_head, 5);
    ram_write32(queue_tail, 2);
    // The same mode: only the trace.
    EXPECT_EQ(run(ctx, gpu_set_queue_mode_addr, 1), 1u);
    EXPECT_EQ(queue_count(), 3u);
    EXPECT_EQ(dma2_callback(), gpu_queue_run_addr);
    // The whole word is compared, the low byte stored.
    EXPECT_EQ(run(ctx, gpu_set_queue_mode_addr, 0x101), 1u);
    EXPECT_EQ(ram_read8(queue_mode), 1);
    EXPECT_EQ(queue_count(), 0u);
    EXPECT_EQ(dma2_callback(), 0u);
    EXPECT_EQ(run(ctx, gpu_set_queue_mode_addr, 0), 1u);
    EXPECT_EQ(ram_read8(queue_mode), 0);
    ASSERT_EQ(trace_calls.size(), 3u);
    EXPECT_EQ(trace_calls[1].text, text_queue_mode);
    EXPECT_EQ(trace_calls[1].a1, 0x101u);
}

TEST(GpuModeEntries, DoneCallbackDisplayEnableAndSyncPassThroughTheirSlots) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    EXPECT_EQ(run(ctx, gpu_set_done_callback_addr, 0x80061000), 0u);
    EXPECT_EQ(run(ctx, gpu_set_done_callback_addr, 0), 0x80061000u);
    for (u32 i = 0; i < 20; i++) ram_write8(current_display_env + i, 0);
    EXPECT_EQ(run(ctx, gpu_display_enable_addr, 0), 3u);
    for (u32 i = 0; i < 20; i++) ASSERT_EQ(ram_read8(current_display_env + i), 0xff) << i;
    EXPECT_FALSE(gpu.display.enabled);
    EXPECT_EQ(run(ctx, gpu_display_enable_addr, 5), 3u);
    EXPECT_TRUE(gpu.display.enabled);
    EXPECT_EQ(words_of('1'), words('1', {0x03000001, 0x03000000}));
    EXPECT_EQ(run(ctx, gpu_gp1_param_get_addr, 3), 0u);
    channel2_hold(ctx);
    EXPECT_EQ(run(ctx, gpu_lib_op15_addr, 1), 1u);
    std::vector<u32> texts, args;
    for (const TraceCall& t : trace_calls) {
        texts.push_back(t.text);
        args.push_back(t.a1);
    }
    EXPECT_EQ(texts, (std::vector<u32>{text_done_callback, text_done_callback, text_display_enable,
                                        text_display_enable, text_sync}));
    EXPECT_EQ(args, (std::vector<u32>{0x80061000, 0, 0, 5, 1}));
}
