// The GPU's command port: word counts, the polyline terminator, the drawing
// registers E1h-E6h, GP1 and GPUSTAT.
#include <gtest/gtest.h>

#include <string>

#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/speculative_run.h"
#include "tests/devices/gpu_test_util.h"

TEST(GpuPort, ACommandRunsWhenItsLastWordArrives) {
    struct Case {
        u32 first;
        size_t words;
    };
    const Case cases[] = {
        {0x20000000, 4},   // flat triangle
        {0x24000000, 7},   // flat textured triangle
        {0x28000000, 5},   // flat quad
        {0x30000000, 6},   // Gouraud triangle
        {0x34000000, 9},   // Gouraud textured triangle
        {0x3C000000, 12},  // Gouraud textured quad
        {0x40000000, 3},   // flat line
        {0x50000000, 4},   // Gouraud line
        {0x60000000, 3},   // variable-size rectangle
        {0x64000000, 4},   // variable-size textured rectangle
        {0x68000000, 2},   // 1 x 1 rectangle
        {0x7C000000, 3},   // 16 x 16 textured rectangle
        {0x80000000, 4},   // VRAM copy
        {0xC0000000, 3},   // download
        {0x02000000, 3},   // fill
        {0xE1000000, 1},
        {0x1F000000, 1},
        {0xFF000000, 1},
    };
    for (const Case& c : cases) {
        gpu_test_reset();
        gpu_gp0_write(&cpu, c.first);
        for (size_t i = 1; i < c.words; i++) {
            EXPECT_EQ(gpu.fifo.size(), i) << std::hex << c.first;
            gpu_gp0_write(&cpu, 0);
        }
        EXPECT_TRUE(gpu.fifo.empty()) << std::hex << c.first;
    }
}

TEST(GpuPort, APolylineRunsAtItsTerminatorAndDrawsItsSegments) {
    gpu_test_reset();
    const u32 white = 0xFFFFFF;
    // Terminator as the third word: a polyline of one vertex, nothing drawn.
    gp0({0x48000000 | white, xy(5, 5), 0x55555555});
    EXPECT_TRUE(gpu.fifo.empty());
    EXPECT_EQ(pixel(5, 5), 0);
    // Terminator as the fourth word: one segment.
    gp0({0x48000000 | white, xy(5, 5), xy(8, 5), 0x50005000});
    EXPECT_TRUE(gpu.fifo.empty());
    for (s32 x = 5; x <= 8; x++) EXPECT_EQ(pixel(x, 5), 0x7FFF) << x;
    // A Gouraud polyline takes each vertex's colour from the word before it.
    gp0({0x58000000 | 0x0000F8, xy(0, 10), 0x00F800, xy(0, 12), 0xF80000, xy(2, 12), 0x5A5A5A5A});
    EXPECT_EQ(pixel(0, 10), 0x001F);
    EXPECT_EQ(pixel(0, 12), 0x03E0);
    EXPECT_EQ(pixel(2, 12), 0x7C00);
    // Without a terminator it keeps collecting until GP1(01h).
    gp0({0x48000000 | white, xy(0, 20), xy(3, 20), xy(3, 23), xy(0, 23)});
    EXPECT_EQ(gpu.fifo.size(), 5u);
    gp1(0x01000000);
    EXPECT_TRUE(gpu.fifo.empty());
    EXPECT_EQ(pixel(0, 20), 0);
}

