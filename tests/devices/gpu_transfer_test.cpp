// Uploads, downloads, fills and VRAM copies with their mask rules.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "runtime/events.h"
#include "tests/devices/gpu_test_util.h"

TEST(GpuUpload, PixelsGoRowByRowAndTheSpareHalfIsDropped) {
    gpu_test_reset();
    vram_fill_all(0x1111);
    gp0({0xA0000000, xy(10, 20), 0x00010003, 0x00020001, 0xE6000003});
    EXPECT_EQ(pixel(10, 20), 1);
    EXPECT_EQ(pixel(11, 20), 2);
    EXPECT_EQ(pixel(12, 20), 3);   // low half of the second word
    EXPECT_EQ(pixel(13, 20), 0x1111);
    EXPECT_EQ(gpu.upload.active, 0);
    EXPECT_TRUE(gpu.fifo.empty());  // the word's high half (E6h) was not a command
    EXPECT_EQ(gpu.draw.set_mask, 0);

    // A rectangle across the right edge wraps to column 0 of the same row.
    gp0({0xA0000000, xy(1023, 5), 0x00020002, 0x00080007, 0x000A0009});
    EXPECT_EQ(pixel(1023, 5), 7);
    EXPECT_EQ(pixel(0, 5), 8);
    EXPECT_EQ(pixel(1023, 6), 9);
    EXPECT_EQ(pixel(0, 6), 10);
    EXPECT_EQ(pixel(1, 5), 0x1111);
}

TEST(GpuUpload, MaskFlagsGuardAndMarkPixels) {
    struct Case {
        u32 e6;
        u16 before, sent, after;
    };
    const Case cases[] = {
        {0, 0x8123, 0x0456, 0x0456},  // no check: a set mask bit is overwritten
        {2, 0x8123, 0x0456, 0x8123},  // check: refused
        {2, 0x0123, 0x0456, 0x0456},  // check: unmasked destination written
        {1, 0x0123, 0x0000, 0x8000},  // set: the stored pixel gets bit 15
        {3, 0x8000, 0x1234, 0x8000},
    };
    for (const Case& c : cases) {
        gpu_test_reset();
        vram_at(32, 32) = c.before;
        gp0({0xE6000000 | c.e6, 0xA0000000, xy(32, 32), 0x00010001, c.sent});
        EXPECT_EQ(pixel(32, 32), c.after) << c.e6 << " " << c.before;
    }
}

TEST(GpuUpload, ALargeUploadHoldsEarlyPresentationBack) {
    gpu_test_reset();
    emulated_frames.store(40);
    present_state.early_presented = 1;
    gp0({0xA0000000, xy(0, 0), (199u << 16) | 64});
    for (int i = 0; i < 64 * 199 / 2; i++) gp0({0});
    EXPECT_EQ(gpu.large_upload_stamp, -1);
    EXPECT_EQ(present_state.early_presented, 1);
    gp0({0xA0000000, xy(0, 0), (240u << 16) | 320});
    for (int i = 0; i < 320 * 240 / 2; i++) gp0({0});
    EXPECT_EQ(gpu.large_upload_stamp, 40);
    EXPECT_EQ(present_state.early_presented, 0);
    EXPECT_EQ(gpu.stats.uploads, 2u);
    emulated_frames.store(0);
}

TEST(GpuUpload, TheTextureReplacementHearsOfWritesRightOfColumn512) {
    gpu_test_reset();
    gp0({0xA0000000, xy(500, 0), 0x00020010});  // 16 x 2 ending at column 515
    for (int i = 0; i < 16; i++) gp0({0});
    gp0({0xA0000000, xy(0, 0), 0x00020010});
    for (int i = 0; i < 16; i++) gp0({0});
    ASSERT_EQ(texrepl_standin.writes.size(), 1u);
    EXPECT_EQ(texrepl_standin.writes[0], (TexreplRect{500, 0, 16, 2}));
    EXPECT_EQ(texrepl_standin.changes.size(), 2u);
}

