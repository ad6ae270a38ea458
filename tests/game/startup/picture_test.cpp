// Full-screen pictures: loading raw and packed files, unpacking, and showing
// them in both display buffers (a video memory of the test's own stands in for
// the graphics library's transfers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/heap.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 resident_files_load = 0x8001024c;
constexpr u32 picture_rle_unpack = 0x80010074;
constexpr u32 picture_packed = 0x800feebc;
constexpr u32 picture_pixels = 0x800feec0;
constexpr u32 name_addr = 0x800a3b3c;

// The packed form: "_RLE_16_", the unpacked size, then control words: a
// repeat run for three or more equal pixels, literal runs otherwise, 0 at the end.
std::vector<u16> rle_stream(const std::vector<u16>& pixels) {
    std::vector<u16> out;
    size_t i = 0;
    while (i < pixels.size()) {
        size_t same = 1;
        while (i + same < pixels.size() && pixels[i + same] == pixels[i] && same < 0x7fff) same++;
        if (same >= 3) {
            out.push_back(u16(0x8000 | same));
            out.push_back(pixels[i]);
            i += same;
            continue;
        }
        size_t start = i;
        while (i < pixels.size() && i - start < 0x7fff) {
            if (i + 2 < pixels.size() && pixels[i] == pixels[i + 1] && pixels[i] == pixels[i + 2]) break;
            i++;
        }
        out.push_back(u16(i - start));
        out.insert(out.end(), pixels.begin() + long(start), pixels.begin() + long(i));
    }
    out.push_back(0);
    return out;
}

std::vector<u8> packed_file(const std::vector<u16>& stream, u32 declared_size) {
    std::vector<u8> file = {'_', 'R', 'L', 'E', '_', '1', '6', '_'};
    for (int b = 0; b < 4; b++) file.push_back(u8(declared_size >> (8 * b)));
    for (u16 w : stream) {
        file.push_back(u8(w));
        file.push_back(u8(w >> 8));
    }
    return file;
}

std::vector<u8> raw_file(const std::vector<u16>& pixels) {
    std::vector<u8> file;
    for (u16 p : pixels) {
        file.push_back(u8(p));
        file.push_back(u8(p >> 8));
    }
    return file;
}

// A picture of 512 x h with flat bands (repeat runs) and noise (literal runs).
std::vector<u16> test_picture(u32 h, u32 seed) {
    std::vector<u16> p(512 * h);
    u32 x = seed;
    for (size_t i = 0; i < p.size(); i++) {
        x = x * 1103515245 + 12345;
        p[i] = (i / 512) % 16 < 8 ? u16(0x1000 + (i / 512) % 16) : u16(x >> 16);
    }
    return p;
}

// Video memory as the graphics library's upload and move would leave it.
struct FakeVram {
    std::vector<u16> pixels = std::vector<u16>(1024 * 512, 0xdead);
    int clears = 0;
    int uploads = 0;
    int syncs = 0;
    u16& at(u32 x, u32 y) { return pixels[(y & 511) * 1024 + (x & 1023)]; }
};

void fake_vram_install(FakeVram& vram) {
    auto rect = [](CpuContext* c, u32& x, u32& y, u32& w, u32& h) {
        u32 r = c->r[4];
        x = ram_read16(r);
        y = ram_read16(r + 2);
        w = ram_read16(r + 4);
        h = ram_read16(r + 6);
    };
    seam_replace(0x80015ec8, [&vram](CpuContext*) { vram.clears++; });
    seam_replace(0x800885a4, [&vram, rect](CpuContext* c) {
        u32 x, y, w, h;
        rect(c, x, y, w, h);
        vram.uploads++;
        for (u32 i = 0; i < w * h; i++) vram.at(x + i % w, y + i / w) = ram_read16(c->r[5] + 2 * i);
    });
    seam_replace(0x80088664, [&vram, rect](CpuContext* c) {
        u32 x, y, w, h;
        rect(c, x, y, w, h);
        for (u32 j = 0; j < h; j++)
            for (u32 i = 0; i < w; i++) vram.at(c->r[5] + i, c->r[6] + j) = vram.at(x + i, y + j);
    });
    seam_replace(0x800882f8, [&vram](CpuContext* c) {
        EXPECT_EQ(c->r[4], 0u);
        vram.syncs++;
    });
}