TEST(GpuPort, DrawingRegistersDecodeTheirFields) {
    gpu_test_reset();
    gp0({0xE1003FFF, 0xE2012345, 0xE3000000 | (300 << 10) | 17, 0xE4000000 | (400 << 10) | 1000,
         0xE5000000 | (0x7FE << 11) | 0x7FF, 0xE6000007});
    const GpuDrawState& d = gpu.draw;
    EXPECT_EQ(d.page_x, 15u * 64);
    EXPECT_EQ(d.page_y, 256u);
    EXPECT_EQ(d.semi_mode, 3u);
    EXPECT_EQ(d.depth, 2u);  // code 3 is stored as 2
    EXPECT_EQ(d.dither + d.draw_to_display + d.texture_disable + d.flip_x + d.flip_y, 5);
    EXPECT_EQ(d.texpage, 0x3FFFu);
    EXPECT_EQ(d.window_raw, 0x12345u);
    EXPECT_EQ(d.window_mask_x, 0x05u);
    EXPECT_EQ(d.window_mask_y, 0x1Au);
    EXPECT_EQ(d.window_offset_x, 0x08u);
    EXPECT_EQ(d.window_offset_y, 0x02u);
    EXPECT_EQ(d.area_x1, 17);
    EXPECT_EQ(d.area_y1, 300);
    EXPECT_EQ(d.area_x2, 1000);
    EXPECT_EQ(d.area_y2, 400);
    EXPECT_EQ(d.offset_x, -1);
    EXPECT_EQ(d.offset_y, -2);
    EXPECT_EQ(d.set_mask, 1);
    EXPECT_EQ(d.check_mask, 1);
    EXPECT_EQ(gpu.mask_only, 1);
    gp1(0x00000000);  // the reset leaves the mask-only flag alone
    EXPECT_EQ(gpu.draw.texpage, 0u);
    EXPECT_EQ(gpu.draw.set_mask, 0);
    EXPECT_EQ(gpu.mask_only, 1);
}

TEST(GpuPort, ATexturedPolygonLoadsItsTexturePage) {
    gpu_test_reset();
    gp0({0xE1000600});  // dither and draw-to-display on
    // Flat textured triangle; texture page attribute 0x00B5 in the second uv word.
    gp0({0x24808080, xy(0, 0), 0, xy(4, 0), 0x00B50000, xy(0, 4), 0});
    const GpuDrawState& d = gpu.draw;
    EXPECT_EQ(d.page_x, 5u * 64);
    EXPECT_EQ(d.page_y, 256u);
    EXPECT_EQ(d.semi_mode, 1u);
    EXPECT_EQ(d.depth, 1u);
    EXPECT_EQ(gpu_read_status() & 0x7FF, 0x6B5u);  // bits 9 and 10 stay from E1h
}

TEST(GpuPort, Gp1InformationGoesToTheReadLatch) {
    gpu_test_reset();
    gp0({0xE2054321, 0xE3000000 | (7 << 10) | 9, 0xE4000000 | (500 << 10) | 1001, 0xE5000000 | (0x7F0 << 11) | 0x010});
    struct Case {
        u32 index, latch;
    };
    const Case cases[] = {{2, 0x54321}, {3, (7u << 10) | 9}, {4, (500u << 10) | 1001}, {5, (0x7F0u << 11) | 0x010}, {7, 2}};
    for (const Case& c : cases) {
        gp1(0x10000000 | c.index);
        EXPECT_EQ(gpu_read_data(&cpu), c.latch) << c.index;
    }
    for (u32 index : {0u, 1u, 6u}) {
        gp1(0x10000000 | index);
        EXPECT_EQ(gpu_read_data(&cpu), 2u) << index;  // unchanged
    }
}

TEST(GpuPort, StatusReflectsTheRegisters) {
    gpu_test_reset();
    sched.scanline = 241;
    const u32 idle = gpu_read_status();
    EXPECT_EQ(idle, (1u << 13) | (1u << 23) | (7u << 26)) << std::hex << idle;

    gp0({0xE1000A2B, 0xE6000003, 0x1F000000});
    gp1(0x03000000);  // display on
    gp1(0x08000000 | 0x7F);
    gp1(0x04000002);
    const u32 s = gpu_read_status();
    EXPECT_EQ(s & 0x7FF, 0x22Bu);
    EXPECT_EQ((s >> 11) & 3, 3u);
    EXPECT_EQ((s >> 15) & 1, 1u);        // texture disable
    EXPECT_EQ((s >> 16) & 1, 1u);        // mode bit 6
    EXPECT_EQ((s >> 17) & 0x3F, 0x3Fu);  // mode bits 0-5
    EXPECT_EQ((s >> 23) & 1, 0u);        // enabled
    EXPECT_EQ((s >> 24) & 1, 1u);        // IRQ flag
    EXPECT_EQ((s >> 25) & 1, 1u);        // direction 2 requests
    EXPECT_EQ((s >> 29) & 3, 2u);
    gp1(0x02000000);
    EXPECT_EQ((gpu_read_status() >> 24) & 1, 0u);

    // Direction 3 requests while a download is active.
    gp1(0x04000003);
    EXPECT_EQ((gpu_read_status() >> 25) & 1, 0u);
    gp0({0xC0000000, xy(0, 0), 0x00010004});
    EXPECT_EQ((gpu_read_status() >> 25) & 1, 1u);
}

