// The command queue: operations run at once or stored and run behind DMA
// channel 2's completions, the done callback, the synchronisation entry, the
// time-out through the vertical-blank count, and the immediate operations.
#include <string>

#include "game/gpu_lib/draw_entries.h"
#include "game/gpu_lib/immediate_ops.h"
#include "game/gpu_lib/timeout.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 fake_op = 0x80060000;
constexpr u32 fake_done = 0x80061000;
constexpr u32 arg_block = 0x80110000;

struct OpCall {
    u32 a0, a1, mask;
};

// An operation that only records how it was called.
std::vector<OpCall>& fake_op_install() {
    static std::vector<OpCall> calls;
    calls.clear();
    seam_replace(fake_op, [](CpuContext* c) { calls.push_back({c->r[4], c->r[5], i_mask}); });
    return calls;
}

u32 queue_add(CpuContext* ctx, u32 op, u32 arg, u32 size, u32 extra) {
    return run(ctx, gpu_queue_add_addr, op, arg, size, extra);
}

// A list of one packet of two GP0 no-ops marked with n.
u32 marked_list(u32 at, u32 n) {
    ram_write32(at, 0x02ffffff);
    ram_write32(at + 4, 0x00d00000 | (n << 4) | 1);
    ram_write32(at + 8, 0x00d00000 | (n << 4) | 2);
    return at;
}

std::vector<PortWord> marked_words(std::initializer_list<u32> lists) {
    std::vector<PortWord> out;
    for (u32 n : lists)
        for (u32 k : {1u, 2u}) out.push_back({'D', 0x00d00000 | (n << 4) | k});
    return out;
}

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

TEST(GpuQueueAdd, RunsAtOnceWhenTheQueueIsOffOrNothingWaits) {
    struct Case {
        u32 mode;
        u32 done_callback;
    };
    for (Case c : {Case{0, fake_done}, Case{1, 0}}) {
        SCOPED_TRACE(c.mode);
        CpuContext* ctx = gpu_lib_machine();
        auto& calls = fake_op_install();
        ram_write8(queue_mode, u8(c.mode));
        ram_write32(done_callback, c.done_callback);
        u32 mask = i_mask;
        EXPECT_EQ(queue_add(ctx, fake_op, arg_block, 8, 0x77), 0u);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].a0, arg_block);  // not copied on this path
        EXPECT_EQ(calls[0].a1, 0x77u);
        EXPECT_EQ(calls[0].mask, 0u);  // every interrupt masked while it runs
        EXPECT_EQ(i_mask, mask);
        EXPECT_EQ(queue_count(), 0u);
        EXPECT_EQ(ram_read32(done_pending), 1u);
    }
}

TEST(GpuQueueAdd, WithADoneCallbackTheEntryIsStoredRunAndFollowedByTheCallback) {
    CpuContext* ctx = gpu_lib_machine();
    auto& calls = fake_op_install();
    std::vector<u32> done_seen;
    seam_replace(fake_done, [&](CpuContext* c) { done_seen.push_back(c->r[4]); });
    ram_write32(done_callback, fake_done);
    ram_write32(arg_block, 0x00100020);
    ram_write32(arg_block + 4, 0x00080010);
    EXPECT_EQ(queue_add(ctx, fake_op, arg_block, 8, 0x55), 0u);
    const u32 entry = gpu_queue_ring;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a0, entry + 12);  // the entry's own copy
    EXPECT_EQ(calls[0].a1, 0x55u);
    EXPECT_EQ(ram_read32(entry + 12), 0x00100020u);
    EXPECT_EQ(ram_read32(entry + 16), 0x00080010u);
    EXPECT_EQ(ram_read32(entry), fake_op);
    EXPECT_EQ(done_seen, std::vector<u32>{fake_done});  // once, a0 its own address
    EXPECT_EQ(ram_read32(done_pending), 0u);
    EXPECT_EQ(ram_read32(queue_head), 1u);
    EXPECT_EQ(ram_read32(queue_tail), 1u);
    EXPECT_EQ(dma2_callback(), gpu_queue_run_addr);  // kept while a done callback is set
}