bool shown_at(FakeVram& vram, const std::vector<u16>& picture, u32 y) {
    for (size_t i = 0; i < picture.size(); i++)
        if (vram.at(u32(i % 512), y + u32(i / 512)) != picture[i]) return false;
    return true;
}

CpuContext* picture_machine(FakeVram& vram) {
    CpuContext* ctx = startup_reset();
    fake_vram_install(vram);
    put_text(name_addr, "title.pic");
    return ctx;
}

}  // namespace

TEST(Picture, BothFormatsLandInBothDisplayBuffers) {
    std::vector<u16> picture = test_picture(240, 1);
    for (u32 packed : {1u, 0u}) {
        FakeVram vram;
        CpuContext* ctx = picture_machine(vram);
        cd_file_standin.files["TITLE.PIC"] =
            packed ? packed_file(rle_stream(picture), 512 * 240 * 2) : raw_file(picture);
        run(ctx, resident_files_load, packed, name_addr, 240);
        SCOPED_TRACE(packed);
        EXPECT_TRUE(shown_at(vram, picture, 0));
        EXPECT_TRUE(shown_at(vram, picture, 256));
        EXPECT_EQ(vram.clears, 1);
        EXPECT_EQ(vram.syncs, 1);
        // Nothing stays allocated.
        EXPECT_TRUE(heap_standin.blocks.empty());
        EXPECT_EQ(ram_read32(picture_packed), 0u);
        EXPECT_EQ(ram_read32(picture_pixels), 0u);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(Picture, ShorterPicturesAreCentredInBothBuffers) {
    struct Case {
        u32 h;
        u32 y;
    };
    for (Case c : {Case{240, 0}, Case{200, 20}, Case{239, 0}, Case{100, 70}}) {
        FakeVram vram;
        CpuContext* ctx = picture_machine(vram);
        std::vector<u16> picture = test_picture(c.h, c.h);
        cd_file_standin.files["TITLE.PIC"] = raw_file(picture);
        run(ctx, resident_files_load, 0, name_addr, c.h);
        EXPECT_TRUE(shown_at(vram, picture, c.y)) << c.h;
        EXPECT_TRUE(shown_at(vram, picture, 256 + c.y)) << c.h;
        EXPECT_EQ(vram.at(0, c.y + c.h), 0xdead) << c.h;
    }
}

TEST(Picture, SecondPictureReplacesTheFirstAndLeavesNoMemory) {
    FakeVram vram;
    CpuContext* ctx = picture_machine(vram);
    std::vector<u16> first = test_picture(240, 1), second = test_picture(240, 2);
    cd_file_standin.files["TITLE.PIC"] = packed_file(rle_stream(first), 512 * 240 * 2);
    put_text(0x800a0310, "menu.pic");
    cd_file_standin.files["MENU.PIC"] = packed_file(rle_stream(second), 512 * 240 * 2);
    run(ctx, resident_files_load, 1, name_addr, 240);
    run(ctx, resident_files_load, 1, 0x800a0310, 240);
    EXPECT_TRUE(shown_at(vram, second, 0));
    EXPECT_TRUE(shown_at(vram, second, 256));
    EXPECT_TRUE(heap_standin.blocks.empty());
}

TEST(PictureUnpack, ControlWordsAndTheirEdgeCases) {
    struct Case {
        const char* what;
        std::vector<u16> stream;
        u32 declared;               // bytes
        std::vector<u16> expected;  // the buffer's first pixels afterwards
    };
    const u16 untouched = 0xeeee;
    const Case cases[] = {
        {"ends at once", {0}, 8, {untouched, untouched, untouched, untouched}},
        {"empty repeat run", {0x8000, 0x1234, 0x0002, 7, 8, 0}, 8, {7, 8, untouched, untouched}},
        {"repeat and literal", {0x8003, 5, 0x0001, 9, 0}, 8, {5, 5, 5, 9}},
        // Damaged files: runs past the declared size are cut there.
        {"repeat past the end", {0x8009, 6, 0x0002, 1, 2, 0}, 8, {6, 6, 6, 6, untouched, untouched}},
        {"literal past the end", {0x0002, 1, 2, 0x0005, 3, 4, 5, 6, 7, 0}, 8, {1, 2, 3, 4, untouched, untouched}},
        {"odd size", {0x8005, 3, 0}, 7, {3, 3, 3, untouched, untouched}},
        {"no end marker", {0x7fff}, 6, {0, 0, 0, untouched}},  // reads on past the file
    };
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        std::vector<u8> file = packed_file(c.stream, c.declared);
        constexpr u32 packed = 0x80180000;
        for (size_t i = 0; i < file.size(); i++) ram_write8(packed + u32(i), file[i]);
        for (u32 i = 0; i < 16; i++) ram_write16(heap_standin.base + 2 * i, untouched);
        ram_write32(picture_packed, packed);
        run(ctx, picture_rle_unpack);
        u32 pixels = ram_read32(picture_pixels);
        ASSERT_EQ(pixels, heap_standin.base) << c.what;
        EXPECT_EQ(heap_standin.blocks[pixels], (c.declared + 3) & ~3u) << c.what;
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(ram_read16(pixels + 2 * u32(i)), c.expected[i]) << c.what << " pixel " << i;
    }
}

TEST(PictureUnpack, HeldPicturesAreKept) {
    CpuContext* ctx = startup_reset();
    ram_write32(picture_pixels, 0x80190000);
    ram_write32(picture_packed, 0x80180000);
    run(ctx, picture_rle_unpack);  // pixels held already
    EXPECT_EQ(ram_read32(picture_pixels), 0x80190000u);
    ram_write32(picture_pixels, 0);
    ram_write32(picture_packed, 0);
    run(ctx, picture_rle_unpack);  // nothing packed
    EXPECT_EQ(ram_read32(picture_pixels), 0u);
    EXPECT_TRUE(heap_standin.blocks.empty());
}

TEST(Picture, FailedAllocationsWriteNothingAndShowNothing) {
    // The heap gives no block for the n-th request; whatever was read or
    // unpacked into "address 0" would land in low RAM.
    for (int failing : {0, 1}) {
        for (u32 packed : {1u, 0u}) {
            if (!packed && failing == 1) continue;  // a raw picture asks once
            FakeVram vram;
            CpuContext* ctx = picture_machine(vram);
            cd_file_standin.files["TITLE.PIC"] = packed ? packed_file(rle_stream(test_picture(240, 3)), 512 * 240 * 2)
                                                        : raw_file(test_picture(240, 3));
            int requests = 0;
            seam_replace(0x8006b864, [&](CpuContext* c) {
                if (requests++ == failing) c->r[2] = 0;
                else heap_alloc(c);
            });
            for (u32 a = 0; a < 0x10000; a += 4) ram_write32(a, 0x5a5a5a5a);
            run(ctx, resident_files_load, packed, name_addr, 240);
            SCOPED_TRACE(testing::Message() << "packed " << packed << " failing " << failing);
            for (u32 a = 0; a < 0x10000; a += 4) ASSERT_EQ(ram_read32(a), 0x5a5a5a5au) << std::hex << a;
            EXPECT_EQ(vram.uploads, 0);
            EXPECT_EQ(vram.clears, 0);
            EXPECT_TRUE(heap_standin.blocks.empty());
            EXPECT_EQ(ram_read32(picture_packed), 0u);
            EXPECT_EQ(ram_read32(picture_pixels), 0u);
        }
    }
}