TEST(GpuPort, StatusBit31FollowsTheScanlineAndTheInterlaceField) {
    gpu_test_reset();
    struct Case {
        u32 mode, line;
        u8 field;
        u32 bit31, bit13;
    };
    const Case cases[] = {
        {0x01, 241, 0, 0, 1}, {0x01, 101, 0, 1, 1}, {0x01, 100, 1, 0, 1},
        {0x24, 101, 0, 0, 1}, {0x24, 100, 1, 1, 0}, {0x20, 101, 0, 1, 1},  // interlace without 480 lines
        {0x24, 250, 1, 0, 0},
    };
    for (const Case& c : cases) {
        gp1(0x08000000 | c.mode);
        sched.scanline = c.line;
        gpu.interlace_field = c.field;
        const u32 s = gpu_read_status();
        EXPECT_EQ(s >> 31, c.bit31) << c.mode << " " << c.line;
        EXPECT_EQ((s >> 13) & 1, c.bit13) << c.mode << " " << c.line;
    }
}

TEST(GpuPort, Gp1CommandNumberIsSixBitsWide) {
    gpu_test_reset();
    gp0({0xC0000000, xy(0, 0), 0x00010004});
    gp0({0x20FFFFFF, xy(0, 0)});
    gp1(0x41000000);  // acts as GP1(01h)
    EXPECT_TRUE(gpu.fifo.empty());
    EXPECT_EQ(gpu.download.active, 1);  // a download stays active
    gp0({0xA0000000, xy(0, 0), 0x00010004});
    EXPECT_EQ(gpu.upload.active, 1);
    gp1(0x01000000);
    EXPECT_EQ(gpu.upload.active, 0);
    gp1(0x00000000);
    EXPECT_EQ(gpu.download.active, 0);
}

TEST(GpuPort, DisplayStartSetsTheNewImageFlagOutsideSpeculativeRuns) {
    gpu_test_reset();
    const u64 images = gpu_image_counter;
    spec_run.active = 1;
    gp1(0x05000000 | (256 << 10) | 0x101);
    spec_run.active = 0;
    EXPECT_EQ(gpu.display.start_x, 0x100u);  // even
    EXPECT_EQ(gpu.display.start_y, 256u);
    EXPECT_EQ(gpu_new_image_flag, 0);
    EXPECT_EQ(gpu_image_counter, images);
    gp1(0x05000000 | (16 << 10) | 64);
    EXPECT_EQ(gpu.display.start_y, 16u);
    EXPECT_EQ(gpu_new_image_flag, 1);
    EXPECT_EQ(gpu_image_counter, images + 1);
}

TEST(GpuPort, UnhandledCommandsAreLoggedOnlyUnderTheGpuCategory) {
    gpu_test_reset();
    const u32 saved = log_mask;
    log_mask = 0;
    testing::internal::CaptureStderr();
    gp0({0x03000000});
    gp1(0x09000001);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    log_mask = 1u << log_gpu;
    testing::internal::CaptureStderr();
    gp0({0xE7123456});
    gp1(0x09000001);
    const std::string out = testing::internal::GetCapturedStderr();
    log_mask = saved;
    EXPECT_NE(out.find("unhandled GP0 E7123456"), std::string::npos) << out;
    EXPECT_NE(out.find("unhandled GP1 09000001"), std::string::npos) << out;
    EXPECT_TRUE(gpu.fifo.empty());
}
