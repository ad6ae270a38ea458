// Full-screen pictures: loading raw and packed files, unpacking, and showing
// them in both display buffers. The disc, the heap and the graphics library's
// transfers are the test's own, put in at their addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cctype>
#include <map>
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

// The game's heap as the pictures use it: blocks from one area, first fit;
// `fail_request` makes that request (counted from 0) find no room.
struct FakeHeap {
    u32 base = 0x80110000;
    u32 end = 0x801e0000;
    std::map<u32, u32> blocks;
    int requests = 0;
    int fail_request = -1;
};

void fake_heap_install(FakeHeap& heap) {
    seam_replace(0x8006b864, [&heap](CpuContext* c) {
        EXPECT_EQ(c->r[5], 1u);  // pool 1
        EXPECT_EQ(c->r[6], 1u);  // the game cannot go on without it
        u32 size = (c->r[4] + 3) & ~3u;
        u32 at = heap.blocks.empty() ? heap.base : heap.blocks.rbegin()->first + heap.blocks.rbegin()->second;
        if (heap.requests++ == heap.fail_request || at + size > heap.end) {
            c->r[2] = 0;
            return;
        }
        heap.blocks[at] = size;
        c->r[2] = at;
    });
    seam_replace(0x8006bc20, [&heap](CpuContext* c) { EXPECT_EQ(heap.blocks.erase(c->r[4]), 1u); });
}

// The disc: files by upper-case name, read in whole 2,048-byte sectors.
struct FakeDisc {
    std::map<std::string, std::vector<u8>> files;
    const std::vector<u8>* current = nullptr;
    u32 destination = 0;
    int reads = 0;
};

void fake_disc_install(FakeDisc& disc) {
    auto sectors = [](size_t n) { return u32((n + 2047) / 2048 * 2048); };
    seam_replace(0x8006b04c, [&disc, sectors](CpuContext* c) {
        std::string name;
        for (u32 a = c->r[4]; ram_read8(a); a++) name += char(std::toupper(ram_read8(a)));
        auto it = disc.files.find(name);
        disc.current = it == disc.files.end() ? nullptr : &it->second;
        c->r[2] = disc.current ? sectors(disc.current->size()) : 0;
    });
    seam_replace(0x8006b234, [&disc](CpuContext* c) {
        disc.destination = c->r[4];
        disc.reads++;
    });
    seam_replace(0x8006b44c, [&disc, sectors](CpuContext*) {
        if (!disc.current || !disc.destination) return;
        for (u32 i = 0; i < sectors(disc.current->size()); i++)
            ram_write8(disc.destination + i, i < disc.current->size() ? (*disc.current)[i] : 0);
        disc.destination = 0;
    });
}

struct PictureMachine {
    FakeVram vram;
    FakeHeap heap;
    FakeDisc disc;
    CpuContext* ctx;
    PictureMachine() {
        ctx = startup_reset();
        fake_vram_install(vram);
        fake_heap_install(heap);
        fake_disc_install(disc);
        put_text(name_addr, "title.pic");
    }
};

}  // namespace

TEST(Picture, BothFormatsLandInBothDisplayBuffers) {
    std::vector<u16> picture = test_picture(240, 1);
    for (u32 packed : {1u, 0u}) {
        PictureMachine m;
        m.disc.files["TITLE.PIC"] = packed ? packed_file(rle_stream(picture), 512 * 240 * 2) : raw_file(picture);
        run(m.ctx, resident_files_load, packed, name_addr, 240);
        SCOPED_TRACE(packed);
        EXPECT_TRUE(shown_at(m.vram, picture, 0));
        EXPECT_TRUE(shown_at(m.vram, picture, 256));
        EXPECT_EQ(m.vram.clears, 1);
        EXPECT_EQ(m.vram.syncs, 1);
        EXPECT_EQ(m.heap.requests, packed ? 2 : 1);
        // Nothing stays allocated.
        EXPECT_TRUE(m.heap.blocks.empty());
        EXPECT_EQ(ram_read32(picture_packed), 0u);
        EXPECT_EQ(ram_read32(picture_pixels), 0u);
        EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
    }
}

