// The video-memory entries: the rectangle check's reports, fill, upload,
// download and move through the queue into the software GPU, and the
// texture and palette uploads with their words.
#include "game/gpu_lib/draw_entries.h"
#include "game/gpu_lib/vram_entries.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 rect = 0x80100000;
constexpr u32 rect2 = 0x80100010;

void rect_put(u32 at, s16 x, s16 y, s16 w, s16 h) {
    ram_write16(at, u16(x));
    ram_write16(at + 2, u16(y));
    ram_write16(at + 4, u16(w));
    ram_write16(at + 6, u16(h));
}

// Starts a list transfer that ends some time later, so that what follows is
// queued behind it.
void channel2_start(CpuContext* ctx) {
    ram_write32(0x80130000, 0x00ffffff);
    run(ctx, gpu_draw_list_addr, 0x80130000);
    channel2_delay(ctx, 20000);
}

}  // namespace

TEST(VramRectCheck, ReportsBadRectanglesAtLevel1AndEveryRectangleAtLevel2) {
    struct Case {
        u32 level;
        s16 x, y, w, h;
        u32 heading;  // 0: no report
    };
    const Case cases[] = {
        {1, 1000, 0, 24, 16, 0},  {1, 1000, 0, 25, 16, text_bad_rect}, {1, 0, 0, 16, 0, text_bad_rect},
        {1, -1, 0, 4, 4, text_bad_rect}, {1, 0, 500, 4, 13, text_bad_rect}, {2, 0, 0, 16, 16, text_rect},
        {0, 0, 0, 16, 0, 0},      {3, 1000, 0, 25, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << ": " << c.x << "," << c.y << "," << c.w << "," << c.h);
        CpuContext* ctx = gpu_lib_machine();
        ram_write8(trace_level, u8(c.level));
        rect_put(rect, c.x, c.y, c.w, c.h);
        std::vector<u8> before(ram + (rect & ram_mask), ram + (rect & ram_mask) + 8);
        run(ctx, vram_rect_check_addr, text_fill, rect);
        std::vector<TraceCall> expected;
        if (c.heading) {
            expected.push_back({c.heading, text_fill, 0, 0, trace_calls.at(0).stack});
            expected.push_back({text_rect_values, u32(s32(c.x)), u32(s32(c.y)), u32(s32(c.w)), u32(s32(c.h))});
        }
        EXPECT_EQ(trace_calls, expected);
        EXPECT_EQ(std::vector<u8>(ram + (rect & ram_mask), ram + (rect & ram_mask) + 8), before);
    }
}

TEST(VramFillRect, QueuedFillWorksOnItsOwnCopyOfTheRectangle) {
    CpuContext* ctx = gpu_lib_machine();
    channel2_start(ctx);
    rect_put(rect, 0, 0, 1024, 512);
    EXPECT_EQ(run(ctx, vram_fill_rect_addr, rect, 0x1ff, 0x1ff, 0x1ff), 1u);
    rect_put(rect, 5, 5, 5, 5);  // the caller may reuse its rectangle at once
    EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u);
    EXPECT_EQ(ram_read32(gpu_queue_ring + 4), gpu_queue_ring + 12);
    EXPECT_EQ(ram_read32(gpu_queue_ring + 8), 0x00ffffffu);  // green's ninth bit stays out of blue
    EXPECT_EQ(ram_read16(gpu_queue_ring + 16), 1023);  // the copy was clamped
    EXPECT_EQ(ram_read16(rect + 4), 5);
    EXPECT_EQ(vram(0, 0), 0x7fff);
    EXPECT_EQ(vram(1022, 510), 0x7fff);
    EXPECT_EQ(vram(1023, 511), 0);
}

TEST(VramFillRect, DisplayVariantSetsBit31AndTheDrawingModeFollows) {
    CpuContext* ctx = gpu_lib_machine();
    rect_put(rect, 64, 8, 64, 8);
    EXPECT_EQ(run(ctx, vram_fill_rect_display_addr, rect, 0x10, 0x20, 0x30), 0u);
    auto dma_words = words_of('D');
    ASSERT_EQ(dma_words.size(), 5u);
    EXPECT_EQ(dma_words[1].word & 0xffff0400, 0xe1000400u);
    EXPECT_EQ(dma_words[2].word, 0x02302010u);
    EXPECT_EQ(vram(64, 8), 0x10 >> 3 | (0x20 >> 3) << 5 | (0x30 >> 3) << 10);
}

