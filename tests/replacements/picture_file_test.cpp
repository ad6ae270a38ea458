#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "replacements/picture_file.h"
#include "tests/support/machine.h"
#include "tests/support/test_disc.h"

namespace {

namespace fs = std::filesystem;

const std::string pictures = std::string(CORVANIX_REFDATA_DIR) + "/pictures/";

struct Decoded {
    bool ok = false;
    std::vector<u32> pixels;
    s32 width = -1, height = -1;
};

Decoded decode(const fs::path& path) {
    Decoded d;
    d.ok = decode_picture_file(path, d.pixels, d.width, d.height);
    return d;
}

// The pixels another decoder read from the picture (make.py beside them).
std::vector<u8> expected(const std::string& name) { return read_file_bytes(pictures + name + ".rgba"); }

std::vector<u8> bytes_of(const std::vector<u32>& pixels) {
    const u8* p = reinterpret_cast<const u8*>(pixels.data());
    return std::vector<u8>(p, p + pixels.size() * 4);
}

TEST(PictureFile, LosslessKindsEqualAnotherDecoder) {
    const struct {
        const char* name;
        s32 w, h;
    } cases[] = {{"palette_trns.png", 37, 23}, {"grey.png", 37, 23}, {"rgba16.png", 37, 23},
                 {"rgb24.bmp", 37, 23},        {"animated.gif", 37, 23}, {"lossless.webp", 37, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(pictures + c.name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        ASSERT_EQ(d.pixels.size(), size_t(c.w) * size_t(c.h));
        EXPECT_EQ(bytes_of(d.pixels), expected(c.name));
    }
    // Red in the low byte, alpha straight: palette entry 3 is fully transparent
    // and keeps its colour, entry 5 half.
    const Decoded p = decode(pictures + "palette_trns.png");
    EXPECT_EQ(p.pixels[1], 0x0078cf30u);  // index 3 at (1, 0): (48, 207, 120), alpha 0
    EXPECT_EQ(p.pixels[37 * 5] >> 24, 128u);  // index 5 at (0, 5)
}

TEST(PictureFile, JpegWithinTheDecodersTolerance) {
    // ffmpeg's decoder differs from ours in its inverse transform, chroma
    // upsampling and colour conversion: no channel may differ by more than 8
    // and the mean difference stays below 1.5. The file named .png is the baseline JPEG.
    for (const char* name : {"baseline.jpg", "progressive.jpg", "jpeg_named.png"}) {
        SCOPED_TRACE(name);
        const Decoded d = decode(pictures + name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, 74);
        EXPECT_EQ(d.height, 46);
        const std::vector<u8> got = bytes_of(d.pixels);
        const std::vector<u8> want = expected(std::string(name) == "jpeg_named.png" ? "baseline.jpg" : name);
        ASSERT_EQ(got.size(), want.size());
        int worst = 0;
        double sum = 0;
        for (size_t i = 0; i < got.size(); i++) {
            const int diff = std::abs(int(got[i]) - int(want[i]));
            worst = std::max(worst, diff);
            sum += diff;
        }
        EXPECT_LE(worst, 8);
        EXPECT_LT(sum / double(got.size()), 1.5);
    }
}

TEST(PictureFile, SizesFromOneToTheLimit) {
    Decoded one = decode(pictures + "one.png");
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.pixels, std::vector<u32>{0x281e140au});
    EXPECT_EQ(one.width, 1);

    // The caller's array ends with exactly the picture's words.
    Decoded wide;
    wide.pixels.assign(20000, 0xdeadbeef);
    ASSERT_TRUE(decode_picture_file(pictures + "wide_16384.png", wide.pixels, wide.width, wide.height));
    EXPECT_EQ(wide.width, 16384);
    EXPECT_EQ(wide.height, 1);
    ASSERT_EQ(wide.pixels.size(), 16384u);
    EXPECT_EQ(wide.pixels[16383], 0xff090909u);

    for (const char* name : {"wide_16385.png", "large_16384x4097.png"}) {
        Decoded refused;
        refused.width = 5, refused.height = 6;
        EXPECT_FALSE(decode_picture_file(pictures + name, refused.pixels, refused.width, refused.height)) << name;
        EXPECT_EQ(refused.width, 5);
        EXPECT_EQ(refused.height, 6);
        EXPECT_TRUE(refused.pixels.empty());
    }
}

// A PNG signature and header chunk declaring a size, with no pixel data.
std::vector<u8> png_header(u32 w, u32 h) {
    std::vector<u8> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (u32 v : {w, h})
        for (int i = 3; i >= 0; i--) b.push_back(u8(v >> (8 * i)));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

TEST(PictureFile, BadFilesAreRefusedWithTheCallersValuesKept) {
    const std::vector<u8> good = read_file_bytes(pictures + "palette_trns.png");
    const std::vector<u8> webp = read_file_bytes(pictures + "lossless.webp");
    const std::vector<u8> jpeg = read_file_bytes(pictures + "baseline.jpg");
    const std::vector<u8> bmp = read_file_bytes(pictures + "rgb24.bmp");
    const struct {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut png", std::vector<u8>(good.begin(), good.begin() + long(good.size() / 2))},
        {"cut webp", std::vector<u8>(webp.begin(), webp.begin() + long(webp.size() / 2))},
        {"100000 x 100000", png_header(100000, 100000)},
        {"0 x 5", png_header(0, 5)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut bmp", std::vector<u8>(bmp.begin(), bmp.end() - 40)},
        // 33 bytes declaring 8,471 x 1,920 pixels.
        {"bmp without its rows", read_file_bytes(std::string(CORVANIX_SOURCE_DIR) +
                                                 "/tests/fuzz/regress/picture_file/bmp_without_its_rows")},
        {"cut jpeg", std::vector<u8>(jpeg.begin(), jpeg.begin() + long(jpeg.size() - 40))},
        // Huffman tables listing more than 256 codes, which a decoder must not
        // take into its 256-entry tables.
        {"jpeg huffman counts", read_file_bytes(std::string(CORVANIX_SOURCE_DIR) +
                                                "/tests/fuzz/regress/picture_file/jpeg_huffman_counts_past_256")},
    };
    const fs::path dir = test_temp_dir("picture_file_bad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / "bad.png").string();
        write_file_bytes(path, c.bytes);
        Decoded d;
        d.width = 7, d.height = 8;
        EXPECT_FALSE(decode_picture_file(path, d.pixels, d.width, d.height));
        EXPECT_EQ(d.width, 7);
        EXPECT_EQ(d.height, 8);
    }
    Decoded missing;
    EXPECT_FALSE(decode_picture_file(dir / "none.png", missing.pixels, missing.width, missing.height));
    EXPECT_FALSE(decode_picture_file(dir, missing.pixels, missing.width, missing.height));  // a folder
}

TEST(PictureFile, EmptyDataChunkIsHarmless) {
    // A zero-length IDAT chunk (with its CRC) before the picture's own data:
    // legal, and nothing is copied for it.
    std::vector<u8> png = read_file_bytes(pictures + "one.png");
    const std::vector<u8> empty_idat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    png.insert(png.begin() + 33, empty_idat.begin(), empty_idat.end());  // after the signature and IHDR
    std::vector<u32> pixels;
    s32 w = 0, h = 0;
    ASSERT_TRUE(decode_picture(png.data(), png.size(), pixels, w, h));
    EXPECT_EQ(pixels, std::vector<u32>{0x281e140au});
    // The fuzzing input that found it: a damaged file, refused.
    const std::vector<u8> found =
        read_file_bytes(std::string(CORVANIX_SOURCE_DIR) + "/tests/fuzz/regress/picture_file/png_empty_data_chunk");
    EXPECT_FALSE(decode_picture(found.data(), found.size(), pixels, w, h));
}

TEST(PictureFile, PathsAreUtf8) {
    const fs::path dir = fs::path(test_temp_dir("picture_file_utf8")) / fs::u8path("Über çà");
    fs::create_directories(dir);
    fs::copy_file(pictures + "one.png", dir / fs::u8path("ñ.png"), fs::copy_options::overwrite_existing);
    EXPECT_TRUE(decode(dir / fs::u8path("ñ.png")).ok);
}

}  // namespace