TEST(GpuQueueRun, QueuedListsFinishInOrderOnDmaCompletions) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 l1 = marked_list(0x80110000, 1), l2 = marked_list(0x80110100, 2), l3 = marked_list(0x80110200, 3);
    EXPECT_EQ(run(ctx, gpu_draw_list_addr, l1), 0u);  // runs at once: channel 2 was idle
    channel2_delay(ctx, 20000);
    EXPECT_EQ(run(ctx, gpu_draw_list_addr, l2), 1u);  // queued behind the running transfer
    EXPECT_EQ(run(ctx, gpu_draw_list_addr, l3), 2u);
    EXPECT_EQ(words_of('D'), marked_words({1}));
    EXPECT_EQ(dma2_callback(), gpu_queue_run_addr);
    // Each completion interrupt runs the next list; the last one removes the
    // callback before it starts, no done callback being set.
    time_passes(ctx, 100000, [] { return queue_count() == 1; });
    EXPECT_EQ(words_of('D'), marked_words({1, 2}));
    EXPECT_EQ(dma2_callback(), gpu_queue_run_addr);
    time_passes(ctx, 100000, [] { return queue_count() == 0; });
    EXPECT_EQ(words_of('D'), marked_words({1, 2, 3}));
    EXPECT_EQ(dma2_callback(), 0u);
    EXPECT_EQ(i_mask, 0x9u);
}

TEST(GpuSync, WaitModeDrainsTheQueueAndQueryModeReportsWhatIsLeft) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 l1 = marked_list(0x80110000, 1), l2 = marked_list(0x80110100, 2);
    // Query with everything idle, then with the channel busy and nothing queued.
    EXPECT_EQ(run(ctx, gpu_sync_addr, 1), 0u);
    run(ctx, gpu_draw_list_addr, l1);
    channel2_delay(ctx, 20000);
    EXPECT_EQ(run(ctx, gpu_sync_addr, 1), 1u);
    run(ctx, gpu_draw_list_addr, l2);
    run(ctx, gpu_draw_list_addr, l1);
    EXPECT_EQ(run(ctx, gpu_sync_addr, 1), 2u);  // the count taken before its kick
    // The wait ends once everything queued has been sent and the channel is idle.
    EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u);
    EXPECT_EQ(words_of('D'), marked_words({1, 2, 1}));
    EXPECT_EQ(queue_count(), 0u);
    EXPECT_EQ(dma.ch[2].chcr & 0x01000000, 0u);
    EXPECT_EQ(run(ctx, gpu_sync_addr, 1), 0u);
}

TEST(GpuQueueAdd, FullRingTimesOutThroughTheVerticalBlankCount) {
    CpuContext* ctx = gpu_lib_machine();
    auto& calls = fake_op_install();
    channel2_hold(ctx);
    for (u32 i = 1; i <= 63; i++) ASSERT_EQ(queue_add(ctx, fake_op, arg_block, 0, i), i);
    u32 blanks = ram_read32(intr::vsync_count);
    port_words.clear();
    frames_fly(true);
    EXPECT_EQ(queue_add(ctx, fake_op, arg_block, 0, 64), 0xffffffffu);
    frames_fly(false);
    EXPECT_TRUE(calls.empty());
    // The deadline passed, long before the check count would end the wait.
    EXPECT_GT(ram_read32(intr::vsync_count), blanks + 240);
    EXPECT_LT(ram_read32(timeout_polls), 300u);
    ASSERT_EQ(game_texts_seen.size(), 1u);
    const std::string& line = game_texts_seen[0];
    EXPECT_TRUE(starts_with(line, "gpu timeout 63 ")) << line;
    EXPECT_EQ(line.substr(line.size() - 19), " 01000401 00ffffff\n");
    EXPECT_EQ(ram_read32(queue_head), 0u);
    EXPECT_EQ(ram_read32(queue_tail), 0u);
    EXPECT_EQ(dma.ch[2].chcr, 0x00000401u);
    EXPECT_EQ(dma.dpcr & 0x800, 0x800u);
    EXPECT_EQ(port_words, words('1', {0x02000000, 0x01000000}));
    EXPECT_EQ(i_mask, 0x9u);
}

