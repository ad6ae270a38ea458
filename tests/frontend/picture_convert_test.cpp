// The software picture: 15- and 24-bit video memory as 0x00RRGGBB pixels.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/picture_convert.h"

namespace {

struct Vram {
    std::vector<u16> words = std::vector<u16>(1024 * 512, 0);
    u8* bytes(u32 y) { return reinterpret_cast<u8*>(&words[size_t(y) * 1024]); }
    GpuDisplayInfo display(u32 x, u32 y, bool colour24, bool enabled = true) {
        return GpuDisplayInfo{words.data(), x, y, 0, 0, u8(colour24), u8(enabled)};
    }
};

TEST(PictureConvert, FifteenBitColours) {
    struct Case {
        u16 word;
        u32 rgb;
    };
    const Case cases[] = {
        {0x7FFF, 0xFFFFFF}, {0x0001, 0x080000}, {0x8000, 0x000000}, {0xFFFF, 0xFFFFFF},
        {0x001F, 0xFF0000}, {0x03E0, 0x00FF00}, {0x7C00, 0x0000FF}, {0x0010, 0x840000},
        {0x4210, 0x848484},
    };
    Vram v;
    for (size_t i = 0; i < std::size(cases); i++) v.words[100 * 1024 + 5 + i] = cases[i].word;
    std::vector<u32> out;
    convert_display_picture(v.display(5, 100, false), s32(std::size(cases)), 1, out);
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(out[i], cases[i].rgb) << std::hex << cases[i].word;
}

// 15-bit lines wrap at their 1,024th pixel, lines at the 512th line.
TEST(PictureConvert, FifteenBitWraps) {
    Vram v;
    v.words[511 * 1024 + 1023] = 0x001F;  // red at the last pixel of the last line
    v.words[511 * 1024 + 0] = 0x03E0;     // green where that line wraps to
    v.words[0 * 1024 + 1023] = 0x7C00;    // blue: the next line is line 0
    std::vector<u32> out;
    convert_display_picture(v.display(1023, 511, false), 2, 2, out);
    EXPECT_EQ(out, (std::vector<u32>{0xFF0000, 0x00FF00, 0x0000FF, 0x000000}));
}

TEST(PictureConvert, TwentyFourBitColoursAndWraps) {
    Vram v;
    // Display x 2 starts at byte 4; pixel j at byte 4 + 3 j: pixel 681 takes
    // bytes 2,047, 0 and 1 of the same line.
    u8* line = v.bytes(10);
    line[4] = 0x12, line[5] = 0x34, line[6] = 0x56;
    line[2047] = 0xAB, line[0] = 0xCD, line[1] = 0xEF;
    line[2] = 0x01, line[3] = 0x02;  // pixel 682 starts at byte 2
    std::vector<u32> out;
    convert_display_picture(v.display(2, 10, true), 683, 1, out);
    EXPECT_EQ(out[0], 0x123456u);
    EXPECT_EQ(out[681], 0xABCDEFu);
    EXPECT_EQ(out[682], 0x010200u | line[4]);

    // Display x 1,000 starts at byte 2,000: the 17th pixel (j = 16) starts at byte 0.
    Vram w;
    u8* l2 = w.bytes(3);
    l2[2045] = 1, l2[2046] = 2, l2[2047] = 3;  // pixel 15
    l2[0] = 4, l2[1] = 5, l2[2] = 6;           // pixel 16
    convert_display_picture(w.display(1000, 3, true), 17, 1, out);
    EXPECT_EQ(out[15], 0x010203u);
    EXPECT_EQ(out[16], 0x040506u);
}

TEST(PictureConvert, DisabledDisplayIsBlackAndTheBufferIsReused) {
    Vram v;
    for (u16& w : v.words) w = 0x7FFF;
    std::vector<u32> out;
    convert_display_picture(v.display(0, 0, false), 640, 480, out);
    EXPECT_EQ(out[640 * 480 - 1], 0xFFFFFFu);
    const u32* storage = out.data();
    convert_display_picture(v.display(0, 0, false, false), 320, 240, out);
    ASSERT_EQ(out.size(), 320u * 240);
    for (u32 p : out) ASSERT_EQ(p, 0u);
    EXPECT_EQ(out.data(), storage);  // a smaller picture keeps the storage
}

}  // namespace
