// The Matroska frame-duration sniff over hand-laid bytes and a real file.
#include <gtest/gtest.h>

#include <vector>

#include "replacements/fmv_rate_sniff.h"
#include "tests/support/movie_files.h"

namespace {

// A DefaultDuration element at `at`: its ID, a size byte and the value's bytes.
struct Element {
    size_t at;
    u8 size_byte;
    std::vector<u8> value;
};

std::vector<u8> laid_out(size_t size, std::vector<size_t> codec_ids, std::vector<Element> elements) {
    std::vector<u8> bytes(size, 0);
    for (size_t k : codec_ids) {
        bytes[k] = 'V';
        bytes[k + 1] = '_';
    }
    for (const Element& e : elements) {
        const u8 head[4] = {0x23, 0xE3, 0x83, e.size_byte};
        for (size_t i = 0; i < 4 && e.at + i < size; i++) bytes[e.at + i] = head[i];
        for (size_t i = 0; i < e.value.size() && e.at + 4 + i < size; i++) bytes[e.at + 4 + i] = e.value[i];
    }
    return bytes;
}

// 33,366,667 ns (29.97 fps), 40,000,000 ns (25 fps) and 20,000,000 ns (50 fps).
const std::vector<u8> ntsc = {0x01, 0xFD, 0x22, 0x8B};
const std::vector<u8> pal = {0x02, 0x62, 0x5A, 0x00};
const std::vector<u8> fifty = {0x01, 0x31, 0x2D, 0x00};

TEST(FmvRateSniff, ElementNearestToTheCodecId) {
    const size_t k = 1000;
    struct Case {
        const char* name;
        std::vector<size_t> codec_ids;
        std::vector<Element> elements;
        double rate;
    };
    const Case cases[] = {
        {"10 before", {k}, {{k - 10, 0x84, ntsc}}, 29.97},
        {"256 before", {k}, {{k - 256, 0x84, ntsc}}, 29.97},
        {"257 before", {k}, {{k - 257, 0x84, ntsc}}, 0},
        {"255 after", {k}, {{k + 255, 0x84, ntsc}}, 29.97},
        {"256 after", {k}, {{k + 256, 0x84, ntsc}}, 0},
        {"K - 10 and K + 10: the earlier", {k}, {{k - 10, 0x84, pal}, {k + 10, 0x84, ntsc}}, 25},
        {"K - 20 and K + 10: the nearer", {k}, {{k - 20, 0x84, pal}, {k + 10, 0x84, ntsc}}, 29.97},
        {"size byte 0x88", {k}, {{k + 10, 0x88, {0, 0, 0, 0, 0x01, 0xFD, 0x22, 0x8B}}}, 0},
        {"size byte 0x87", {k}, {{k + 10, 0x87, {0, 0, 0, 0x01, 0xFD, 0x22, 0x8B}}}, 29.97},
        {"size byte 0x81", {k}, {{k + 10, 0x81, {0xFA}}}, 4000000},
        {"size byte 0x80", {k}, {{k + 10, 0x80, {}}}, 0},
        {"size byte without the marker bit", {k}, {{k + 10, 0x04, ntsc}}, 0},
        {"the nearest unusable, a farther one not tried", {k}, {{k + 5, 0x88, {}}, {k + 50, 0x84, ntsc}}, 0},
        {"a zero duration passes to the next codec ID",
         {k, k + 2000},
         {{k + 10, 0x84, {0, 0, 0, 0}}, {k + 2010, 0x84, pal}},
         25},
        {"an element with no codec ID near it", {k}, {{k + 3000, 0x84, ntsc}}, 0},
        {"a codec ID at the very start", {0}, {{4, 0x82, {0x4E, 0x20}}}, 50000},
        {"no codec ID", {}, {{k, 0x84, ntsc}}, 0},
        {"a second codec ID finds its own", {k, k + 600}, {{k + 700, 0x84, fifty}}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<u8> bytes = laid_out(4096, c.codec_ids, c.elements);
        EXPECT_NEAR(fmv_sniff_frame_rate(bytes.data(), bytes.size()), c.rate, 0.005);
    }
}

TEST(FmvRateSniff, ElementsCutByTheEndOfTheBytes) {
    std::vector<u8> bytes = laid_out(64, {10}, {{40, 0x84, ntsc}});
    EXPECT_NEAR(fmv_sniff_frame_rate(bytes.data(), 48), 29.97, 0.005);
    EXPECT_EQ(fmv_sniff_frame_rate(bytes.data(), 47), 0);  // the value's last byte missing
    EXPECT_EQ(fmv_sniff_frame_rate(bytes.data(), 44), 0);  // no value byte at all
    EXPECT_EQ(fmv_sniff_frame_rate(bytes.data(), 43), 0);  // the size byte missing
    EXPECT_EQ(fmv_sniff_frame_rate(bytes.data(), 0), 0);
    EXPECT_EQ(fmv_sniff_frame_rate(nullptr, 0), 0);
}

TEST(FmvRateSniff, MatroskaFileFromTheCommandLine) {
    const std::vector<u8> file =
        file_bytes(ffmpeg_output("-f lavfi -i testsrc2=size=320x240:rate=30000/1001 -t 0.5 -c:v ffv1", "mkv"));
    const size_t head = std::min(file.size(), fmv_sniff_bytes);
    EXPECT_NEAR(fmv_sniff_frame_rate(file.data(), head), 29.97, 0.005);
}

}  // namespace
