// The palette areas with the base palette from the disc, and the registry:
// key colours, lines, palette words, uploads and the sweep of unused nodes.
#include <algorithm>
#include <array>
#include <string>

#include "game/draw2d/clut.h"
#include "game/engine/cd_file.h"
#include "tests/game/draw2d/draw2d_machine.h"

using namespace draw2d_test;
using namespace clut;

namespace {

// The disc as the palette set-up sees it: the archive's find answers the
// file's rounded size, the read copies the file, the wait returns.
struct PaletteDisc {
    std::vector<u8> file;
    u32 size_answer = 2048;
    std::vector<u32> reads;  // destinations
    std::string asked;
};
PaletteDisc disc;

void disc_install() {
    seam_replace(cd_file_find_addr, [](CpuContext* c) {
        disc.asked.clear();
        for (u32 a = c->r[4]; ram_read8(a) != 0 && disc.asked.size() < 64; a++) disc.asked += char(ram_read8(a));
        c->r[2] = disc.size_answer;
    });
    seam_replace(cd_file_read_addr, [](CpuContext* c) {
        disc.reads.push_back(c->r[4]);
        for (size_t i = 0; i < disc.file.size(); i++) ram_write8(c->r[4] + u32(i), disc.file[i]);
    });
    seam_replace(cd_file_wait_addr, [](CpuContext*) {});
}

// A base palette file: its header, then entries that are the reverse of the
// palette, entry e = {e, 255 - e, e / 2, 0x5a} unless `entries` sets them.
std::vector<u8> palette_file(std::initializer_list<std::pair<u32, std::array<u8, 4>>> entries = {}) {
    std::vector<u8> f(24 + 1024, 0xee);
    for (u32 e = 0; e < 256; e++) {
        f[24 + 4 * e] = u8(e);
        f[24 + 4 * e + 1] = u8(255 - e);
        f[24 + 4 * e + 2] = u8(e / 2);
        f[24 + 4 * e + 3] = 0x5a;
    }
    for (const auto& [e, bytes] : entries) std::copy(bytes.begin(), bytes.end(), f.begin() + 24 + 4 * e);
    return f;
}

u16 colour_of(u32 r, u32 g, u32 b) { return u16((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10 | 0x8000); }

CpuContext* palettes_ready(const std::vector<u8>& file) {
    CpuContext* ctx = draw2d_machine();
    put_text(base_palette_name, "PAL.BIN");
    disc = PaletteDisc{};
    disc.file = file;
    disc_install();
    run(ctx, vram_areas_init_addr);
    run(ctx, clut_areas_init_addr);
    return ctx;
}

std::vector<u16> colours_at(u32 addr, u32 n) {
    std::vector<u16> out;
    for (u32 i = 0; i < n; i++) out.push_back(ram_read16(addr + 2 * i));
    return out;
}

void colours_put(u32 addr, const std::vector<u16>& c) {
    for (size_t i = 0; i < c.size(); i++) ram_write16(addr + 2 * u32(i), c[i]);
}

constexpr u32 colours = 0x80120000;  // a model set's palette, in a loaded file

std::vector<u32> nodes() {
    std::vector<u32> out;
    for (u32 n = ram_read32(clut::list); n != 0 && out.size() < 1000; n = ram_read32(n + node_next)) out.push_back(n);
    return out;
}

}  // namespace

TEST(ClutAreas, PlacesBothAreasFirstAndMarksTheirLines) {
    palettes_ready(palette_file());
    EXPECT_EQ(ram_read32(area16_x), 512u);
    EXPECT_EQ(ram_read32(area16_y), 0u);
    EXPECT_EQ(ram_read32(area256_x), 528u);
    EXPECT_EQ(ram_read32(area256_y), 0u);
    EXPECT_EQ(free_areas(),
              (std::vector<Rect>{{528, 82, 256, 174}, {784, 0, 240, 256}, {512, 148, 16, 108}, {512, 256, 512, 256}}));
    for (u32 i = 0; i < rows16; i++) EXPECT_EQ(ram_read8(map16 + i), 1) << i;
    EXPECT_EQ(ram_read8(map256), 0);
    for (u32 i = 1; i < rows256; i++) EXPECT_EQ(ram_read8(map256 + i), 1) << i;
    EXPECT_EQ(ram_read8(map256 + rows256), 0);  // nothing past the maps
    EXPECT_EQ(ram_read8(map16 + rows16), 0);
}

TEST(ClutAreas, BasePaletteIsConvertedReversedAndUploadedAsLine0) {
    palettes_ready(palette_file({{10, {255, 0, 255, 1}}, {11, {248, 7, 255, 2}}, {12, {0, 0, 0, 3}},
                                 {13, {255, 255, 255, 4}}, {14, {255, 8, 255, 5}}}));
    EXPECT_EQ(disc.asked, "PAL.BIN");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rect, (Rect{528, 0, 256, 1}));
    EXPECT_EQ(uploads[0].source, base_palette);
    const std::vector<u16>& p = uploads[0].data;
    ASSERT_EQ(p.size(), 256u);
    EXPECT_EQ(p[255 - 10], 0);       // magenta: transparent
    EXPECT_EQ(p[255 - 11], 0);       // the low three bits of each channel dropped
    EXPECT_EQ(p[255 - 12], 0x8000);  // black stays opaque
    EXPECT_EQ(p[255 - 13], 0xffff);
    EXPECT_EQ(p[255 - 14], colour_of(255, 8, 255));
    EXPECT_EQ(p[255], colour_of(0, 255, 0));  // file entry 0 is the last colour
    EXPECT_EQ(p[0], colour_of(255, 0, 127));  // file entry 255 the first
    EXPECT_EQ(p[100], colour_of(155, 100, 77));
    EXPECT_EQ(colours_at(base_palette, 256), p);
}