TEST(VramUploadDownload, RoundTripThroughTheQueue) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 pixels = 0x80110000, back = 0x80120000;
    for (u32 i = 0; i < 40 * 3; i++) ram_write16(pixels + 2 * i, u16(0x4000 + i));
    channel2_start(ctx);
    rect_put(rect, 300, 100, 40, 3);
    rect_put(rect2, 300, 100, 40, 3);
    EXPECT_EQ(run(ctx, vram_upload_addr, rect, pixels), 1u);
    EXPECT_EQ(run(ctx, vram_download_addr, rect2, back), 2u);
    EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u);
    for (u32 i = 0; i < 40 * 3; i++) {
        ASSERT_EQ(vram(300 + i % 40, 100 + i / 40), 0x4000 + i) << i;
        ASSERT_EQ(ram_read16(back + 2 * i), 0x4000 + i) << i;
    }
}

TEST(VramMove, EmptyRectanglesAreRefusedAndQueuedMovesKeepTheirOwnPacket) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    rect_put(rect, 0, 0, 0, 4);
    EXPECT_EQ(run(ctx, vram_move_addr, rect, 10, 10), 0xffffffffu);
    EXPECT_EQ(trace_calls.size(), 2u);  // checked, then refused
    EXPECT_TRUE(port_words.empty());
    for (u32 x = 0; x < 4; x++) {
        vram_at(s32(x), 0) = u16(0x100 + x);
        vram_at(s32(x), 1) = u16(0x200 + x);
    }
    channel2_start(ctx);
    rect_put(rect, 0, 0, 4, 1);
    rect_put(rect2, 0, 1, 4, 1);
    EXPECT_EQ(run(ctx, vram_move_addr, rect, 10, 20), 1u);
    EXPECT_EQ(run(ctx, vram_move_addr, rect2, 30, 40), 2u);
    EXPECT_EQ(ram_read32(vram_copy_packet + 12), (40u << 16) | 30);
    EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u);
    for (u32 x = 0; x < 4; x++) {
        EXPECT_EQ(vram(10 + x, 20), 0x100 + x);
        EXPECT_EQ(vram(30 + x, 40), 0x200 + x);
    }
    // A negative size is not refused here.
    rect_put(rect, 0, 0, -1, 1);
    port_words.clear();
    EXPECT_EQ(run(ctx, vram_move_addr, rect, 10, 20), 0u);
    EXPECT_EQ(words_of('D'), words('D', {0x80000000, 0, (20u << 16) | 10, (1u << 16) | 0xffff}));
}

TEST(VramUploadTexture, WidthByColourModeAndTheTexturePageWord) {
    struct Case {
        u32 mode, semi, x, y;
        s32 width;
        s16 w;
        u32 tpage;
    };
    const Case cases[] = {
        {0, 1, 640, 256, 6, 1, 0x3a},
        {1, 0, 960, 0, -3, -1, 0x8f},
        {2, 3, 960, 256, 5, 5, 0x17f},
        {2, 0, 0, 512, 16, 16, 0x900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CpuContext* ctx = gpu_lib_machine();
        u32 seen[3] = {};
        seam_replace(vram_upload_addr, [&](CpuContext* cc) {
            seen[0] = ram_read32(cc->r[4]);
            seen[1] = ram_read32(cc->r[4] + 4);
            seen[2] = cc->r[5];
        });
        u32 sp = ctx->r[29];
        ram_write32(sp + 16, c.y);
        ram_write32(sp + 20, u32(c.width));
        ram_write32(sp + 24, 7);
        EXPECT_EQ(run(ctx, vram_upload_texture_addr, 0x80110000, c.mode, c.semi, c.x), c.tpage);
        EXPECT_EQ(seen[0], (c.y << 16) | c.x);
        EXPECT_EQ(seen[1], (7u << 16) | u16(c.w));
        EXPECT_EQ(seen[2], 0x80110000u);
        EXPECT_EQ(ctx->r[29], sp);
    }
}

TEST(VramUploadClut, RectangleOfOneLineAndThePaletteId) {
    struct Case {
        u32 routine, x, y, width, id;
    };
    const Case cases[] = {
        {vram_upload_clut16_addr, 0x3f0, 0x1ff, 16, 0x7fff},
        {vram_upload_clut16_addr, 0x400, 480, 16, 0x7800},
        {vram_upload_clut256_addr, 16, 480, 256, 0x7801},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CpuContext* ctx = gpu_lib_machine();
        u32 seen[2] = {};
        seam_replace(vram_upload_addr, [&](CpuContext* cc) {
            seen[0] = ram_read32(cc->r[4]);
            seen[1] = ram_read32(cc->r[4] + 4);
        });
        EXPECT_EQ(run(ctx, c.routine, 0x80110000, c.x, c.y), c.id);
        EXPECT_EQ(seen[0], (c.y << 16) | c.x);
        EXPECT_EQ(seen[1], (1u << 16) | c.width);
    }
}
