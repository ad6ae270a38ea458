#include <gtest/gtest.h>

#include <vector>

#include "devices/dma.h"
#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "services/menu_flames_standin.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/machine.h"

namespace {

// What reached GP0 from the DMA, with the tags published at that moment.
struct FedWord {
    u32 word, packet_tag, word_tag, ot_position;
    bool operator==(const FedWord&) const = default;
};
std::vector<FedWord> fed;

void record_gp0(CpuContext*, u32 word) { fed.push_back({word, gpu_packet_tag, gpu_word_tag, gpu_ot_position}); }

CpuContext* dma_machine() {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;  // a stack pointer the event check accepts
    fed.clear();
    dma_gp0_sink = record_gp0;
    return ctx;
}

void reg_write(CpuContext* ctx, u32 addr, u32 value) { bus_write(ctx, addr, value, 4); }
u32 reg_read(CpuContext* ctx, u32 addr) { return bus_read(ctx, addr, 4); }

constexpr u32 madr(int n) { return 0x1F801080 + 16 * n; }
constexpr u32 bcr(int n) { return 0x1F801084 + 16 * n; }
constexpr u32 chcr(int n) { return 0x1F801088 + 16 * n; }
constexpr u32 dpcr = 0x1F8010F0;
constexpr u32 dicr = 0x1F8010F4;

// Runs the event check once the cycle counter has reached `at`.
void run_until(CpuContext* ctx, u64 at) {
    ctx->cycles = at;
    check_events(ctx);
}

}  // namespace

TEST(DmaOrderingTable, ClearsTheGamesTableOf4096EntriesBackwards) {
    CpuContext* ctx = dma_machine();
    reg_write(ctx, dpcr, 0x08000000);  // channel 6 enabled
    reg_write(ctx, dicr, 0x00C00000);  // channel 6 interrupt and master enable
    const u32 first = 0x800A7310, last = first + 4095 * 4;
    reg_write(ctx, madr(6), last);
    reg_write(ctx, bcr(6), 4096);
    reg_write(ctx, chcr(6), 0x11000002);
    for (u32 a = last; a > first; a -= 4) ASSERT_EQ(ram_read32(a), (a - 4) & 0x1FFFFC) << std::hex << a;
    EXPECT_EQ(ram_read32(first), 0x00FFFFFFu);
    EXPECT_EQ(ram_read32(first - 4), 0u);  // nothing below the table
    EXPECT_EQ(ram_read32(last + 4), 0u);
    EXPECT_EQ(reg_read(ctx, madr(6)), last & 0xFFFFFF);       // MADR unchanged
    EXPECT_EQ(reg_read(ctx, chcr(6)), 0x00000002u);           // completed at once
    EXPECT_EQ(reg_read(ctx, dicr) >> 24, 0xC0u);              // flag 30 and the master flag
    EXPECT_EQ(i_stat, u32(irq_dma));
}

TEST(DmaOrderingTable, CountZeroMeans65536WordsAndWrapsInsideRam) {
    CpuContext* ctx = dma_machine();
    dma.dpcr = 0x08000000;
    reg_write(ctx, madr(6), 0x80030000);
    reg_write(ctx, bcr(6), 0);
    // Only start, trigger and bit 30 are writable; stepping is always backwards.
    reg_write(ctx, chcr(6), 0x01000001);
    EXPECT_EQ(ram_read32(0x80030000), 0x0002FFFCu);
    EXPECT_EQ(ram_read32(0x80000004), 0x00000000u);
    EXPECT_EQ(ram_read32(0x80000000), 0x001FFFFCu);  // the walk wraps to the top of RAM
    // 65,535 links down from 0x30000 end at 0x1F0004 with the end marker.
    EXPECT_EQ(ram_read32(0x801F0008), 0x001F0004u);
    EXPECT_EQ(ram_read32(0x801F0004), 0x00FFFFFFu);
    EXPECT_EQ(ram_read32(0x801F0000), 0u);
    EXPECT_EQ(dma.ch[6].chcr, 0x00000002u);
}