// A missing file (size 0) or one larger than the 2,048-byte buffer is not
// read: the palette stays as it was, nothing is uploaded, one line says why.
TEST(ClutAreas, BasePaletteThatDoesNotFitIsNotRead) {
    for (u32 size : {0u, 4096u}) {
        SCOPED_TRACE(size);
        CpuContext* ctx = draw2d_machine();
        put_text(base_palette_name, "PAL.BIN");
        disc = PaletteDisc{};
        disc.file = palette_file();
        disc.size_answer = size;
        disc_install();
        colours_put(base_palette, std::vector<u16>(256, 0x1234));
        run(ctx, vram_areas_init_addr);
        testing::internal::CaptureStderr();
        run(ctx, clut_areas_init_addr);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("base palette \"PAL.BIN\""), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
        EXPECT_TRUE(disc.reads.empty());
        EXPECT_TRUE(uploads.empty());
        EXPECT_EQ(colours_at(base_palette, 256), std::vector<u16>(256, 0x1234));
        EXPECT_EQ(ram_read32(area256_x), 528u);  // the areas are placed all the same
        EXPECT_EQ(ram_read8(map256 + 1), 1);
    }
}

TEST(ClutRegister, KeyColourPasses) {
    struct Case {
        const char* name;
        std::vector<u16> in, out;
    };
    std::vector<u16> plain(16), plain_out(16);
    for (u16 i = 0; i < 16; i++) plain[i] = u16(0x0421 * i), plain_out[i] = u16(0x0421 * i | 0x8000);
    const Case cases[] = {
        {"key first",
         {0x7c1f, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x8001},
         {0, 0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009, 0x800a, 0x800b, 0x800c,
          0x800d, 0x8001}},
        {"key at 5",
         {1, 0, 0x7fff, 0x8000, 0, 0x7c1f, 0, 0x1234, 0x7c1f, 9, 10, 11, 12, 13, 14, 15},
         {1, 0x8000, 0x7fff, 0x8000, 0x8000, 0, 0x8000, 0x9234, 0, 0x8009, 0x800a, 0x800b, 0x800c, 0x800d, 0x800e,
          0x800f}},
        {"0xfc1f is the key", {0xfc1f, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         {0, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x8005,
          0x8005, 0x8005}},
        {"no key", plain, plain_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuContext* ctx = palettes_ready(palette_file());
        uploads.clear();
        colours_put(colours, c.in);
        colours_put(colours + 32, {0x7c1f, 0x7c1f});  // past the palette: not read
        u32 node = run(ctx, clut_register_addr, 0xabc, colours, 1);
        ASSERT_NE(node, 0u);
        EXPECT_EQ(colours_at(colours, 16), c.out);
        EXPECT_EQ(colours_at(colours + 32, 2), (std::vector<u16>{0x7c1f, 0x7c1f}));
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].data, c.out);
        EXPECT_EQ(uploads[0].source, colours);
    }
}

