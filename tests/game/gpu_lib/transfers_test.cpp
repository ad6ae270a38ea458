// The driver's rectangle fill, upload and download: the exact words sent,
// the sizes clamped and stored back, the CPU remainder and the 16-word DMA
// blocks, and video memory or RAM afterwards.
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 rect = 0x80100000;
constexpr u32 src = 0x80110000;
constexpr u32 dst = 0x80120000;

void rect_put(s16 x, s16 y, s16 w, s16 h) {
    ram_write16(rect, u16(x));
    ram_write16(rect + 2, u16(y));
    ram_write16(rect + 4, u16(w));
    ram_write16(rect + 6, u16(h));
}

void channel2_finish(CpuContext* ctx) {
    time_passes(ctx, 100000, [] { return !(dma.ch[2].chcr & 0x01000000); });
    ASSERT_EQ(dma.ch[2].chcr & 0x01000000, 0u);
}

std::vector<PortWord> join(std::initializer_list<std::vector<PortWord>> parts) {
    std::vector<PortWord> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(GpuDrvFill, UnalignedFillDrawsARectangleAndRestoresTheDrawingArea) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 area_tl = (16u << 10) | 8, area_br = (200u << 10) | 500;
    const u32 offset = (4u << 11) | 3;
    gpu_gp0_write(ctx, 0xe3000000 | area_tl);
    gpu_gp0_write(ctx, 0xe4000000 | area_br);
    gpu_gp0_write(ctx, 0xe5000000 | offset);
    u32 status = gpu_read_status();
    rect_put(0, 0, 1024, 512);
    EXPECT_EQ(run(ctx, gpu_drv_fill_addr, rect, 0x00123456), 0u);
    // The size is clamped to the limits less one and stored back.
    EXPECT_EQ(ram_read16(rect + 4), 1023);
    EXPECT_EQ(ram_read16(rect + 6), 511);
    EXPECT_EQ(words_of('1'), words('1', {0x10000003, 0x10000004, 0x10000005, 0x04000002}));
    EXPECT_EQ(words_of('D'), words('D', {0xe3000000, 0xe4ffffff, 0xe5000000, 0xe6000000,
                                         0xe1000000 | (status & 0x7ff), 0x60123456, 0, (511u << 16) | 1023,
                                         0xe3000000 | area_tl, 0xe4000000 | area_br, 0xe5000000 | offset}));
    EXPECT_EQ(ram_read32(fill_packet), 0x08102a30u);
    EXPECT_EQ(ram_read32(fill_restore_packet), 0x03ffffffu);
    const u16 colour = 0x56 >> 3 | (0x34 >> 3) << 5 | (0x12 >> 3) << 10;
    EXPECT_EQ(vram(0, 0), colour);
    EXPECT_EQ(vram(1022, 510), colour);
    EXPECT_EQ(vram(1023, 510), 0);
    EXPECT_EQ(vram(0, 511), 0);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 3), area_tl);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 4), area_br);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 5), offset);
}

TEST(GpuDrvFill, AlignedFillSendsTheShortListAndBit31AllowsTheDisplayedArea) {
    CpuContext* ctx = gpu_lib_machine();
    u32 status = gpu_read_status();
    rect_put(64, 0, 128, 16);
    EXPECT_EQ(run(ctx, gpu_drv_fill_addr, rect, 0x80123456), 0u);
    EXPECT_EQ(words_of('D'), words('D', {0xe6000000, 0xe1000400 | (status & 0x7ff), 0x02123456, 64,
                                         (16u << 16) | 128}));
    EXPECT_EQ(ram_read32(fill_packet), 0x05ffffffu);
    const u16 colour = 0x56 >> 3 | (0x34 >> 3) << 5 | (0x12 >> 3) << 10;
    EXPECT_EQ(vram(64, 0), colour);
    EXPECT_EQ(vram(191, 15), colour);
    EXPECT_EQ(vram(63, 0), 0);
    EXPECT_EQ(vram(192, 0), 0);
    EXPECT_EQ(vram(64, 16), 0);
}