TEST(DmaBlock, SyncMode1SendsBlocksToGp0AndCompletesThroughSlot3) {
    CpuContext* ctx = dma_machine();
    for (u32 i = 0; i < 70; i++) ram_write32(0x80010000 + 4 * i, 0xA0000000 + i);
    reg_write(ctx, dpcr, 0x00000800);
    reg_write(ctx, dicr, 0x00840000);
    reg_write(ctx, madr(2), 0x80010000);
    reg_write(ctx, bcr(2), 0x00100004);
    ctx->cycles = 1000;
    reg_write(ctx, chcr(2), 0x01000201);
    ASSERT_EQ(fed.size(), 64u);
    for (u32 i = 0; i < 64; i++) EXPECT_EQ(fed[i].word, 0xA0000000 + i);
    EXPECT_EQ(fed[5].packet_tag, 0u);  // tags are the linked list's only
    EXPECT_EQ(reg_read(ctx, madr(2)), 0x00010100u);
    EXPECT_EQ(reg_read(ctx, bcr(2)), 0x00000004u);
    EXPECT_EQ(reg_read(ctx, chcr(2)), 0x01000201u);  // busy until the slot runs
    EXPECT_EQ(ctx->deadline, 1080u);

    run_until(ctx, 1079);
    EXPECT_EQ(dma.ch[2].chcr, 0x01000201u);
    run_until(ctx, 1080);
    EXPECT_EQ(dma.ch[2].chcr, 0x00000201u);
    EXPECT_EQ(dma.dicr, 0x84840000u);
    EXPECT_EQ(i_stat, u32(irq_dma));
}

TEST(DmaBlock, BackwardsToRamAndStartRules) {
    struct Case {
        const char* what;
        u32 dpcr, chcr;
        size_t words_sent;
        u32 chcr_after;
    };
    const Case cases[] = {
        {"sync 0 without trigger waits", 0x00000800, 0x01000003, 0, 0x01000003},
        {"sync 0 with trigger, backwards", 0x00000800, 0x11000003, 3, 0x11000003},
        {"disabled in DPCR stays busy", 0x07654321, 0x11000001, 0, 0x11000001},
        {"start bit clear", 0x00000800, 0x10000001, 0, 0x10000001},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = dma_machine();
        ram_write32(0x80020008, 1);
        ram_write32(0x80020004, 2);
        ram_write32(0x80020000, 3);
        dma.dpcr = c.dpcr;
        reg_write(ctx, madr(2), 0x80020008);
        reg_write(ctx, bcr(2), 0x00050003);  // sync 0 counts only the low half
        reg_write(ctx, chcr(2), c.chcr);
        ASSERT_EQ(fed.size(), c.words_sent) << c.what;
        if (c.words_sent == 3) {
            EXPECT_EQ(fed[0].word, 1u);
            EXPECT_EQ(fed[2].word, 3u);
            EXPECT_EQ(dma.ch[2].madr, 0x020008u) << "sync 0 leaves MADR";
        }
        EXPECT_EQ(dma.ch[2].chcr, c.chcr_after) << c.what;
    }
}

TEST(DmaBlock, GpuToRamWritesEveryWordAndChannel1WaitsForTheMdec) {
    CpuContext* ctx = dma_machine();
    for (u32 i = 0; i < 8; i++) ram_write32(0x80040000 + 4 * i, 0xCCCCCCCC);
    dma.dpcr = 0x00000880;
    reg_write(ctx, madr(2), 0x80040000);
    reg_write(ctx, bcr(2), 0x00020002);
    reg_write(ctx, chcr(2), 0x01000200);  // to RAM, sync 1: four words of GPUREAD
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(ram_read32(0x80040000 + 4 * i), gpu_read_data(ctx));
    EXPECT_EQ(ram_read32(0x80040010), 0xCCCCCCCCu);

    // No MDEC output yet: channel 1 stays busy and waits for channel 0.
    reg_write(ctx, chcr(1), 0x01000200);
    EXPECT_EQ(dma.ch1_waiting, 1);
    EXPECT_EQ(dma.ch[1].chcr, 0x01000200u);
    EXPECT_FALSE(sched.armed[slot_dma1_done]);
}