TEST(GpuQueueAdd, FullRingWaitsUntilAnEntryLeaves) {
    CpuContext* ctx = gpu_lib_machine();
    auto& calls = fake_op_install();
    channel2_hold(ctx);
    for (u32 i = 1; i <= 63; i++) queue_add(ctx, fake_op, arg_block, 0, i);
    int polls = 0;
    frame_services_seen.probe = [&](CpuContext* c) {
        if (++polls == 3) dma_complete(c, 2);  // the held transfer ends at last
    };
    EXPECT_EQ(queue_add(ctx, fake_op, arg_block, 0, 64), 0u);
    frame_services_seen.probe = nullptr;
    ASSERT_EQ(calls.size(), 64u);
    for (u32 i = 0; i < 64; i++) EXPECT_EQ(calls[i].a1, i + 1);
    EXPECT_TRUE(game_texts_seen.empty());
}

TEST(GpuTimeoutCheck, The983042ndCheckTimesOut) {
    CpuContext* ctx = gpu_lib_machine();
    run(ctx, gpu_timeout_start_addr);
    EXPECT_EQ(ram_read32(timeout_deadline), ram_read32(intr::vsync_count) + 240);
    ram_write32(timeout_polls, 0xF0000);  // 983,040 checks made
    EXPECT_EQ(run(ctx, gpu_timeout_check_addr), 0u);
    EXPECT_TRUE(game_texts_seen.empty());
    EXPECT_EQ(run(ctx, gpu_timeout_check_addr), 0xffffffffu);
    EXPECT_EQ(game_texts_seen.size(), 1u);
    auto calls = bios_calls_seen();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (BiosCallSeen{'A', 0x3F, text_timeout, 0, 0x8008a9f4}));
}

TEST(GpuQueueAdd, CopiesSizeOverFourWordsAndRefusesWhatDoesNotFit) {
    struct Case {
        u32 size;
        u32 copied;  // words; -1 refused
    };
    for (Case c : {Case{10, 2}, Case{84, 21}, Case{88, ~0u}, Case{0xfffffffc, ~0u}}) {
        SCOPED_TRACE(c.size);
        CpuContext* ctx = gpu_lib_machine();
        fake_op_install();
        channel2_hold(ctx);
        for (u32 i = 0; i < 24; i++) ram_write32(arg_block + 4 * i, 0xa0000000 + i);
        std::vector<u8> ring_before(ram + (gpu_queue_ring & ram_mask), ram + ((gpu_queue_ring + 2 * 96) & ram_mask));
        u32 result = queue_add(ctx, fake_op, arg_block, c.size, 0);
        std::vector<u8> ring_after(ram + (gpu_queue_ring & ram_mask), ram + ((gpu_queue_ring + 2 * 96) & ram_mask));
        if (c.copied == ~0u) {
            EXPECT_EQ(result, 0xffffffffu);
            EXPECT_EQ(ring_before, ring_after);
            EXPECT_EQ(ram_read32(queue_head), 0u);
            continue;
        }
        EXPECT_EQ(result, 1u);
        for (u32 i = 0; i < 22; i++)
            EXPECT_EQ(ram_read32(gpu_queue_ring + 12 + 4 * i), i < c.copied ? 0xa0000000 + i : 0u) << i;
        EXPECT_EQ(ram_read32(gpu_queue_ring + 4), gpu_queue_ring + 12);
    }
}