TEST(GpuDownload, ReadsTwoPixelsAWordThenTheLatchHoldsTheLast) {
    gpu_test_reset();
    vram_at(100, 50) = 0x1234;
    vram_at(101, 50) = 0x5678;
    vram_at(102, 50) = 0x7ABC;
    vram_at(100, 51) = 0x0DEF;
    gp0({0xC0000000, xy(100, 50), 0x00010001});
    EXPECT_EQ(gpu_read_data(&cpu), 0x00001234u);
    EXPECT_EQ(gpu.download.active, 0);
    EXPECT_EQ(gpu_read_data(&cpu), 0x00001234u);  // the latch

    gp0({0xC0000000, xy(100, 50), 0x00020003});
    EXPECT_EQ(gpu_read_data(&cpu), 0x56781234u);
    EXPECT_EQ(gpu_read_data(&cpu), 0x00007ABCu | (0x0DEFu << 16));  // the row wraps into the next line
    EXPECT_EQ(gpu.download.active, 1);
    gpu_read_data(&cpu);
    gpu_read_data(&cpu);
    EXPECT_EQ(gpu.download.active, 0);
}

TEST(GpuFill, AlignsToSixteenColumnsAndIgnoresDrawAreaAndMask) {
    gpu_test_reset();
    vram_fill_all(0x8001);
    gp0({0xE3000000 | (100 << 10) | 100, 0xE4000000 | (101 << 10) | 101, 0xE6000003});
    gp0({0x02000000 | 0x80F818, xy(0x3F5, 510), 0x00030001});  // r 3, g 31, b 16
    const u16 colour = 3 | (31 << 5) | (16 << 10);
    for (s32 y : {510, 511, 0}) {
        for (s32 x = 0x3F0; x < 0x400; x++) EXPECT_EQ(pixel(x, y), colour) << x << "," << y;
        EXPECT_EQ(pixel(0x3EF, y), 0x8001);
        EXPECT_EQ(pixel(0, y), 0x8001);
    }
    EXPECT_EQ(pixel(0x3F0, 1), 0x8001);
    // A fill wider than the rest of the row wraps to column 0.
    gp0({0x02000000, xy(0x3F0, 0), 0x00010020});
    EXPECT_EQ(pixel(0x3FF, 0), 0);
    EXPECT_EQ(pixel(15, 0), 0);
    EXPECT_EQ(pixel(16, 0), 0x8001);
    // A height of 0 fills nothing.
    gp0({0x02FFFFFF, xy(0, 100), 0x00000010});
    EXPECT_EQ(pixel(0, 100), 0x8001);
}

TEST(GpuCopy, ReadsTheWholeSourceBeforeWriting) {
    struct Case {
        s32 dx, dy;
    };
    for (const Case& c : {Case{1, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}, Case{3, 2}}) {
        gpu_test_reset();
        for (s32 y = 0; y < 8; y++)
            for (s32 x = 0; x < 8; x++) vram_at(100 + x, 100 + y) = u16(1 + x + 8 * y);
        gp0({0x80000000, xy(100, 100), xy(100 + c.dx, 100 + c.dy), 0x00080008});
        for (s32 y = 0; y < 8; y++)
            for (s32 x = 0; x < 8; x++)
                ASSERT_EQ(pixel(100 + c.dx + x, 100 + c.dy + y), 1 + x + 8 * y) << c.dx << "," << c.dy;
    }
}

TEST(GpuCopy, WrapsAndFollowsTheMaskFlags) {
    gpu_test_reset();
    vram_at(1022, 511) = 0x0001;
    vram_at(1023, 511) = 0x0002;
    vram_at(0, 511) = 0x0003;
    vram_at(1022, 0) = 0x8004;
    vram_at(5, 7) = 0x8000;
    gp0({0xE6000003});
    gp0({0x80000000, xy(1022, 511), xy(4, 7), 0x00020003});
    EXPECT_EQ(pixel(4, 7), 0x8001);
    EXPECT_EQ(pixel(5, 7), 0x8000);  // masked destination kept
    EXPECT_EQ(pixel(6, 7), 0x8003);  // source wrapped to column 0
    EXPECT_EQ(pixel(4, 8), 0x8004);  // and to row 0
    // A destination across the corner wraps the same way.
    gp0({0xE6000000});
    gp0({0x80000000, xy(4, 7), xy(1023, 511), 0x00020002});
    EXPECT_EQ(pixel(1023, 511), 0x8001);
    EXPECT_EQ(pixel(0, 511), 0x8000);
    EXPECT_EQ(pixel(1023, 0), 0x8004);
}