TEST(GpuDrvUpload, SendsTheRemainderByCpuAndWholeBlocksByDma) {
    struct Case {
        s16 w, h;
        u32 cpu_words;
        u32 blocks;
    };
    for (Case c : {Case{3, 3, 5, 0}, Case{64, 1, 0, 2}, Case{33, 1, 1, 1}, Case{33, 2, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CpuContext* ctx = gpu_lib_machine();
        rect_put(100, 50, c.w, c.h);
        for (u32 i = 0; i < 80; i++) ram_write16(src + 2 * i, u16(0x2000 + i));
        EXPECT_EQ(run(ctx, gpu_drv_upload_addr, rect, src), 0u);
        std::vector<PortWord> cpu_words, dma_words;
        for (u32 i = 0; i < c.cpu_words; i++) cpu_words.push_back({'0', ram_read32(src + 4 * i)});
        for (u32 i = 0; i < 16 * c.blocks; i++) dma_words.push_back({'D', ram_read32(src + 4 * (c.cpu_words + i))});
        std::vector<PortWord> expected = join({words('1', {0x04000000}),
                                               words('0', {0x01000000, 0xa0000000, (50u << 16) | 100,
                                                           (u32(c.h) << 16) | u32(c.w)}),
                                               cpu_words});
        if (c.blocks) expected = join({expected, words('1', {0x04000002}), dma_words});
        EXPECT_EQ(port_words, expected);
        if (c.blocks) {
            EXPECT_EQ(dma.ch[2].chcr, 0x01000201u);
            channel2_finish(ctx);
        }
        for (u32 i = 0; i < u32(c.w * c.h); i++)
            ASSERT_EQ(vram(100 + i % u32(c.w), 50 + i / u32(c.w)), 0x2000 + i) << i;
        EXPECT_EQ(vram(100 + u32(c.w), 50), 0);
    }
}

TEST(GpuDrvDownload, ReadsTheRemainderByCpuAndWholeBlocksByDma) {
    CpuContext* ctx = gpu_lib_machine();
    for (u32 i = 0; i < 33; i++) vram_at(s32(200 + i), 7) = u16(0x3000 + i);
    rect_put(200, 7, 33, 1);
    EXPECT_EQ(run(ctx, gpu_drv_download_addr, rect, dst), 0u);
    EXPECT_EQ(port_words, join({words('1', {0x04000000}),
                                words('0', {0x01000000, 0xc0000000, (7u << 16) | 200, (1u << 16) | 33}),
                                words('1', {0x04000003})}));
    EXPECT_EQ(ram_read32(dst), 0x30013000u);  // the word read by the CPU
    EXPECT_EQ(dma.ch[2].chcr, 0x01000200u);
    EXPECT_EQ(dma.ch[2].bcr >> 16, 0u);  // the block count has run down
    channel2_finish(ctx);
    for (u32 i = 0; i < 33; i++) ASSERT_EQ(ram_read16(dst + 2 * i), 0x3000 + i) << i;
}

TEST(GpuDrvTransfers, AnEmptyRectangleIsClampedStoredBackAndRefused) {
    struct Case {
        u32 routine;
        s16 w, h, stored_w, stored_h;
    };
    for (Case c : {Case{gpu_drv_download_addr, 4, -5, 4, 0}, Case{gpu_drv_upload_addr, -3, 4, 0, 4},
                   Case{gpu_drv_upload_addr, 2000, 0, 1023, 0}}) {
        SCOPED_TRACE(c.w);
        CpuContext* ctx = gpu_lib_machine();
        rect_put(0, 0, c.w, c.h);
        EXPECT_EQ(run(ctx, c.routine, rect, dst), 0xffffffffu);
        EXPECT_EQ(s16(ram_read16(rect + 4)), c.stored_w);
        EXPECT_EQ(s16(ram_read16(rect + 6)), c.stored_h);
        EXPECT_TRUE(port_words.empty());
    }
}