TEST(Picture, ShorterPicturesAreCentredInBothBuffers) {
    struct Case {
        u32 h;
        u32 y;
    };
    for (Case c : {Case{240, 0}, Case{200, 20}, Case{239, 0}, Case{100, 70}}) {
        PictureMachine m;
        std::vector<u16> picture = test_picture(c.h, c.h);
        m.disc.files["TITLE.PIC"] = raw_file(picture);
        run(m.ctx, resident_files_load, 0, name_addr, c.h);
        EXPECT_TRUE(shown_at(m.vram, picture, c.y)) << c.h;
        EXPECT_TRUE(shown_at(m.vram, picture, 256 + c.y)) << c.h;
        EXPECT_EQ(m.vram.at(0, c.y + c.h), 0xdead) << c.h;
    }
}

TEST(Picture, SecondPictureReplacesTheFirstAndLeavesNoMemory) {
    PictureMachine m;
    std::vector<u16> first = test_picture(240, 1), second = test_picture(240, 2);
    m.disc.files["TITLE.PIC"] = packed_file(rle_stream(first), 512 * 240 * 2);
    put_text(0x800a0310, "menu.pic");
    m.disc.files["MENU.PIC"] = packed_file(rle_stream(second), 512 * 240 * 2);
    run(m.ctx, resident_files_load, 1, name_addr, 240);
    run(m.ctx, resident_files_load, 1, 0x800a0310, 240);
    EXPECT_TRUE(shown_at(m.vram, second, 0));
    EXPECT_TRUE(shown_at(m.vram, second, 256));
    EXPECT_TRUE(m.heap.blocks.empty());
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
        PictureMachine m;
        std::vector<u8> file = packed_file(c.stream, c.declared);
        constexpr u32 packed = 0x80180000;
        for (size_t i = 0; i < file.size(); i++) ram_write8(packed + u32(i), file[i]);
        for (u32 i = 0; i < 16; i++) ram_write16(m.heap.base + 2 * i, untouched);
        ram_write32(picture_packed, packed);
        run(m.ctx, picture_rle_unpack);
        u32 pixels = ram_read32(picture_pixels);
        ASSERT_EQ(pixels, m.heap.base) << c.what;
        EXPECT_EQ(m.heap.blocks[pixels], (c.declared + 3) & ~3u) << c.what;
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(ram_read16(pixels + 2 * u32(i)), c.expected[i]) << c.what << " pixel " << i;
    }
}

TEST(PictureUnpack, HeldPicturesAreKept) {
    PictureMachine m;
    ram_write32(picture_pixels, 0x80190000);
    ram_write32(picture_packed, 0x80180000);
    run(m.ctx, picture_rle_unpack);  // pixels held already
    EXPECT_EQ(ram_read32(picture_pixels), 0x80190000u);
    ram_write32(picture_pixels, 0);
    ram_write32(picture_packed, 0);
    run(m.ctx, picture_rle_unpack);  // nothing packed
    EXPECT_EQ(ram_read32(picture_pixels), 0u);
    EXPECT_EQ(m.heap.requests, 0);
}

TEST(Picture, FailedAllocationsWriteNothingAndShowNothing) {
    // The heap finds no room for the n-th request; whatever was read or
    // unpacked into "address 0" would land in low RAM.
    struct Case {
        u32 packed;
        int failing;
    };
    for (Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
        PictureMachine m;
        m.heap.fail_request = c.failing;
        m.disc.files["TITLE.PIC"] = c.packed ? packed_file(rle_stream(test_picture(240, 3)), 512 * 240 * 2)
                                             : raw_file(test_picture(240, 3));
        for (u32 a = 0; a < 0x10000; a += 4) ram_write32(a, 0x5a5a5a5a);
        run(m.ctx, resident_files_load, c.packed, name_addr, 240);
        SCOPED_TRACE(testing::Message() << "packed " << c.packed << " failing " << c.failing);
        for (u32 a = 0; a < 0x10000; a += 4) ASSERT_EQ(ram_read32(a), 0x5a5a5a5au) << std::hex << a;
        EXPECT_EQ(m.disc.reads, c.failing);  // no read into a missing block
        EXPECT_EQ(m.vram.uploads, 0);
        EXPECT_EQ(m.vram.clears, 0);
        EXPECT_TRUE(m.heap.blocks.empty());
        EXPECT_EQ(ram_read32(picture_packed), 0u);
        EXPECT_EQ(ram_read32(picture_pixels), 0u);
    }
}