// Channel 5 has no device and no slot of its own; its transfer must complete
// channel 5 itself, never channel 2.
TEST(DmaBlock, Channel5CompletesItselfAndLeavesChannel2Busy) {
    CpuContext* ctx = dma_machine();
    dma.dpcr = 0x00800800;             // channels 2 and 5
    reg_write(ctx, dicr, 0x00A40000);  // enables 2 and 5, master
    reg_write(ctx, madr(2), 0x80010000);
    reg_write(ctx, bcr(2), 0x00010001);
    ctx->cycles = 100;
    reg_write(ctx, chcr(2), 0x01000201);  // channel 2 busy until cycle 117
    reg_write(ctx, bcr(5), 0x00010010);
    reg_write(ctx, chcr(5), 0x01000201);
    EXPECT_EQ(dma.ch[5].chcr, 0x00000201u);
    EXPECT_EQ(dma.ch[2].chcr, 0x01000201u);
    EXPECT_EQ(dma.dicr >> 24, 0xA0u);  // channel 5's flag, not channel 2's
    EXPECT_EQ(sched.deadline[slot_dma2_done], 117u);
    run_until(ctx, 117);
    EXPECT_EQ(dma.ch[2].chcr, 0x00000201u);
    EXPECT_EQ(dma.dicr >> 24, 0xA4u);
}

TEST(DmaInterruptRegister, MasterFlagRisesOnceAndAcknowledgeClearsIt) {
    CpuContext* ctx = dma_machine();
    dma.dicr = 0x04000000;  // channel 2's flag pending, nothing enabled
    reg_write(ctx, dicr, 0x00840000);
    EXPECT_EQ(dma.dicr, 0x84840000u);
    EXPECT_EQ(i_stat, u32(irq_dma));
    i_stat = 0;
    reg_write(ctx, dicr, 0x00840000);  // writing 0 flag bits keeps them: no new rise
    EXPECT_EQ(i_stat, 0u);
    reg_write(ctx, dicr, 0x04000000);  // acknowledges flag 26, clears the enables
    EXPECT_EQ(dma.dicr, 0u);
    reg_write(ctx, dicr, 0x00008000);  // forced interrupt
    EXPECT_EQ(dma.dicr, 0x80008000u);
    EXPECT_EQ(i_stat, u32(irq_dma));
}

TEST(DmaGpuList, FeedsEveryPacketWithItsTagsAndOrderingTablePosition) {
    CpuContext* ctx = dma_machine();
    // Ordering-table entry 2 of the first table links a packet of 3 words,
    // which links a second one of 3 words ending the list.
    const u32 entry = 0xA7310 + 8, p1 = 0x50000, p2 = 0x50100;
    ram_write32(entry, p1);
    ram_write32(p1, 0x03000000 | p2);
    ram_write32(p1 + 4, 0x20FF0000);
    ram_write32(p1 + 8, 0x00100010);
    ram_write32(p1 + 12, 0x00200020);
    ram_write32(p2, 0x03FFFFFF);
    ram_write32(p2 + 4, 0x21000000);
    ram_write32(p2 + 8, 0x00300030);
    ram_write32(p2 + 12, 0x00400040);
    dma.dpcr = 0x00000800;
    reg_write(ctx, madr(2), 0x80000000 | entry);
    reg_write(ctx, bcr(2), 0);
    ctx->cycles = 5000;
    reg_write(ctx, chcr(2), 0x01000401);

    const std::vector<FedWord> expected = {
        {0x20FF0000, p1, p1 + 4, 8},  {0x00100010, p1, p1 + 8, 8},  {0x00200020, p1, p1 + 12, 8},
        {0x21000000, p2, p2 + 4, 8},  {0x00300030, p2, p2 + 8, 8},  {0x00400040, p2, p2 + 12, 8},
    };
    EXPECT_EQ(fed, expected);
    EXPECT_EQ(gpu_packet_tag | gpu_word_tag | gpu_ot_position, 0u);
    EXPECT_EQ(dma.ch[2].madr, 0x00FFFFFFu);
    EXPECT_EQ(sched.deadline[slot_dma2_done], 5000u + 9 + 64);  // 1 + 4 + 4 words
    EXPECT_EQ(dma_gpu_list(ctx, p1), 8u);  // two packets of 3 words
}

