// The driver's hardware reset and GPU-kind detection, the byte fill, and the
// register operations: list DMA, ordering-table clear, command words, GP1
// parameters and information reads.
#include "runtime/device_ports.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

void ring_fill_marks() {
    ram_write32(queue_head, 5);
    ram_write32(queue_tail, 2);
    ram_write32(gpu_queue_ring + 96 * 3, 0x12345678);
    ram_write8(gp1_param_table + 8, 0x25);
}

}  // namespace

TEST(GpuDriverReset, EachLevelTouchesTheHardwareAsItsPathSays) {
    struct Case {
        u32 level;
        std::vector<PortWord> gp1;
        u32 result;
        bool areas_cleared;
    };
    const std::vector<Case> cases = {
        {1, words('1', {0x02000000, 0x01000000}), 0, false},
        {3, words('1', {0x02000000, 0x01000000}), 0, false},
        {0, words('1', {0x00000000, 0x10000007}), 1, true},
        {8, words('1', {0x00000000, 0x10000007, 0x09000001}), 2, true},
        {5, words('1', {0x00000000}), 0, true},
        {2, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CpuContext* ctx = gpu_lib_machine();
        ring_fill_marks();
        dma.ch[2].chcr = 0x01000201;
        dma.dpcr = 0;
        u32 mask = i_mask;
        EXPECT_EQ(run(ctx, gpu_driver_reset_addr, c.level), c.result);
        EXPECT_EQ(words_of('1'), c.gp1);
        EXPECT_EQ(words_of('0'), std::vector<PortWord>{});
        EXPECT_EQ(ram_read32(queue_head), 0u);
        EXPECT_EQ(ram_read32(queue_tail), 0u);
        bool hardware = c.level != 2;
        EXPECT_EQ(dma.ch[2].chcr, hardware ? 0x00000401u : 0x01000201u);
        EXPECT_EQ(dma.dpcr, hardware ? 0x800u : 0u);
        EXPECT_EQ(ram_read32(gpu_queue_ring + 96 * 3), c.areas_cleared ? 0u : 0x12345678u);
        EXPECT_EQ(ram_read8(gp1_param_table + 8), c.areas_cleared ? 0u : 0x25u);
        // Everything was masked while the ring changed, and the mask is back.
        EXPECT_EQ(ram_read32(mask_saved_reset), mask);
        EXPECT_EQ(i_mask, mask);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(GpuTypeDetect, AnOlderGpuGetsTheDrawingModeWordWithBit12) {
    CpuContext* ctx = gpu_lib_machine();
    // This GPU answers a version request with its drawing area's top-left.
    device_ports.gp1_write = [](CpuContext* c, u32 word) { record_gp1(c, word == 0x10000007 ? 0x10000003 : word); };
    gpu_gp0_write(ctx, 0xe3000000 | (5 << 10) | 7);
    gpu_gp0_write(ctx, 0xe1000000 | 0x3ff);
    u32 status = gpu_read_status();
    EXPECT_EQ(run(ctx, gpu_type_detect_addr, 8), 0u);
    EXPECT_EQ(words_of('0'), words('0', {0xe1001000 | (status & 0x2fff)}));
}

TEST(GpuFillBytes, StoresTheLowByteCountTimesThroughTheRamMask) {
    CpuContext* ctx = gpu_lib_machine();
    for (u32 i = 0; i < 5; i++) ram_write8(0x80120000 + i, 0x11);
    run(ctx, gpu_fill_bytes_addr, 0xa0120001, 0x1ff, 3);  // uncached mirror of the same RAM
    EXPECT_EQ(ram_read8(0x80120000), 0x11);
    for (u32 i = 1; i <= 3; i++) EXPECT_EQ(ram_read8(0x80120000 + i), 0xff);
    EXPECT_EQ(ram_read8(0x80120004), 0x11);
    run(ctx, gpu_fill_bytes_addr, 0x80120000, 0, 0);
    EXPECT_EQ(ram_read8(0x80120000), 0x11);
}

TEST(GpuGp1Put, RemembersTheLowByteUnderTheCommandNumber) {
    CpuContext* ctx = gpu_lib_machine();
    EXPECT_EQ(run(ctx, gpu_gp1_put_addr, 0x08000025), 8u);
    EXPECT_EQ(run(ctx, gpu_gp1_put_addr, 0x03000001), 3u);
    EXPECT_EQ(words_of('1'), words('1', {0x08000025, 0x03000001}));
    EXPECT_EQ(run(ctx, gpu_gp1_param_get_addr, 8), 0x25u);
    EXPECT_EQ(run(ctx, gpu_gp1_param_get_addr, 3), 1u);
    EXPECT_EQ(run(ctx, gpu_gp1_param_get_addr, 5), 0u);
    EXPECT_EQ(gpu.display.mode, 0x25);
}

TEST(GpuOtClearDma, LinksEveryEntryToTheOneBelow) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 t = 0x80100000;
    for (u32 i = 0; i < 5; i++) ram_write32(t + 4 * i, 0xdeadbeef);
    dma.dpcr &= ~0x08000000u;
    EXPECT_EQ(run(ctx, gpu_ot_clear_dma_addr, t, 4), 4u);
    EXPECT_EQ(ram_read32(t + 12), 0x00100008u);
    EXPECT_EQ(ram_read32(t + 8), 0x00100004u);
    EXPECT_EQ(ram_read32(t + 4), 0x00100000u);
    EXPECT_EQ(ram_read32(t), 0x00ffffffu);
    EXPECT_EQ(ram_read32(t + 16), 0xdeadbeefu);
    EXPECT_EQ(dma.dpcr & 0x08000000, 0x08000000u);
    EXPECT_EQ(dma.ch[6].chcr & 0x01000000, 0u);
}

TEST(GpuGp0WordsPut, SendsTheWordsByCpuAfterTheDirectionWord) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 p = 0x80100000;
    ram_write32(p, 0x02112233);
    ram_write32(p + 4, 0x00100010);
    ram_write32(p + 8, 0x00020004);
    EXPECT_EQ(run(ctx, gpu_gp0_words_put_addr, p, 0), 0u);
    EXPECT_EQ(port_words, words('1', {0x04000000}));
    port_words.clear();
    EXPECT_EQ(run(ctx, gpu_gp0_words_put_addr, p, 3), 0u);
    std::vector<PortWord> expected = words('1', {0x04000000});
    for (PortWord w : words('0', {0x02112233, 0x00100010, 0x00020004})) expected.push_back(w);
    EXPECT_EQ(port_words, expected);
    EXPECT_EQ(vram(19, 17), 0x0886);  // the fill ran: red 0x33, green 0x22, blue 0x11 in 5 bits
}

TEST(GpuListDmaStart, StartsChannel2OnTheListAndReturnsWhileItRuns) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 list = 0x80100000;
    ram_write32(list, 0x02100010);  // two words, next packet at 0x100010
    ram_write32(list + 4, 0x00aaaa01);
    ram_write32(list + 8, 0x00aaaa02);
    ram_write32(list + 16, 0x01ffffff);
    ram_write32(list + 20, 0x00aaaa03);
    run(ctx, gpu_list_dma_start_addr, list);
    std::vector<PortWord> expected = words('1', {0x04000002});
    for (PortWord w : words('D', {0x00aaaa01, 0x00aaaa02, 0x00aaaa03})) expected.push_back(w);
    EXPECT_EQ(port_words, expected);
    EXPECT_EQ(dma.ch[2].bcr, 0u);
    EXPECT_EQ(dma.ch[2].chcr, 0x01000401u);  // busy until the completion event
    time_passes(ctx, 1000, [] { return !(dma.ch[2].chcr & 0x01000000); });
    EXPECT_EQ(dma.ch[2].chcr, 0x00000401u);
}

TEST(GpuInfoRead, ReturnsTheDrawingAreaAndOffsetInTheirWordLayouts) {
    CpuContext* ctx = gpu_lib_machine();
    gpu_gp0_write(ctx, 0xe3000000 | (16 << 10) | 8);
    gpu_gp0_write(ctx, 0xe4000000 | (255 << 10) | 511);
    gpu_gp0_write(ctx, 0xe5000000 | ((u32(-3) << 11) & 0x3ff800) | 100);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 3), (16u << 10) | 8);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 4), (255u << 10) | 511);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 5), ((u32(-3) << 11) & 0x3ff800) | 100);
    EXPECT_EQ(port_words, words('1', {0x10000003, 0x10000004, 0x10000005}));
}