TEST(ClutRegister, LinesPaletteWordsAndNodeFields) {
    CpuContext* ctx = palettes_ready(palette_file());
    uploads.clear();
    const u32 first16 = run(ctx, clut_register_addr, 0x11, colours, 1);
    EXPECT_EQ(ram_read16(first16 + node_word), 0x20);
    EXPECT_EQ(ram_read8(first16 + node_row), 0);
    EXPECT_EQ(ram_read8(first16 + node_flags), 1);
    EXPECT_EQ(ram_read16(first16 + node_refs), 0);
    EXPECT_EQ(ram_read8(first16 + node_loaded), 1);
    EXPECT_EQ(ram_read32(first16 + node_key), 0x11u);
    const u32 first256 = run(ctx, clut_register_addr, 0x22, colours, 2);
    EXPECT_EQ(ram_read16(first256 + node_word), 0x61);
    EXPECT_EQ(ram_read8(first256 + node_row), 1);
    run(ctx, clut_register_addr, 0x33, colours, 1);
    const u32 third16 = run(ctx, clut_register_addr, 0x44, colours, 0x81);  // only the low byte's bit 0 counts
    EXPECT_EQ(ram_read8(third16 + node_row), 2);
    const u32 row3 = run(ctx, clut_register_addr, 0x55, colours, 1);
    EXPECT_EQ(ram_read16(row3 + node_word), 0xe0);
    ASSERT_EQ(uploads.size(), 5u);
    EXPECT_EQ(uploads[0].rect, (Rect{512, 0, 16, 1}));
    EXPECT_EQ(uploads[1].rect, (Rect{528, 1, 256, 1}));
    EXPECT_EQ(uploads[4].rect, (Rect{512, 3, 16, 1}));
    // Newest first, and the find answers the newest of a key.
    EXPECT_EQ(nodes(), (std::vector<u32>{row3, third16, nodes()[2], first256, first16}));
    EXPECT_EQ(run(ctx, clut_find_addr, 0x22), first256);
    const u32 again = run(ctx, clut_register_addr, 0x22, colours, 2);
    EXPECT_EQ(run(ctx, clut_find_addr, 0x22), again);
    EXPECT_EQ(run(ctx, clut_find_addr, 0x99), 0u);
}