TEST(DmaGpuList, LongListPresentsAFreshFrameEarly) {
    CpuContext* ctx = dma_machine();
    frame_tail_view_begin();
    // 101 empty links, then the end.
    for (u32 i = 0; i < 101; i++) ram_write32(0x60000 + 4 * i, 0x60000 + 4 * (i + 1));
    ram_write32(0x60000 + 4 * 101, 0x00FFFFFF);
    present_state.frame_pending = 1;
    // A 320 x 240 display showing 0,0 while a full frame is drawn at 0,256.
    gpu_gp1_write(ctx, 0x03000000);
    gpu_gp1_write(ctx, 0x08000001);
    gpu_gp0_write(ctx, 0xE3000000 | (256 << 10));
    gpu_gp0_write(ctx, 0xE4000000 | (495 << 10) | 319);
    gpu_pass_marks.mark[0] = 0x1000;  // the end-of-list work clears the pass marks
    EXPECT_EQ(dma_gpu_list(ctx, 0x60000), 102u);
    EXPECT_EQ(gpu_pass_marks.mark[0], 0u);
    ASSERT_EQ(frame_tails(), 1u);
    EXPECT_EQ(presented_display_y(), 256u);

    // A short list presents nothing and does no end-of-list work.
    present_state.frame_pending = 1;
    gpu_pass_marks.mark[0] = 0x1000;
    EXPECT_EQ(dma_gpu_list(ctx, 0x60000 + 4 * 95), 7u);
    EXPECT_EQ(frame_tails(), 1u);
    EXPECT_EQ(gpu_pass_marks.mark[0], 0x1000u);
    gpu_pass_marks.mark[0] = 0;
}

TEST(DmaGpuList, ListWithoutEndStopsAfterTheLimitAndSaysSo) {
    CpuContext* ctx = dma_machine();
    ram_write32(0x70000, 0x00070000);  // links to itself
    u32 saved = log_mask;
    log_mask = 1u << log_dma;
    testing::internal::CaptureStderr();
    u32 words = dma_gpu_list(ctx, 0x70000);
    std::string out = testing::internal::GetCapturedStderr();
    log_mask = saved;
    EXPECT_EQ(words, 1048577u);
    EXPECT_NE(out.find("[dma] GPU linked list does not terminate"), std::string::npos);
}

TEST(DmaGpuList, MenuFlamePacketsAreOfferedAndTheirReplacementFed) {
    CpuContext* ctx = dma_machine();
    const u32 p = 0x58000, q = 0x58100;
    ram_write32(p, 0x09000000 | q);
    ram_write32(p + 4, 0x2E808080);  // textured semi-transparent four-point polygon
    ram_write32(q, 0x01FFFFFF);
    ram_write32(q + 4, 0x3C000000);  // not offered: opaque command, 1 word
    std::vector<u32> offered;
    menu_flames_standin_answer = [&](CpuContext*, u32 off, std::vector<GpuListWord>& list) {
        offered.push_back(off);
        list = {{0xE1000600, off, 0x12340}, {0x3E808080, off, 0x12344}};
        ram_write32(off, 0x00000000 | q);  // the packet is now empty
        return true;
    };
    u32 words = dma_gpu_list(ctx, p);
    EXPECT_EQ(offered, std::vector<u32>{p});
    EXPECT_EQ(words, 2u + 1 + 2);
    const std::vector<FedWord> expected = {
        {0xE1000600, p, 0x12340, 0}, {0x3E808080, p, 0x12344, 0}, {0x3C000000, q, q + 4, 0}};
    EXPECT_EQ(fed, expected);
}