TEST(GpuImmediate, UploadAndDownloadRunNowAndHandTheChannelBackToTheQueue) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    const u32 rect = 0x80100000, src = 0x80110000, dst = 0x80120000;
    ram_write32(rect, (3u << 16) | 10);  // x 10, y 3
    ram_write32(rect + 4, (2u << 16) | 33);  // 33 x 2: one word by CPU, two 16-word blocks
    for (u32 i = 0; i < 66; i++) ram_write16(src + 2 * i, u16(0x1000 + i));
    EXPECT_EQ(run(ctx, gpu_upload_now_addr, rect, src), 0u);
    EXPECT_EQ(trace_calls.at(0), (TraceCall{text_rect, text_upload_now, 0, 0, 0}));
    EXPECT_EQ(trace_calls.at(1), (TraceCall{text_rect_values, 10, 3, 33, 2}));
    EXPECT_EQ(dma2_callback(), gpu_now_done_addr);
    EXPECT_EQ(dma.ch[2].bcr & 0xffff, 0x10u);
    time_passes(ctx, 100000, [] { return dma2_callback() == gpu_queue_run_addr; });
    EXPECT_EQ(dma2_callback(), gpu_queue_run_addr);
    for (u32 i = 0; i < 66; i++) ASSERT_EQ(vram(10 + i % 33, 3 + i / 33), 0x1000 + i) << i;

    EXPECT_EQ(run(ctx, gpu_download_now_addr, rect, dst), 0u);
    EXPECT_EQ(trace_calls.at(2), (TraceCall{text_rect, text_download, 0, 0, 0}));
    time_passes(ctx, 100000, [] { return dma2_callback() == gpu_queue_run_addr; });
    for (u32 i = 0; i < 66; i++) ASSERT_EQ(ram_read16(dst + 2 * i), 0x1000 + i) << i;
}

TEST(GpuImmediate, VramCopyNowRefusesAnEmptyRectangleAfterTakingTheChannel) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 rect = 0x80100000;
    gpu_vram[0] = 0x1234;
    gpu_vram[1] = 0x5678;
    ram_write32(rect, 0);
    ram_write32(rect + 4, (1u << 16) | 0);  // w 0
    EXPECT_EQ(run(ctx, gpu_vram_copy_now_addr, rect, 100, 200), 0xffffffffu);
    EXPECT_EQ(dma2_callback(), gpu_now_done_addr);
    EXPECT_TRUE(port_words.empty());
    ram_write32(rect + 4, (1u << 16) | 2);
    EXPECT_EQ(run(ctx, gpu_vram_copy_now_addr, rect, 100, 200), 0u);
    EXPECT_EQ(words_of('D'), words('D', {0x80000000, 0, (200u << 16) | 100, (1u << 16) | 2}));
    EXPECT_EQ(vram(100, 200), 0x1234);
    EXPECT_EQ(vram(101, 200), 0x5678);
}

TEST(GpuImmediate, DrawListNowTracesAndSendsTheList) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    const u32 list = marked_list(0x80110000, 7);
    EXPECT_EQ(run(ctx, gpu_draw_list_now_addr, list), 0u);
    EXPECT_EQ(trace_calls, (std::vector<TraceCall>{{text_draw_list, list, 0, 0, trace_calls[0].stack}}));
    EXPECT_EQ(words_of('D'), marked_words({7}));
}

TEST(GpuImmediate, ABusyChannelEndsInTheTimeOut) {
    CpuContext* ctx = gpu_lib_machine();
    channel2_hold(ctx);
    const u32 rect = 0x80100000;
    ram_write32(rect + 4, (1u << 16) | 1);
    frames_fly(true);
    EXPECT_EQ(run(ctx, gpu_upload_now_addr, rect, 0x80110000), 0xffffffffu);
    frames_fly(false);
    EXPECT_EQ(game_texts_seen.size(), 1u);
    EXPECT_EQ(dma.ch[2].chcr, 0x00000401u);
    EXPECT_NE(dma2_callback(), gpu_now_done_addr);  // it never got as far as taking the channel
}