TEST(ClutRegistry, RowTakesAndTheSweepOfUnusedNodes) {
    CpuContext* ctx = palettes_ready(palette_file());
    EXPECT_EQ(run(ctx, clut_row16_take_addr), 0u);
    EXPECT_EQ(run(ctx, clut_row16_take_addr), 1u);
    EXPECT_EQ(run(ctx, clut_row16_take_addr), 2u);
    ram_write8(map16 + 1, 1);
    EXPECT_EQ(run(ctx, clut_row16_take_addr), 1u);
    EXPECT_EQ(run(ctx, clut_row256_take_addr), 1u);

    run(ctx, clut_release_unused_addr);  // an empty list: nothing
    EXPECT_TRUE(nodes().empty());

    const u32 a = run(ctx, clut_register_addr, 0xa, colours, 1);  // row 3
    const u32 b = run(ctx, clut_register_addr, 0xb, colours, 2);  // 256 row 2
    const u32 c = run(ctx, clut_register_addr, 0xc, colours, 2);  // 256 row 3
    ram_write16(b + node_refs, 2);
    const u32 row_a = ram_read8(a + node_row), row_c = ram_read8(c + node_row);
    EXPECT_EQ(row_a, 3u);
    EXPECT_EQ(row_c, 3u);
    const u32 heap_before = heap_test::in_use(0);
    run(ctx, clut_release_unused_addr);
    EXPECT_EQ(nodes(), (std::vector<u32>{b}));
    EXPECT_EQ(ram_read32(b + node_prev), 0u);
    EXPECT_EQ(ram_read8(map16 + row_a), 1);
    EXPECT_EQ(ram_read8(map256 + row_c), 1);
    EXPECT_EQ(ram_read8(map256 + 2), 0);  // b's stays taken
    EXPECT_EQ(ram_read8(map16 + 2), 0);   // taken by hand above, no node of its own
    EXPECT_EQ(heap_test::in_use(0), heap_before - 2 * (heap_test::size_of(b) + 8));  // each with its header
}

TEST(ClutRegistry, NodeFreeUnlinksFromAnyPlace) {
    CpuContext* ctx = palettes_ready(palette_file());
    const u32 a = run(ctx, clut_node_alloc_addr, 1);
    const u32 b = run(ctx, clut_node_alloc_addr, 2);
    const u32 c = run(ctx, clut_node_alloc_addr, 3);
    EXPECT_EQ(nodes(), (std::vector<u32>{c, b, a}));
    run(ctx, clut_node_free_addr, b);
    EXPECT_EQ(nodes(), (std::vector<u32>{c, a}));
    EXPECT_EQ(ram_read32(a + node_prev), c);
    run(ctx, clut_node_free_addr, c);
    EXPECT_EQ(nodes(), (std::vector<u32>{a}));
    EXPECT_EQ(ram_read32(a + node_prev), 0u);
    run(ctx, clut_node_free_addr, a);
    EXPECT_TRUE(nodes().empty());
}

// With every line of its area taken, a registration takes no line past the
// map, uploads nothing, leaves the colours and the list alone and answers 0.
TEST(ClutRegister, FullAreaRegistersNothing) {
    struct Case {
        u32 flags, map, rows;
    };
    for (const Case& k : {Case{1, map16, rows16}, Case{2, map256, rows256}}) {
        SCOPED_TRACE(k.flags);
        CpuContext* ctx = palettes_ready(palette_file());
        uploads.clear();
        for (u32 i = 0; i < k.rows; i++) ram_write8(k.map + i, 0);
        ram_write8(k.map + k.rows, 0x77);  // the byte after the map
        colours_put(colours, {0x7c1f, 0, 3});
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(ctx, clut_register_addr, 0x5, colours, k.flags), 0u);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("every line"), std::string::npos) << log;
        EXPECT_TRUE(uploads.empty());
        EXPECT_TRUE(nodes().empty());
        EXPECT_EQ(colours_at(colours, 3), (std::vector<u16>{0x7c1f, 0, 3}));
        EXPECT_EQ(ram_read8(k.map + k.rows), 0x77);
        // The take itself answers the line count and writes nothing.
        EXPECT_EQ(run(ctx, k.flags == 1 ? clut_row16_take_addr : clut_row256_take_addr), k.rows);
        EXPECT_EQ(ram_read8(k.map + k.rows), 0x77);
    }
}

TEST(ClutRegister, CallOrder) {
    CpuContext* ctx = palettes_ready(palette_file());
    call_trace_start();
    run(ctx, clut_register_addr, 0x33, colours, 2);
    const auto calls = calls_from(clut_register_addr, 0x800698fc);
    EXPECT_EQ(targets_of(calls), (std::vector<u32>{clut_node_alloc_addr, clut_row256_take_addr, vram_upload_addr}));
    EXPECT_EQ(calls[0].a[0], 0x33u);
    EXPECT_EQ(calls[2].a[1], colours);
}
